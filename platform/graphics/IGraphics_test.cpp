/*
 * Tests the IGraphics base through the headless back end: dirty-area repainting, hit order, mouse
 * capture, popup menus, text entry, resource bitmaps, parameter updates, fills, tooltips, file
 * dialogs, web links and text fitting. Most tests use the Graphics fixture, whose ProbeControl
 * instances record paint order, idle ticks, mouse events and entered text into vectors that the
 * assertions read. The Tick, Click, Type and Wheel helpers and the scripted menu and file answers
 * belong to the headless editor. Each scripted answer is used up by the next request. One test
 * runs the base IGraphics itself, with a script named xdg-open placed first on PATH, to see the
 * exact arguments it receives.
 */
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"
#include "platform/lice/LiceFont.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace graphics_test;

namespace {

// Ids in the shared resource registry; kMissingId is never registered, so loading it must give an
// empty reference.
constexpr int kStripId = 92001; // 20 x 10 frames, 4 frames
constexpr int kCorruptId = 92002;
constexpr int kMissingId = 92999;

// Records what the loop does to it.
class ProbeControl : public IControl {
public:
    // The probe passes a null plug to IControl; paintOrder points into the fixture's vector, so
    // all probes append to one shared list.
    ProbeControl(const IRECT& area, std::vector<int>* order, int name, uint32_t colour = 0)
        : IControl(nullptr, area), paintOrder(order), id(name), fill(colour)
    {
    }
    // Records its name before drawing, so the order vector shows the list-order painting; with a
    // zero fill the probe paints nothing.
    bool Paint(IGraphics& g) override
    {
        paintOrder->push_back(id);
        ++paints;
        if (markDuringPaint) {
            // Marking itself inside Paint exercises the rule that a control marked while it paints
            // is painted again on the next tick.
            MarkDirty(false);
        }
        if (fill != 0) {
            // The effective blend carries the greyed weight (0.25 in the tests below), so a greyed
            // probe's fill comes out faint without extra code.
            const IBlend blend = GetEffectiveBlend();
            g.FillRectangle(IArgbColour::FromPacked(fill), rect, &blend);
        }
        return true;
    }
    void IdleTick() override { ++ticks; }
    void HandleMouseDown(int x, int y, const IMouseMod&) override { downs.push_back({x, y}); }
    // Only the movement deltas are kept; the capture test checks them against hand-computed
    // differences.
    void HandleMouseDrag(int, int, int dX, int dY, const IMouseMod&) override
    {
        drags.push_back({dX, dY});
    }
    void HandleMouseUp(int x, int y, const IMouseMod&) override { ups.push_back({x, y}); }
    void TakeEnteredText(const std::string& text) override { entered.push_back(text); }

    std::vector<int>* paintOrder;
    int id;
    uint32_t fill;
    int paints = 0;
    int ticks = 0;
    bool markDuringPaint = false;
    std::vector<std::pair<int, int>> downs, drags, ups;
    std::vector<std::string> entered;
};

class Graphics : public ::testing::Test {
protected:
    // The raw pointer stays valid because the fixture's editor owns the probe for the whole test.
    ProbeControl* Probe(const IRECT& area, int name, uint32_t colour = 0)
    {
        auto probe = std::make_unique<ProbeControl>(area, &order, name, colour);
        ProbeControl* raw = probe.get();
        graphics.AddControl(std::move(probe));
        return raw;
    }

