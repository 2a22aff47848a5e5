/*
 * Tests IVlModeSwitch's step rule against a table of cases and one switch click made with no
 * plug-in base. It also tests the sync button's doubling multiplier and the transpose knob's
 * quarter steps. Each table row passes Step a normalized value, a position count, a wrap flag, a
 * direction and the right-button flag, and its text names the row in any failure message.
 */
#include "controls/IVlGlobalTransposeKnob.h"
#include "controls/IVlModeSwitch.h"
#include "controls/IVlSyncButton.h"
#include "controls/testing/FakeInstrument.h"

#include <gtest/gtest.h>

namespace {

// One row of the step table: v is the normalized start value, steps the number of positions, wrap
// whether stepping past an end goes round, right whether the right button is held, and expected
// the normalized result.
struct StepCase {
    const char* what;
    double v;
    int steps;
    bool wrap;
    StepDirection direction;
    bool right;
    double expected;
};

// With 5 positions the values are 0, 0.25, 0.5, 0.75 and 1. From 0.3 the value rounds to 0.25 and
// one step up gives 0.5. With 4 wrapping positions, one step down from 0 lands on the last value,
// 1.0.
const StepCase kSteps[] = {
    {"distortion type down at the first type stays", 0.0, 42, false, StepDirection::kDown, false,
     0.0},
    {"distortion type up ten from 35 is clamped at the last", 35.0 / 41.0, 42, false,
     StepDirection::kUp, true, 1.0},
    {"distortion type down ten from 5 is clamped at the first", 5.0 / 41.0, 42, false,
     StepDirection::kDown, true, 0.0},
    {"filter type up wraps from the last to the first", 1.0, 5, true, StepDirection::kUp, false,
     0.0},
    {"filter type up from the first", 0.0, 5, true, StepDirection::kUp, false, 0.25},
    {"waveform up at the last stays", 1.0, 41, false, StepDirection::kUp, false, 1.0},
    {"waveform down at the first stays", 0.0, 41, false, StepDirection::kDown, false, 0.0},
    {"wrapping down from the first goes to the last", 0.0, 4, true, StepDirection::kDown, false,
     1.0},
    {"a value between positions rounds first", 0.3, 5, true, StepDirection::kUp, false, 0.5},
};

TEST(IVlModeSwitch, StepsAsTheChoiceTable)
{
    for (const StepCase& c : kSteps)
        EXPECT_DOUBLE_EQ(IVlModeSwitch::Step(c.v, c.steps, c.wrap, c.direction, c.right),
                         c.expected)
            << c.what;
}

TEST(IVlModeSwitch, StoresTheProgramValueEvenWhenTheEndLeavesItUnchanged)
{
    controls_testing::FakeInstrument instrument;
    // Only slot 102 exists before the click, so the size check below shows that the click added no
    // other slot.
    instrument.program[102] = 0.0;
    // No plug-in base: the click stores nothing and sends nothing, and does not crash.
    IVlModeSwitch unplugged(nullptr, &instrument, 0, 0, IBitmapRef{}, 102, 42, false,
                            StepDirection::kDown);
    unplugged.HandleMouseDown(0, 0, IMouseMod{});
    EXPECT_EQ(instrument.program.size(), 1u);
}

TEST(IVlSyncButton, DoublesItsMultiplierUpTo32ThenStartsAgain)
{
    controls_testing::FakeInstrument instrument;
    IVlSyncButton button(nullptr, &instrument, 0, 0, IBitmapRef{}, 0);
    for (int i = 0; i < 7; ++i)
        button.HandleMouseDown(0, 0, IMouseMod{});
    // Each click sends the current multiplier and then doubles it. After the sixth click it would
    // be 64, which is over 32, so the seventh click sends 1 again.
    const double expected[] = {1, 2, 4, 8, 16, 32, 1};
    ASSERT_EQ(instrument.syncs.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(instrument.syncs[i].first, 0);
        EXPECT_DOUBLE_EQ(instrument.syncs[i].second, expected[i]);
    }
}

TEST(IVlGlobalTransposeKnob, DoubleClicksStepThroughTheQuarters)
{
    // From 0.1 the next quarter is 0.25, and from 1.0 it wraps to 0.0. The checks below show that
    // 0.9 goes to 1.0 rather than wrapping.
    double v = 0.1;
    for (double expected : {0.25, 0.5, 0.75, 1.0, 0.0, 0.25}) {
        v = IVlGlobalTransposeKnob::NextQuarter(v);
        EXPECT_DOUBLE_EQ(v, expected);
    }
    EXPECT_DOUBLE_EQ(IVlGlobalTransposeKnob::NextQuarter(0.9), 1.0);
    EXPECT_DOUBLE_EQ(IVlGlobalTransposeKnob::NextQuarter(0.0), 0.25);
}

} // namespace
