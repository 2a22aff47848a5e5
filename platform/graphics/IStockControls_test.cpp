/*
 * Drives the stock controls through the headless back end with scripted mouse, wheel and key
 * events, and checks their values, frames, dirty marks and what reaches the TestPlug's parameters.
 * Each test adds controls to the headless graphics, then calls Attach, which hands the graphics to
 * the plug and clears the changes recorded while attaching, so each check sees only its own. The
 * suite registers generated PNG strips once under the resource ids below, and each test loads its
 * bitmaps from them.
 */
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IContactControl.h"
#include "platform/graphics/IFaderControl.h"
#include "platform/graphics/IFileSelectorControl.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ISwitchControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace graphics_test;

namespace {

// Resource ids; the frame sizes noted beside them set the control rectangles asserted below.
constexpr int kKnobId = 91001;   // 30 x 30, 128 frames
constexpr int kSwitchId = 91002; // 48 x 20, 3 frames
constexpr int kButtonId = 91003; // 48 x 20, 2 frames
constexpr int kHandleId = 91004; // 20 x 10, 1 frame
// A single 10 x 10 frame, for the switch that toggles.
constexpr int kOneFrameId = 91005;

class StockControls : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the ids stay registered for every fixture
    // instance.
    static void SetUpTestSuite()
    {
        RegisterPng(kKnobId, EncodePng(Strip(30, 30, 128)));
        RegisterPng(kSwitchId, EncodePng(Strip(48, 20, 3)));
        RegisterPng(kButtonId, EncodePng(Strip(48, 20, 2)));
        RegisterPng(kHandleId, EncodePng(Strip(20, 10, 1)));
        RegisterPng(kOneFrameId, EncodePng(Strip(10, 10, 1)));
    }

    // Adds the control, attaches the editor (values pushed, defaults set) and returns it.
    template <class T> T* Add(std::unique_ptr<T> control)
    {
        T* raw = control.get();
        graphics->AddControl(std::move(control));
        return raw;
    }
    // After this, owned is empty and only the raw graphics pointer reaches the editor.
    void Attach()
    {
        plug.AttachGui(std::move(owned));
        plug.changes.clear();
    }
    double Normalized(int param) const { return plug.GetParam(param)->GetNormalized(); }

    // Declared before owned so that it outlives it; owned's constructor receives its address.
    TestPlug plug;
    std::unique_ptr<IGraphicsHeadless> owned = std::make_unique<IGraphicsHeadless>(&plug, 400, 300);
    // Kept because Attach moves owned into the plug.
    IGraphicsHeadless* graphics = owned.get();
};

TEST_F(StockControls, KnobDragFollowsGearingAndFineMode)
{
    auto* knob = Add(std::make_unique<IKnobMultiControl>(
        &plug, 100, 100, kMix, graphics->LoadResourceBitmap(kKnobId, 128)));
    Attach();
    ASSERT_EQ(knob->GetRECT(), IRECT(100, 100, 130, 130));
    EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);

    struct Case {
        int dy;
        IMouseMod mod;
        double change;
    };
    // The change is dy over the 30-pixel knob height, a quarter of the range per height: up 30
    // gives +0.25, down 12 gives -0.1, and shift or control divides by ten, giving 0.025.
    const Case cases[] = {
        {-30, {}, 30.0 / 30.0 / 4.0},              // up raises: one knob height per quarter
        {12, {}, -12.0 / 30.0 / 4.0},              // down lowers
        {-30, {false, false, true}, 0.025},        // shift: ten times finer
        {-30, {false, false, false, true}, 0.025}, // control too
    };
    for (const Case& c : cases) {
        knob->SetValue(0.5);
        // Starts at the knob's centre and moves in three steps.
        graphics->Drag(115, 115, 115, 115 + c.dy, 3, c.mod);
        EXPECT_NEAR(knob->GetValue(), 0.5 + c.change, 1e-12) << c.dy;
        EXPECT_NEAR(Normalized(kMix), 0.5 + c.change, 1e-9) << "pushed to the parameter";
    }

    // The drag keeps the knob when the pointer leaves it, and the value clamps.
    knob->SetValue(0.5);
    // A rise of 315 pixels would add 2.625 to 0.5, so the value clamps to 1.
    graphics->Drag(115, 115, 300, -200, 5);
    EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(Normalized(kMix), 1.0);
}