    TestPlug plug;
    IGraphicsHeadless graphics{&plug, 200, 100};
    std::vector<int> order;
};

TEST_F(Graphics, RedrawPaintsWhatMeetsTheDirtyAreaInListOrder)
{
    auto* back = Probe({0, 0, 200, 100}, 0);
    auto* left = Probe({10, 10, 30, 30}, 1);
    auto* right = Probe({150, 10, 170, 30}, 2);
    auto* overLeft = Probe({20, 20, 40, 40}, 3);
    EXPECT_EQ(graphics.NControls(), 4);

    // All controls start dirty, so the first tick repaints the whole 200 x 100 window and paints
    // all four in list order.
    EXPECT_EQ(graphics.Tick(), IRECT(0, 0, 200, 100)); // everything starts dirty
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    order.clear();
    // Nothing is dirty, so the tick returns an empty area and paints nothing, yet IdleTick still
    // ran: left has counted two ticks.
    EXPECT_TRUE(graphics.Tick().Empty());
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(left->ticks, 2) << "idle tick on every tick";

    left->MarkDirty(false);
    // The area is left's own rectangle; back covers it and overLeft overlaps it at 20..30, while
    // right, at x 150, does not meet it.
    EXPECT_EQ(graphics.Tick(), IRECT(10, 10, 30, 30));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3})) << "the right one does not meet the area";
    order.clear();

    // Hiding repaints the area without the hidden control.
    overLeft->SetHidden(true);
    // Hiding dirties overLeft's old rectangle so the pixels beneath are repainted; only back and
    // left (overlapping at 20..30) meet it.
    EXPECT_EQ(graphics.Tick(), IRECT(20, 20, 40, 40));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    order.clear();

    // The union of two dirty rectangles.
    left->MarkDirty(false);
    right->MarkDirty(false);
    // Two dirty rectangles merge into their bounding box, (10,10,30,30) and (150,10,170,30) giving
    // (10,10,170,30), so controls between them would repaint too.
    EXPECT_EQ(graphics.Tick(), IRECT(10, 10, 170, 30));
    order.clear();

    // A control that marks itself while painting is painted once more, then rests.
    right->markDuringPaint = true;
    right->MarkDirty(false);
    graphics.Tick();
    right->markDuringPaint = false;
    graphics.Tick();
    EXPECT_TRUE(graphics.Tick().Empty());
    // right painted on the first tick, on the union tick, on the tick where it marked itself, and
    // once more because of that mark: four paints.
    EXPECT_EQ(right->paints, 4);

    // The redraw flag keeps a control for one more paint.
    left->MarkDirty(false);
    // SetRedraw keeps left dirty for one more tick, so two ticks repaint before the loop rests.
    left->SetRedraw();
    EXPECT_FALSE(graphics.Tick().Empty());
    EXPECT_FALSE(graphics.Tick().Empty());
    EXPECT_TRUE(graphics.Tick().Empty());
    (void)back;
}

TEST_F(Graphics, RepaintStaysInsideTheDirtyArea)
{
    Probe({0, 0, 200, 100}, 0, 0xff000040u);
    auto* top = Probe({50, 20, 90, 60}, 1, 0xff00ff00u);
    auto* other = Probe({80, 40, 120, 80}, 2, 0xffff0000u);
    graphics.Tick();
    // (85, 45) lies inside both top and other; other comes later in the list, so its red shows.
    ASSERT_EQ(graphics.GetDrawBitmap().GetPixel(85, 45), 0xffff0000u);
    top->MarkDirty(false);
    // Only top's rectangle (50,20,90,60) repaints; other meets it and paints after top, keeping
    // the overlap red, while (100, 70) lies outside the area and keeps its old pixel.
    graphics.Tick();
    // The later control still covers the overlap; outside the dirty area nothing changed.
    EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(85, 45), 0xffff0000u);
    EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(100, 70), 0xffff0000u);
    EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(60, 30), 0xff00ff00u);
    (void)other;
}

TEST_F(Graphics, HitOrderSkipsHiddenAndGreyedWhichStayIndependent)
{
    auto* under = Probe({0, 0, 100, 100}, 0);
    auto* over = Probe({20, 20, 60, 60}, 1);
    // (30, 30) lies in both rectangles; the later control, index 1, is hit first.
    EXPECT_EQ(graphics.GetMouseControlIdx(30, 30), 1) << "later controls are hit first";
    EXPECT_EQ(graphics.GetMouseControlIdx(10, 10), 0);
    // Rectangles are half-open: (60, 60) is on over's right and bottom edges, so only under,
    // spanning 0..100, contains it.
    EXPECT_EQ(graphics.GetMouseControlIdx(60, 60), 0) << "right and bottom are outside";
    EXPECT_EQ(graphics.GetMouseControlIdx(150, 50), -1);

    struct Case {
        bool hidden, greyed;
        int hit;
        float weight;
    };
    // Hidden or greyed takes over out of hit testing; the weight is 0.25 whenever it is greyed,
    // hidden or not, since the two flags are kept apart.
    for (const Case& c : {Case{true, false, 0, 1.0f}, Case{false, true, 0, 0.25f},
                          Case{true, true, 0, 0.25f}, Case{false, false, 1, 1.0f}}) {
        over->SetHidden(c.hidden);
        over->SetGrayedOut(c.greyed);
        EXPECT_EQ(graphics.GetMouseControlIdx(30, 30), c.hit);
        EXPECT_FLOAT_EQ(over->GetEffectiveBlend().weight, c.weight);
    }
    // Showing a greyed control again leaves it greyed.
    over->SetGrayedOut(true);
    // Hiding and then showing must not clear the greyed flag, so the press still falls through to
    // under.
    over->SetHidden(true);
    over->SetHidden(false);
    EXPECT_TRUE(over->IsGrayedOut());
    EXPECT_EQ(graphics.GetMouseControlIdx(30, 30), 0);
    (void)under;
}

