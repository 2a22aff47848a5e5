/*
 * Tests the small button controls against a fake instrument and a headless graphics context. It
 * covers the play button's note and kind, the reset and restore requests, the tab pages and the
 * link buttons' fallback. Each test builds the control with no plug-in base, drives it by direct
 * mouse calls and reads back what was recorded.
 */
#include "controls/IVlPlayButton.h"
#include "controls/IVlResetButton.h"
#include "controls/IVlRestoreCurveButton.h"
#include "controls/IVlTabButton.h"
#include "controls/IVlUrlButton.h"
#include "controls/testing/FakeInstrument.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"

#include <gtest/gtest.h>

namespace {

using controls_testing::FakeInstrument;

// A mouse state with only the right button down.
IMouseMod Right()
{
    IMouseMod mod;
    mod.R = true;
    return mod;
}

TEST(IVlPlayButton, PlaysKey48OrOnlyReleasesItWithTheRightButton)
{
    FakeInstrument instrument;
    IVlPlayButton play(nullptr, &instrument, 0, 0, IBitmapRef{});
    play.HandleMouseDown(0, 0, IMouseMod{});
    EXPECT_EQ(instrument.auditionNote, 48);
    EXPECT_EQ(instrument.auditionKind, IVlPlayButton::kReleaseAndPlay);
    play.HandleMouseDown(0, 0, Right());
    EXPECT_EQ(instrument.auditionKind, IVlPlayButton::kReleaseOnly);
    // The pressed frame shows while the button is held.
    EXPECT_DOUBLE_EQ(play.GetValue(), 1.0);
    play.HandleMouseUp(0, 0, IMouseMod{});
    EXPECT_DOUBLE_EQ(play.GetValue(), 0.0);
}

TEST(IVlPlayButton, ResetAndRestoreButtonsPostTheirRequests)
{
    FakeInstrument instrument;
    IVlResetButton reset(nullptr, &instrument, 0, 0, IBitmapRef{});
    IVlRestoreCurveButton restore(nullptr, &instrument, 0, 0, IBitmapRef{});
    reset.HandleMouseDown(0, 0, IMouseMod{});
    restore.HandleMouseDown(0, 0, IMouseMod{});
    EXPECT_EQ(instrument.peakResets, 1);
    EXPECT_EQ(instrument.curveOperations, std::vector<int>{0}); // the type's own curve
}

TEST(IVlPlayButton, TabsShowTheirPage)
{
    FakeInstrument instrument;
    // The tab's value becomes 1 for every page, even for a page the instrument never shows.
    for (int page : {2, 0, 1, 5}) {
        IVlTabButton tab(nullptr, &instrument, 0, 0, IBitmapRef{}, page);
        tab.HandleMouseDown(0, 0, IMouseMod{});
        EXPECT_DOUBLE_EQ(tab.GetValue(), 1.0);
    }
    EXPECT_EQ(instrument.pagesShown, (std::vector<int>{2, 0, 1})); // page 5 shows nothing
}

TEST(IVlPlayButton, LinkButtonsFallBackOnlyWithoutAPrimaryAddress)
{
    // The three buttons have both addresses, only a fallback, and neither. The first opens its
    // primary, the second its fallback and the third nothing, so exactly two links are recorded.
    IGraphicsHeadless graphics(nullptr, 100, 100);
    graphics.AddControl(std::make_unique<IVlUrlButton>(nullptr, 0, 0, IBitmapRef{},
                                                       "https://a.example/", "https://b.example/"));
    graphics.AddControl(
        std::make_unique<IVlUrlButton>(nullptr, 0, 0, IBitmapRef{}, "", "https://b.example/"));
    graphics.AddControl(std::make_unique<IVlUrlButton>(nullptr, 0, 0, IBitmapRef{}, "", ""));
    for (int i = 0; i < 3; ++i)
        graphics.GetControl(i)->HandleMouseDown(0, 0, IMouseMod{});
    EXPECT_EQ(graphics.OpenedLinks(),
              (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
}

} // namespace