TEST_F(StockControls, SwitchStepsAndWraps)
{
    auto* three = Add(std::make_unique<ISwitchControl>(&plug, 10, 10, kMode,
                                                       graphics->LoadResourceBitmap(kSwitchId, 3)));
    // Param -1 leaves this switch unbound.
    auto* one = Add(std::make_unique<ISwitchControl>(&plug, 100, 10, -1,
                                                     graphics->LoadResourceBitmap(kOneFrameId, 1)));
    Attach();
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        graphics->Click(20, 15);
        seen.push_back(three->GetValue());
    }
    // Three frames step by 1/2: 0.5, 1.0, then 1.5 passes 1.001 and wraps to 0, then 0.5 again.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 0.0, 0.5}));
    // Value() reads the parameter in its own units rather than normalized.
    EXPECT_DOUBLE_EQ(plug.GetParam(kMode)->Value(), 2.0);
    // Value 0.5 on a three-frame strip shows the middle frame.
    EXPECT_EQ(three->CurrentFrame(), 1);

    // A double click counts as a second click.
    three->SetValue(0.0);
    graphics->DoubleClick(20, 15);
    // The press and the double click each step by 0.5, so 0.0 ends at 1.0.
    EXPECT_DOUBLE_EQ(three->GetValue(), 1.0);

    // A one-frame strip toggles between 0 and 1.
    graphics->Click(105, 15);
    // A one-frame strip steps by 1, so the second click's 2.0 wraps to 0.
    EXPECT_DOUBLE_EQ(one->GetValue(), 1.0);
    graphics->Click(105, 15);
    EXPECT_DOUBLE_EQ(one->GetValue(), 0.0);
}

TEST_F(StockControls, ContactShowsPressedOnlyWhileHeld)
{
    auto* button = Add(std::make_unique<IContactControl>(
        &plug, 10, 10, -1, graphics->LoadResourceBitmap(kButtonId, 2)));
    Attach();
    // Called directly, not through Click, so the left button is named here.
    graphics->OnMouseDown(20, 15, {true});
    EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
    EXPECT_EQ(button->CurrentFrame(), 1);
    // Repaints, so the dirty check below reflects only the release.
    graphics->Tick();
    // Released outside: the button still gets the release.
    graphics->OnMouseUp(300, 200, {true});
    EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
    EXPECT_TRUE(button->IsDirty());
    EXPECT_TRUE(plug.changes.empty()) << "an unbound button only redraws";
}