TEST_F(Graphics, CaptureDeliversDragsAndReleaseWithDeltas)
{
    auto* target = Probe({20, 20, 60, 60}, 1);
    auto* bystander = Probe({100, 0, 200, 100}, 2);
    // The press at (30, 30) hits target, which then holds the mouse until the release.
    graphics.OnMouseDown(30, 30, {true});
    // Deltas come from the previous event: (35 - 30, 28 - 30) = (5, -2); the repeated point has no
    // movement and is dropped; then (150 - 35, 90 - 28) = (115, 62).
    graphics.OnMouseDrag(35, 28, {true});
    graphics.OnMouseDrag(35, 28, {true});  // no movement: not delivered
    graphics.OnMouseDrag(150, 90, {true}); // over another control: still ours
    // The release goes to target even though the pointer is over bystander, and the capture ends
    // with it.
    graphics.OnMouseUp(150, 90, {true});
    EXPECT_EQ(target->drags, (std::vector<std::pair<int, int>>{{5, -2}, {115, 62}}));
    EXPECT_EQ(target->ups, (std::vector<std::pair<int, int>>{{150, 90}}));
    EXPECT_TRUE(bystander->downs.empty() && bystander->drags.empty() && bystander->ups.empty());
    EXPECT_EQ(graphics.GetCapturedControl(), nullptr);
    graphics.OnMouseDrag(40, 40, {true});
    EXPECT_EQ(target->drags.size(), 2u) << "no drags after the release";
}

TEST_F(Graphics, PopupMenuReportsTheModelHoldingTheChoice)
{
    // The two-digit prefix numbers entries by their index, separators included, as the shown texts
    // at the end confirm: "03: Square" after the separator.
    IMenuModel top(IMenuModel::kPrefixTwoDigits);
    IMenuModel second;
    top.AddItem("Saw");
    top.AddSeparator();
    top.AddItem("Square", IMenuModel::kChecked);
    top.AddItem("More", &second);
    second.AddItem("Programs 2", IMenuModel::kTitle);
    second.AddItem("Bass");
    second.AddItem("Lead", IMenuModel::kDisabled);
    const IRECT anchor(10, 10, 60, 30);

    struct Case {
        std::vector<int> path;
        IMenuModel* model;
        int topChosen, secondChosen;
    };
    // path gives the index chosen at each menu level; an empty path is a dismissal, and an index
    // that cannot be chosen reports nothing.
    const Case cases[] = {
        {{2}, &top, 2, -1},        // separators count
        {{3, 1}, &second, -1, 1},  // through the sub-menu
        {{3, 0}, nullptr, -1, -1}, // a title cannot be chosen
        {{3, 2}, nullptr, -1, -1}, // nor a disabled entry
        {{1}, nullptr, -1, -1},    // nor a separator
        {{3}, nullptr, -1, -1},    // nor the entry that opens a sub-menu
        {{9}, nullptr, -1, -1},    // outside
        {{0, 1}, nullptr, -1, -1}, // no sub-menu there
        {{}, nullptr, -1, -1},     // dismissed
    };
    // Scripted answers come at once: the completion has run when ShowPopupMenu returns.
    const auto show = [&] {
        // answer starts non-null so a completion reporting null is visible; calls proves the
        // completion ran exactly once, before ShowPopupMenu returned.
        IMenuModel* answer = &second;
        int calls = 0;
        graphics.ShowPopupMenu(top, anchor, [&](IMenuModel* chosen) {
            answer = chosen;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return answer;
    };
    for (const Case& c : cases) {
        // Both models start at 5, so the checks prove ShowPopupMenu leaves -1 in every model
        // except the one holding the choice.
        top.SetChosenItemIdx(5);
        second.SetChosenItemIdx(5);
        graphics.ScriptMenuChoice(c.path);
        EXPECT_EQ(show(), c.model);
        EXPECT_EQ(top.GetChosenItemIdx(), c.topChosen);
        EXPECT_EQ(second.GetChosenItemIdx(), c.secondChosen);
    }
    EXPECT_EQ(show(), nullptr) << "no script: nothing chosen";
    const auto& shown = graphics.ShownMenus().back();
    EXPECT_EQ(shown.anchor, anchor);
    // The separator's text is empty, and the sub-menu opener still gets its prefix, "04: More".
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"01: Saw", "", "03: Square", "04: More"}));
}

TEST_F(Graphics, TextEntryKeepsToItsLengthAndCancels)
{
    auto* probe = Probe({20, 20, 60, 60}, 1);
    // The entry keeps at most five characters: typing "abcdefgh" over the selected "old name"
    // leaves "abcde", and Type without a second argument ends with a commit.
    probe->SetTextEntryLength(5);
    ITextStyle style;
    graphics.OpenTextEntry(*probe, style, {20, 20, 60, 36}, "old name");
    graphics.Type("abcdefgh");
    EXPECT_EQ(probe->entered, (std::vector<std::string>{"abcde"}));

    // Editing keys, UTF-8 counted in characters.
    graphics.OpenTextEntry(*probe, style, {20, 20, 60, 36}, "x");
    graphics.OnKeyDown({IKeyPress::kEnd, 0});
    // Five two-byte characters are typed without committing; the limit counts characters, and
    // Backspace and Delete each remove a whole character, so the entry ends three é long.
    graphics.Type("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false);
    graphics.OnKeyDown({IKeyPress::kBackspace, 0});
    graphics.OnKeyDown({IKeyPress::kHome, 0});
    graphics.OnKeyDown({IKeyPress::kDelete, 0});
    graphics.OnKeyDown({IKeyPress::kEnter, 0});
    EXPECT_EQ(probe->entered.back(), "\xc3\xa9\xc3\xa9\xc3\xa9");

    // Escape and the wheel cancel; a click outside commits.
    graphics.OpenTextEntry(*probe, style, {20, 20, 60, 36}, "kept");
    graphics.OnKeyDown({IKeyPress::kEscape, 0});
    graphics.OpenTextEntry(*probe, style, {20, 20, 60, 36}, "kept");
    // The wheel cancels the open entry, as Escape did above; entered still holds only the two
    // commits.
    graphics.Wheel(30, 30, 1);
    EXPECT_EQ(probe->entered.size(), 2u);
    graphics.OpenTextEntry(*probe, style, {20, 20, 60, 36}, "clicked away");
    // A click outside the entry's rectangle commits its text and closes it.
    graphics.Click(150, 80);
    EXPECT_EQ(probe->entered.back(), "clicked away");
    EXPECT_EQ(graphics.GetTextEntry(), nullptr);
    // With no entry open, OnKeyDown reports that nothing took the key.
    EXPECT_FALSE(graphics.OnKeyDown(IKeyPress::Char('a')));
}

TEST_F(Graphics, ResourceBitmapsLoadOnceAndBadOnesAreEmpty)
{
    // A 20 x 40 strip of four 10-pixel frames; the frame reads below show a red channel of 0 on
    // the first frame and 120 on the last.
    RegisterPng(kStripId, EncodePng(Strip(20, 10, 4)), "strip.png");
    std::vector<unsigned char> corrupt = EncodePng(Strip(20, 10, 4));
    // Cutting the PNG to half its bytes makes it undecodable; loading it must give an empty
    // reference rather than throw.
    corrupt.resize(corrupt.size() / 2);
    RegisterPng(kCorruptId, corrupt, "corrupt.png");

    const IBitmapRef strip = graphics.LoadResourceBitmap(kStripId, "strip.png", 4);
    ASSERT_FALSE(strip.Empty());
    EXPECT_EQ(strip.W, 20);
    EXPECT_EQ(strip.H, 40);
    EXPECT_EQ(strip.FrameHeight(), 10);
    IGraphicsHeadless another(&plug, 10, 10);
    // A second editor gets the very same image, so decoded bitmaps are cached per resource id
    // across IGraphics instances.
    EXPECT_EQ(another.LoadResourceBitmap(kStripId, 4).image, strip.image) << "one shared cache";

    EXPECT_TRUE(graphics.LoadResourceBitmap(kCorruptId, "corrupt.png", 2).Empty());
    EXPECT_TRUE(graphics.LoadResourceBitmap(kMissingId, "missing.png", 2).Empty());
    // A frame count of 0 becomes 1, and 1000 is clamped to 40, one frame per pixel row of the
    // 40-high strip.
    EXPECT_EQ(graphics.LoadResourceBitmap(kStripId, 0).N, 1);
    EXPECT_EQ(graphics.LoadResourceBitmap(kStripId, 1000).N, 40);

    // Frames are drawn from their own rows; an index outside the strip is clamped; an empty
    // bitmap draws nothing.
    auto* control = new IBitmapControl(&plug, 5, 5, strip, IBlend(IBlend::kBlendClobber));
    graphics.AddControl(control);
    // An empty reference draws nothing, so (60, 10) keeps the draw bitmap's opaque black.
    graphics.AddControl(new IBitmapControl(&plug, 50, 5, IBitmapRef()));
    for (const auto& [value, red] : {std::pair{0.0, 0u}, {0.34, 40u}, {1.0, 120u}}) {
        control->SetValue(value);
        control->MarkDirty(false);
        graphics.Tick();
        EXPECT_EQ((graphics.GetDrawBitmap().GetPixel(10, 10) >> 16) & 255, red) << value;
    }
    // Frame 99 is clamped to the last frame (red 120), and -3 to the first (red 0).
    graphics.DrawBitmap(strip, {100, 5, 120, 15}, 99);
    EXPECT_EQ((graphics.GetDrawBitmap().GetPixel(110, 10) >> 16) & 255, 120u);
    graphics.DrawBitmap(strip, {130, 5, 150, 15}, -3);
    EXPECT_EQ((graphics.GetDrawBitmap().GetPixel(140, 10) >> 16) & 255, 0u);
    EXPECT_EQ(graphics.GetDrawBitmap().GetPixel(60, 10), 0xff000000u);
}

TEST_F(Graphics, SetControlsFromParamConvertsRealValues)
{
    auto* knob = new IKnobMultiControl(&plug, 0, 0, kCutoff, IBitmapRef());
    graphics.AddControl(knob);
    // With normalized false the real value goes through cutoff's 20..20000 range: (10010 - 20) /
    // 19980 = 0.5.
    graphics.SetControlsFromParam(kCutoff, 10010.0, false);
    EXPECT_NEAR(knob->GetValue(), (10010.0 - 20.0) / (20000.0 - 20.0), 1e-12);
    // The default follows this update; the normalised one after it leaves the default at 0.5.
    EXPECT_NEAR(knob->GetDefaultValue(), knob->GetValue(), 1e-12);
    graphics.SetControlsFromParam(kCutoff, 0.25, true);
    EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
    EXPECT_NEAR(knob->GetDefaultValue(), (10010.0 - 20.0) / (20000.0 - 20.0), 1e-12);
    // No control is bound to index 99, so nothing happens; plug.changes staying empty shows that
    // updates from the instrument are never sent back to it.
    graphics.SetControlsFromParam(99, 1.0, false); // unknown parameter: ignored
    EXPECT_TRUE(plug.changes.empty()) << "values from the instrument are not sent back";
}

TEST_F(Graphics, FillsHonourAlphaAndGreyedControlsDrawFaint)
{
    graphics.PrepareDrawBitmaps();
    LiceBitmap& bitmap = graphics.GetDrawBitmap();
    bitmap.Fill(0xff336699u);
    const LiceBitmap before = bitmap;
    // Alpha 0 leaves every pixel unchanged, with the default blend and with a clobber blend alike.
    graphics.FillRectangle({0, 255, 255, 255}, {0, 0, 200, 100});
    const IBlend clobber(IBlend::kBlendClobber);
    graphics.FillRectangle({0, 255, 255, 255}, {0, 0, 200, 100}, &clobber);
    EXPECT_EQ(bitmap, before);

    auto* faint = Probe({0, 0, 10, 10}, 1, 0xffffffffu);
    faint->SetGrayedOut(true);
    bitmap.Fill(0xff000000u);
    graphics.Tick();
    // The greyed weight 0.25 blends white over black: 255 x 0.25 is about 64 in the low channel.
    EXPECT_NEAR(static_cast<int>(bitmap.GetPixel(5, 5) & 255), 64, 1); // 255 x 0.25
}

TEST_F(Graphics, TooltipShowsAfterThePointerRests)
{
    auto* probe = Probe({20, 20, 60, 60}, 1);
    probe->SetTooltip("Filter cutoff");
    graphics.EnableTooltips(true);
    graphics.OnMouseOver(30, 30, {});
    // Twelve ticks of rest show nothing; the thirteenth brings the tooltip.
    graphics.Tick(IGraphics::kTooltipDelayTicks - 1);
    EXPECT_EQ(graphics.GetShownTooltip(), "");
    graphics.Tick();
    EXPECT_EQ(graphics.GetShownTooltip(), "Filter cutoff");
    // Moving to a point off the control clears the tooltip at once, without waiting for a tick.
    graphics.OnMouseOver(100, 90, {});
    EXPECT_EQ(graphics.GetShownTooltip(), "");
}

TEST_F(Graphics, FilesAndLinks)
{
    std::string file = "stale";
    const auto ask = [&](int action, const std::string& folder, const std::string& extensions) {
        file = "stale";
        graphics.AskForFile(action, folder, extensions, [&](const std::string& f) { file = f; });
    };
    // A save with "vl bgp fxp": the scripted name has no extension, so the first one, vl, is
    // appended.
    graphics.ScriptFileChoice("/tmp/out/new program");
    ask(1, "/tmp/start", "vl bgp fxp");
    EXPECT_EQ(file, "/tmp/out/new program.vl");
    EXPECT_EQ(IGraphics::FolderOf(file), "/tmp/out");
    EXPECT_EQ(graphics.FileDialogs().back().folder, "/tmp/start");
    graphics.ScriptFileChoice("/tmp/out/kept.bgp");
    ask(1, "/tmp/out", "vl bgp fxp");
    // A name that already ends in .bgp keeps it.
    EXPECT_EQ(file, "/tmp/out/kept.bgp");
    // Nothing is scripted, so the dialog cancels and done receives an empty path, replacing
    // "stale".
    ask(0, "/tmp/out", "csv"); // no answer: cancelled
    EXPECT_EQ(file, "");

    EXPECT_TRUE(graphics.OpenWebLink("https://example.org/groxwenlo"));
    // An empty address is refused rather than handed to the browser.
    EXPECT_FALSE(graphics.OpenWebLink(""));
    EXPECT_EQ(graphics.OpenedLinks(), (std::vector<std::string>{"https://example.org/groxwenlo"}));
}

} // namespace