TEST_F(StockControls, FaderSnapsItsHandleToThePointer)
{
    auto* fader = Add(std::make_unique<IFaderControl>(&plug, 50, 40, 120, kMix,
                                                      graphics->LoadResourceBitmap(kHandleId)));
    Attach();
    // 120 wide as given, and 10 high from the handle bitmap.
    ASSERT_EQ(fader->GetRECT(), IRECT(50, 40, 170, 50));
    struct Case {
        int x;
        double value;
    };
    // value = (x - L - 10) / (120 - 20)
    for (const Case& c : {Case{110, 0.5}, Case{60, 0.0}, Case{85, 0.25}, Case{169, 1.0}}) {
        // For x = 85: (85 - 50 - 10) / 100 = 0.25; x = 169 gives 1.09, which clamps to 1.
        graphics->Click(c.x, 45);
        EXPECT_DOUBLE_EQ(fader->GetValue(), c.value) << c.x;
    }
    graphics->Drag(110, 45, 400, 45, 4);
    EXPECT_DOUBLE_EQ(fader->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(Normalized(kMix), 1.0);
    fader->SetValue(0.337);
    // The handle offset is 0.337 × (120 - 20) = 33.7, which lands at 33 pixels.
    EXPECT_EQ(fader->GetHandleRECT(), IRECT(50 + 33, 40, 50 + 33 + 20, 50));
}

TEST_F(StockControls, WheelStepsAndDoubleClickRestoresTheDefault)
{
    auto* knob = Add(std::make_unique<IKnobMultiControl>(
        &plug, 100, 100, kMix, graphics->LoadResourceBitmap(kKnobId, 128)));
    auto* plain = Add(std::make_unique<IKnobMultiControl>(
        &plug, 200, 100, -1, graphics->LoadResourceBitmap(kKnobId, 128)));
    Attach();
    graphics->Wheel(110, 110, 3);
    // Three wheel steps of 0.01 from 0.5.
    EXPECT_NEAR(knob->GetValue(), 0.53, 1e-12);
    graphics->Wheel(110, 110, -2, {false, false, true});
    // Shift makes each step 0.001, so -2 steps take 0.53 to 0.528.
    EXPECT_NEAR(knob->GetValue(), 0.528, 1e-12);
    EXPECT_NEAR(Normalized(kMix), 0.528, 1e-9);
    // 1000 steps would pass 1, so the value clamps.
    graphics->Wheel(110, 110, 1000);
    EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);

    // The default is the first value the instrument pushed.
    graphics->DoubleClick(110, 110);
    EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(Normalized(kMix), 0.5);

    // Without a default (never set from the instrument) a double click changes nothing.
    plain->SetValue(0.7);
    graphics->DoubleClick(210, 110);
    EXPECT_DOUBLE_EQ(plain->GetValue(), 0.7);
}

TEST_F(StockControls, ValuePromptTakesTheTypedRealValue)
{
    auto* knob = Add(std::make_unique<IKnobMultiControl>(
        &plug, 100, 100, kCutoff, graphics->LoadResourceBitmap(kKnobId, 128)));
    ITextStyle style(13, {255, 255, 255, 255});
    auto* caption =
        Add(std::make_unique<ICaptionControl>(&plug, IRECT(100, 140, 160, 156), kCutoff, style));
    Attach();
    // The caption shows the parameter's display text with its unit.
    EXPECT_EQ(caption->CaptionText(), "1000 Hz");

    struct Case {
        const char* typed;
        double expected; // real value afterwards
    };
    // The cases run in order. A text that does not parse leaves the value where the previous case
    // put it, and out-of-range numbers clamp: 1e9 to 20000, -5 to 20.
    const Case cases[] = {
        {"440", 440.0},   {" 2500.5 ", 2500.5}, {"+100", 100.0},
        {"1e9", 20000.0}, {"abc", 20000.0},     {"12abc", 20000.0},
        {"", 20000.0},    {"nan", 20000.0},     {"-5", 20.0},
    };
    for (const Case& c : cases) {
        // Queued before the click, so the prompt that the right click opens is answered at once
        // and closed again, as GetTextEntry shows.
        graphics->ScriptTextEntry(c.typed);
        graphics->Click(110, 110, {false, true}); // right button
        EXPECT_EQ(graphics->GetTextEntry(), nullptr);
        EXPECT_NEAR(plug.GetParam(kCutoff)->Value(), c.expected, 1e-9) << c.typed;
        EXPECT_NEAR(knob->GetValue(), Normalized(kCutoff), 1e-12) << c.typed;
    }

    // The prompt opens centred on the control with the display text, all selected.
    graphics->Click(130, 148);
    const IGraphics::TextEntry* entry = graphics->GetTextEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "20");
    // A 30-wide entry centred on the caption's middle at x = 130, at the caption's full height.
    EXPECT_EQ(entry->rect, IRECT(115, 140, 145, 156));
    // With no script the prompt stays open, and Type sends the keys followed by Enter.
    graphics->Type("1234");
    EXPECT_DOUBLE_EQ(plug.GetParam(kCutoff)->Value(), 1234.0);
    EXPECT_EQ(caption->CaptionText(), "1234 Hz");
}