namespace {

// The base back end starts xdg-open with the address as one argument, with no shell between:
// a stand-in opener on PATH writes back what it received.
TEST(IGraphicsLinks, AddressReachesTheOpenerAsOneArgument)
{
    // A folder of this process's own: test runs side by side must not share the opener's answer.
    const auto folder =
        std::filesystem::temp_directory_path() / ("groxwenlo-opener-" + std::to_string(getpid()));
    // The folder name carries this process's id, so test runs side by side use separate scripts
    // and answer files.
    std::filesystem::create_directories(folder);
    const auto received = folder / "received.txt";
    std::filesystem::remove(received);
    const auto opener = folder / "xdg-open";
    {
        std::ofstream script(opener);
        // The script writes its argument count and first argument to a temporary file and then
        // renames it, so the polling loop never reads a half-written line.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << received.string() << ".tmp\"\n"
               << "mv \"" << received.string() << ".tmp\" \"" << received.string() << "\"\n";
    }
    // owner_all includes execute permission, which posix_spawnp needs to run the script.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // Putting the folder first on PATH makes the xdg-open search find this script; PATH is
    // restored right after OpenWebLink has started it.
    setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);

    // The address holds a space, a semicolon, quotes and backticks; through a shell it would split
    // or run commands, so "1|" plus the whole address proves it arrived as one argument,
    // unchanged.
    const std::string address = "https://example.org/a b;touch \"$HOME/x\" `id`";
    // The base class with a null plug and no window, so OpenWebLink reaches the base
    // LaunchBrowser.
    IGraphics graphics(nullptr, 10, 10);
    const bool started = graphics.OpenWebLink(address);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);
    std::string content;
    // Polls up to 500 times at 10 ms, about five seconds, for the script's answer.
    for (int i = 0; i < 500 && content.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(received);
        std::getline(in, content);
    }
    EXPECT_EQ(content, "1|" + address);
    graphics.Draw(); // reaps the finished opener
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// A two-line title spills below its box; hiding it or shortening it must erase the spill.
TEST(IGraphicsText, SpillBelowTheBoxIsRepaintedWithTheText)
{
    TestPlug plug;
    IGraphicsHeadless graphics(&plug, 120, 60);
    std::vector<int> order;
    // An opaque black background, so any pixel that is not black is text ink.
    graphics.AddControl(new ProbeControl({0, 0, 120, 60}, &order, 0, 0xff000000u)); // background
    const ITextStyle style(13, {255, 255, 255, 255}, "Arial", ITextStyle::kWeightNormal,
                           ITextStyle::kAlignCenter, 0, ITextStyle::kQualityNonAntiAliased);
    // The box is 16 pixels high (5..21); the second line is one cell height lower, so it spills
    // below row 21.
    auto* title = new ITextControl(&plug, {30, 5, 90, 21}, style, "FM\ncarrier");
    graphics.AddControl(title);
    const auto inkBelowBox = [&graphics] {
        int ink = 0;
        // Counts ink in rows 21..39, the area below the title's box.
        for (int y = 21; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) {
                ink += graphics.GetDrawBitmap().GetPixel(x, y) != 0xff000000u ? 1 : 0;
            }
        }
        return ink;
    };
    graphics.Tick();
    EXPECT_GT(inkBelowBox(), 10);
    title->SetHidden(true);
    // Hiding must repaint what the text actually inked, not only its box; otherwise the spill
    // would stay behind.
    graphics.Tick();
    EXPECT_EQ(inkBelowBox(), 0);
    title->SetHidden(false);
    graphics.Tick();
    // Shortening to one line must erase the old second line below the box.
    title->SetTextFromPlug("FM");
    graphics.Tick();
    EXPECT_EQ(inkBelowBox(), 0);

    // A text that grows past what was drawn before shows whole at once.
    title->SetTextFromPlug("FM\ncarrier\nthree lines");
    graphics.Tick();
    int thirdLine = 0;
    for (int y = 31; y < 44; ++y) {
        for (int x = 0; x < 120; ++x) {
            thirdLine += graphics.GetDrawBitmap().GetPixel(x, y) != 0xff000000u ? 1 : 0;
        }
    }
    EXPECT_GT(thirdLine, 10);
    // The grown extent is repainted once, and after that nothing is dirty.
    EXPECT_TRUE(graphics.Tick().Empty()) << "and then rests";
}

} // namespace

namespace {

// Text wider than its style's fit width is narrowed, made smaller or cut, and the recorder
// reports what was drawn where.
TEST(IGraphicsText, FittedTextKeepsToItsWidthAndBaseline)
{
    TestPlug plug;
    IGraphicsHeadless graphics(&plug, 200, 40);
    std::vector<int> order;
    graphics.AddControl(new ProbeControl({0, 0, 200, 40}, &order, 0, 0xff000000u)); // background
    const ITextStyle plain(13, {255, 255, 255, 255}, "Arial", ITextStyle::kWeightNormal,
                           ITextStyle::kAlignCenter, 0, ITextStyle::kQualityNonAntiAliased);
    auto* text = new ITextControl(&plug, {40, 10, 160, 26}, plain, "");
    graphics.AddControl(text);
    std::vector<IGraphics::DrawnText> drawn;
    // The recorder copies every drawn text; it is cleared with an empty function at the end so it
    // stops recording.
    graphics.SetTextRecorder([&drawn](const IGraphics::DrawnText& t) { drawn.push_back(t); });

    // The expected baseline of the regular 13-pixel face: the box's top plus its ascent.
    const int baseline = text->GetRECT().T + LiceFont::Get(13, false, false)->Ascent();
    struct Case {
        const char* text;
        int fitWidth;
        ITextStyle::Fit fit;
        const char* shown;
        bool narrowed; // drawn narrower than the regular face
    };
    const Case cases[] = {
        {"-12.000", 60, ITextStyle::kFitShrink, "-12.000", false}, // fits: untouched
        {"-12.000", 36, ITextStyle::kFitShrink, "-12.000", true},  // the narrow face
        {"Threshold", 40, ITextStyle::kFitShrink, "Threshold", true},
        {"Low-Q Noise 2 and more", 60, ITextStyle::kFitEllipsis, "Low-Q Nois\u2026", true},
        {"20.000Hz 20.000Hz 20.000Hz", 30, ITextStyle::kFitShrink, nullptr, true}, // cut too
    };
    for (const Case& c : cases) {
        // FittedTo gives a copy of the plain style with the case's fit width and mode.
        text->SetTextStyle(plain.FittedTo(c.fitWidth, c.fit));
        text->SetTextFromPlug(c.text);
        drawn.clear();
        // Dirtying everything redraws the text once per case, so exactly one DrawnText is
        // recorded.
        graphics.SetAllControlsDirty();
        graphics.Tick();
        ASSERT_EQ(drawn.size(), 1u) << c.text;
        const IGraphics::DrawnText& t = drawn[0];
        EXPECT_EQ(t.control, text);
        EXPECT_EQ(t.rect, text->GetRECT());
        if (c.shown != nullptr) {
            EXPECT_EQ(t.text, c.shown);
        } else {
            // The hardest cut keeps only a prefix; the ellipsis takes three bytes in UTF-8, hence
            // the last three bytes are compared.
            EXPECT_EQ(t.text.substr(t.text.size() - 3), "\u2026") << t.text;
        }
        EXPECT_LE(t.ink.W(), c.fitWidth) << c.text;
        EXPECT_LE(graphics.MeasureText(text->GetTextStyle(), c.text), c.fitWidth) << c.text;
        // narrowed means the fitted style measures the original text narrower than the plain style
        // measures the shown text.
        EXPECT_EQ(graphics.MeasureText(text->GetTextStyle(), c.text) <
                      graphics.MeasureText(plain, t.text),
                  c.narrowed)
            << c.text;
        // The ink is where the pixels are, and the baseline stays put.
        int left = 200, right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (graphics.GetDrawBitmap().GetPixel(x, y) != 0xff000000u) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    // Every non-black pixel must lie inside the reported ink, and the leftmost and
                    // rightmost ones must match its left edge and its exclusive right edge.
                    EXPECT_TRUE(t.ink.Contains(x, y)) << c.text << " at " << x << ", " << y;
                }
        EXPECT_EQ(t.ink.L, left) << c.text;
        EXPECT_EQ(t.ink.R, right + 1) << c.text;
        if (std::string(c.text) == "-12.000") {
            // The narrow face for "-12.000" must sit on the regular face's baseline, so digits do
            // not jump when fitting starts.
            EXPECT_EQ(t.ink.B, baseline) << "digits sit on the regular face's baseline";
        }
    }
    graphics.SetTextRecorder({});
}

} // namespace