TEST_F(StockControls, PlainTextLetsTheMouseThroughButCaptionsDoNot)
{
    auto* knob = Add(std::make_unique<IKnobMultiControl>(
        &plug, 100, 100, kMix, graphics->LoadResourceBitmap(kKnobId, 128)));
    auto* text = Add(std::make_unique<ITextControl>(&plug, IRECT(90, 90, 140, 140), ITextStyle(),
                                                    "FM\ncarrier"));
    Attach();
    // The unbound text covers the knob but is not hit, so the knob at index 0 gets the point.
    EXPECT_EQ(graphics->GetMouseControlIdx(110, 110), 0);
    EXPECT_EQ(text->GetText(), "FM\ncarrier");
    Add(std::make_unique<ICaptionControl>(&plug, IRECT(90, 90, 140, 140), kMix, ITextStyle()));
    // The bound caption, added last at index 2, is hit first.
    EXPECT_EQ(graphics->GetMouseControlIdx(110, 110), 2);
    (void)knob;

    // Setting the same text does not mark it.
    graphics->Tick();
    // Tick has repainted, so only a real change afterwards marks the text.
    text->SetTextFromPlug("FM\ncarrier");
    EXPECT_FALSE(text->IsDirty());
    text->SetTextFromPlug("AM");
    EXPECT_TRUE(text->IsDirty());
}

TEST_F(StockControls, FileSelectorRunsTheDialogAndStaysDirtyOnceMore)
{
    const std::string existing = SnapshotPath("selector_existing.vl");
    // A real file is needed, since an open dialog returns nothing for a path that does not exist.
    std::ofstream(existing) << "x";
    auto* selector = Add(std::make_unique<IFileSelectorControl>(
        &plug, IRECT(10, 10, 58, 30), -1, graphics->LoadResourceBitmap(kButtonId, 2),
        IFileSelectorControl::EFileAction::kOpen, "", "vl bgp"));
    Attach();
    // Clears earlier dirty marks, so the tick checks below count only what the dialog caused.
    graphics->Tick();

    graphics->ScriptFileChoice(existing);
    // Without AnswerOnNextTick the scripted answer arrives before the click returns.
    graphics->Click(20, 20);
    EXPECT_EQ(selector->GetLastSelectedFileForPlug(), existing);
    EXPECT_EQ(selector->GetFolder(), std::filesystem::path(existing).parent_path().string());
    EXPECT_DOUBLE_EQ(selector->GetValue(), 1.0);
    EXPECT_EQ(selector->GetState(), IFileSelectorControl::EFileSelectorState::kDone);
    ASSERT_EQ(graphics->FileDialogs().size(), 1u);
    EXPECT_EQ(graphics->FileDialogs()[0].extensions, "vl bgp");
    EXPECT_FALSE(graphics->FileDialogs()[0].folder.empty()) << "starts in the home folder";
    // Two ticks repaint, the one right after the dialog and one more; the third finds nothing to
    // draw.
    EXPECT_FALSE(graphics->Tick().Empty());
    EXPECT_FALSE(graphics->Tick().Empty()) << "dirty once more after the dialog";
    EXPECT_TRUE(graphics->Tick().Empty());

    // Cancelled, or a file that does not exist for opening: empty name, value toggles back.
    for (const std::string& answer : {std::string(), existing + ".missing"}) {
        graphics->ScriptFileChoice(answer);
        graphics->Click(20, 20);
        EXPECT_TRUE(selector->GetLastSelectedFileForPlug().empty()) << answer;
    }
    std::remove(existing.c_str());
}

} // namespace