// Menus and file dialogs answered later, as a window's are: the caller hears exactly once, from
// the answer, a replacing menu, or the window closing; a second file request while one is open
// is refused at once.
TEST_F(Graphics, MenusAndDialogsAnswerLaterAndExactlyOnce)
{
    // Makes the headless editor hold scripted answers until a tick, as a window's menu or dialog
    // would answer later.
    graphics.AnswerOnNextTick(true);
    IMenuModel first;
    first.AddItem("A");
    first.AddItem("B");
    IMenuModel other;
    other.AddItem("C");
    std::vector<std::string> heard;
    const auto listen = [&heard](const char* name) {
        // Each listener reports its name with the chosen index, or "-" when nothing was chosen.
        return [&heard, name](IMenuModel* chosen) {
            heard.push_back(std::string(name) + ":" +
                            (chosen != nullptr ? std::to_string(chosen->GetChosenItemIdx()) : "-"));
        };
    };

    graphics.ScriptMenuChoice({1});
    graphics.ShowPopupMenu(first, {0, 0, 10, 10}, listen("first"));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(graphics.PopupMenuIsOpen());
    // The held answer arrives on the tick; the second tick adds nothing, so the caller hears
    // exactly once.
    graphics.Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1"}));
    EXPECT_FALSE(graphics.PopupMenuIsOpen());
    graphics.Tick();
    EXPECT_EQ(heard.size(), 1u);

    // Replaced before its answer: the first caller hears nothing was chosen, the held answer
    // goes nowhere, and the second caller gets its own.
    graphics.ScriptMenuChoice({0});
    graphics.ShowPopupMenu(first, {0, 0, 10, 10}, listen("replaced"));
    graphics.ScriptMenuChoice({0});
    // The second menu replaces the first: "replaced" hears nothing chosen, its scripted answer
    // goes nowhere and first's chosen index stays -1, while "other" gets its own answer.
    graphics.ShowPopupMenu(other, {0, 0, 10, 10}, listen("other"));
    graphics.Tick(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1", "replaced:-", "other:0"}));
    EXPECT_EQ(first.GetChosenItemIdx(), -1);

    // The window closing dismisses the menu and cancels the dialog.
    heard.clear();
    std::vector<std::string> files;
    graphics.ScriptMenuChoice({0});
    graphics.ShowPopupMenu(first, {0, 0, 10, 10}, listen("open"));
    graphics.ScriptFileChoice("/tmp/x.vl");
    graphics.AskForFile(1, "/tmp", "vl", [&](const std::string& f) { files.push_back(f); });
    // A second request while one is waiting is cancelled at once with an empty path; the first
    // keeps waiting.
    graphics.AskForFile(1, "/tmp", "vl", [&](const std::string& f) { files.push_back("2:" + f); });
    EXPECT_EQ(files, (std::vector<std::string>{"2:"})) << "one dialog at a time";
    EXPECT_TRUE(graphics.FileRequestIsOpen());
    // Closing the window dismisses the menu and cancels the waiting dialog, so "/tmp/x.vl" is
    // never delivered and each caller hears once.
    graphics.CloseWindow();
    graphics.Tick(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"open:-"}));
    EXPECT_EQ(files, (std::vector<std::string>{"2:", ""}));
    EXPECT_FALSE(graphics.FileRequestIsOpen());

    // A completion may open the next menu.
    heard.clear();
    graphics.ScriptMenuChoice({0});
    // Two answers are queued: one for the outer menu and one for the menu its completion opens.
    graphics.ScriptMenuChoice({0});
    graphics.ShowPopupMenu(first, {0, 0, 10, 10}, [&](IMenuModel* chosen) {
        heard.push_back(chosen != nullptr ? "outer" : "outer:-");
        // Opening a menu inside a completion works; the inner menu is answered on a later tick.
        graphics.ShowPopupMenu(other, {0, 0, 10, 10}, listen("inner"));
    });
    graphics.Tick(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "inner:0"}));
}
