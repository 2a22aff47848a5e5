// The editor's texts at the values users and the factory programs reach: every text drawn on a
// page is measured through the window's text recorder, and no two may touch nor may one cross
// the border of the panel it sits in.

#include "controls/IVlHostInfoText.h"
#include "controls/IVlModeSwitch.h"
#include "controls/IVlPresetSwitch.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/lice/LiceDraw.h"
#include "platform/lice/PngCodec.h"
#include "plugin/GroxWenlo.h"
#include "plugin/editor/EditorArtRegistry.h"
#include "plugin/editor/EditorPanelBoxes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTextGap = 3;  // free pixels between two texts: a space's width
constexpr int kPanelGap = 1; // free pixels between a text and its panel's edge

IGraphicsHeadless& Window(GroxWenlo& plug)
{
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

std::string Describe(const IGraphics::DrawnText& t)
{
    std::ostringstream out;
    std::string text = t.text;
    for (char& c : text)
        if (c == '\n')
            c = '|';
    out << "\"" << text << "\" ink (" << t.ink.L << ", " << t.ink.T << ", " << t.ink.R << ", "
        << t.ink.B << ")";
    return out.str();
}

IRECT Grown(const IRECT& r, int by)
{
    return {r.L - by, r.T - by, r.R + by, r.B + by};
}

// The boxes texts sit in: the panels, and the info bar drawn over the output panel's foot.
std::vector<IRECT> Boxes()
{
    std::vector<IRECT> boxes;
    for (const EditorPanelBox& box : kEditorPanelBoxes)
        boxes.emplace_back(box.x0, box.y0, box.x1, box.y1);
    const EditorArtResource* infoBar = FindEditorArt(2013);
    const int infoBarLeft = 610 - 810 / 2;
    if (infoBar != nullptr)
        boxes.emplace_back(infoBarLeft, 745, infoBarLeft + infoBar->width,
                           745 + infoBar->height / infoBar->frames);
    return boxes;
}

// The smallest box holding the middle of a text's rectangle; empty for none.
IRECT BoxOf(const IRECT& rect)
{
    static const std::vector<IRECT> boxes = Boxes();
    IRECT found;
    for (const IRECT& box : boxes)
        if (box.Contains(rect.MW(), rect.MH()) &&
            (found.Empty() || box.W() * box.H() < found.W() * found.H()))
            found = box;
    return found;
}

// The arrow and step buttons on show, which names and readouts must not run under.
std::vector<IRECT> Buttons(const IGraphics& window)
{
    std::vector<IRECT> buttons;
    for (int i = 0; i < window.NControls(); ++i) {
        const IControl* c = window.GetControl(i);
        if (!c->IsHidden() && (dynamic_cast<const IVlModeSwitch*>(c) != nullptr ||
                               dynamic_cast<const IVlPresetSwitch*>(c) != nullptr))
            buttons.push_back(c->GetRECT());
    }
    return buttons;
}

// What is wrong with one page's texts: pairs that touch, texts crossing their panel's edge or
// running under a button.
std::vector<std::string> Faults(const std::vector<IGraphics::DrawnText>& texts,
                                const std::vector<IRECT>& buttons, bool panels)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < texts.size(); ++i) {
        const IGraphics::DrawnText& a = texts[i];
        for (const IRECT& button : buttons)
            if (Grown(a.ink, kTextGap).Intersects(button)) {
                std::ostringstream out;
                out << Describe(a) << " runs under the button at (" << button.L << ", " << button.T
                    << ")";
                faults.push_back(out.str());
            }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const IGraphics::DrawnText& b = texts[j];
            if (Grown(a.ink, kTextGap).Intersects(b.ink))
                faults.push_back(Describe(a) + " touches " + Describe(b));
        }
        const IRECT box = panels ? BoxOf(a.rect) : IRECT();
        // Inside the one-pixel edge, with free pixels.
        const IRECT inside = Grown(box, -1 - kPanelGap);
        if (!box.Empty() && !a.ink.Empty() && a.ink.Intersect(inside) != a.ink) {
            std::ostringstream out;
            out << Describe(a) << " crosses the edge of box (" << box.L << ", " << box.T << ", "
                << box.R << ", " << box.B << ")";
            faults.push_back(out.str());
        }
    }
    return faults;
}

// Outlines each text's ink in red on the draw bitmap, for a person to look at.
void OutlineInk(LiceBitmap& bitmap, const std::vector<IGraphics::DrawnText>& texts)
{
    for (const IGraphics::DrawnText& t : texts) {
        if (t.ink.Empty())
            continue;
        const IRECT r = Grown(t.ink, 1);
        const auto line = [&](int x1, int y1, int x2, int y2) {
            DrawLineOnBitmap(bitmap, x1, y1, x2, y2, 0xFFFF3030u, 0.8f,
                             kLiceBlitCopy | kLiceBlitUseAlpha, false);
        };
        line(r.L, r.T, r.R - 1, r.T);
        line(r.L, r.B - 1, r.R - 1, r.B - 1);
        line(r.L, r.T, r.L, r.B - 1);
        line(r.R - 1, r.T, r.R - 1, r.B - 1);
    }
}

// The page as drawn, and with ink outlined when asked, for a person to look at.
void WriteSnapshot(IGraphicsHeadless& window, const std::vector<IGraphics::DrawnText>& texts,
                   const std::string& name, bool outlined = false)
{
    std::filesystem::create_directories(GW_SNAPSHOT_FOLDER);
    const std::string folder = GW_SNAPSHOT_FOLDER;
    EXPECT_TRUE(window.WritePng(folder + "/" + name + ".png"));
    if (outlined) {
        LiceBitmap copy = window.GetDrawBitmap();
        OutlineInk(copy, texts);
        std::string error;
        EXPECT_TRUE(WritePngFile(folder + "/" + name + "_ink.png", copy, error)) << error;
    }
}

// Measures the texts of the page on show after each change. A tick repaints what changed, and
// the texts each control drew last stand for the rest; a fault seen that way is confirmed by a
// full repaint before it counts, so a text that went away cannot fail the check.
class TextChecker {
public:
    explicit TextChecker(GroxWenlo& plug) : plug(plug), window(Window(plug))
    {
        window.SetTextRecorder([this](const IGraphics::DrawnText& t) {
            std::vector<IGraphics::DrawnText>& texts = byControl[t.control];
            if (stamp[t.control] != tick)
                texts.clear();
            stamp[t.control] = tick;
            texts.push_back(t);
        });
    }
    ~TextChecker() { window.SetTextRecorder({}); }
    TextChecker(const TextChecker&) = delete;
    TextChecker& operator=(const TextChecker&) = delete;

    // Checks the page on show; the first state showing a fault is named with it. Returns the
    // texts measured.
    std::vector<IGraphics::DrawnText> Check(const std::string& state, bool repaintAll = false)
    {
        const int page = plug.CurrentPage();
        if (repaintAll || page != lastPage)
            RepaintAll();
        else
            Tick();
        lastPage = page;
        const std::vector<IRECT> buttons = Buttons(window);
        const bool panels = page == EditorControls::kSynthPage;
        std::vector<std::string> found = Faults(Texts(), buttons, panels);
        if (!found.empty() && !repaintAll) {
            RepaintAll();
            found = Faults(Texts(), buttons, panels);
        }
        for (const std::string& fault : found)
            faults.emplace(fault, state);
        if (!found.empty() && !faultShown) {
            WriteSnapshot(window, Texts(), "texts_first_fault", true);
            faultShown = true;
        }
        return Texts();
    }

    std::map<std::string, std::string> faults; // fault, first state showing it

private:
    void Tick()
    {
        ++tick;
        window.Tick();
    }
    void RepaintAll()
    {
        Tick(); // the readouts follow the values
        byControl.clear();
        stamp.clear();
        window.SetAllControlsDirty();
        Tick();
    }
    std::vector<IGraphics::DrawnText> Texts() const
    {
        std::vector<IGraphics::DrawnText> all;
        for (const auto& [control, texts] : byControl)
            all.insert(all.end(), texts.begin(), texts.end());
        return all;
    }

    GroxWenlo& plug;
    IGraphicsHeadless& window;
    int lastPage = -1;
    int tick = 0;
    bool faultShown = false; // the first faulty page was written
    std::map<const IControl*, std::vector<IGraphics::DrawnText>> byControl;
    std::map<const IControl*, int> stamp; // the tick each control's texts were drawn in
};

// Every parameter at its minimum, then at its maximum, the factory programs, and the host line
// at its longest, on each page.
TEST(EditorTexts, TextsNeverTouch)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    TextChecker checker(plug);

    const auto setAll = [&](double normalized) {
        for (int id = 0; id < plug.NParams(); ++id)
            plug.SetParamFromHost(id, normalized);
    };
    setAll(0.0);
    WriteSnapshot(window, checker.Check("every parameter at its minimum", true),
                  "texts_synth_minimum");
    setAll(1.0);
    WriteSnapshot(window, checker.Check("every parameter at its maximum", true),
                  "texts_synth_maximum");
    // One parameter at a time from the first program, for values that show only beside the
    // first program's others.
    ASSERT_TRUE(plug.RecallPreset(0));
    for (int id = 0; id < plug.NParams(); ++id) {
        const double before = plug.GetParam(id)->GetNormalized();
        // The ends, and values between whose texts run longer (a level near zero, in dB).
        for (const double normalized :
             {0.0, 1e-6, 1e-4, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99, 1.0}) {
            plug.SetParamFromHost(id, normalized);
            checker.Check("parameter " + std::to_string(id) + " at " + std::to_string(normalized));
        }
        plug.SetParamFromHost(id, before);
    }
    int longestName = 0;
    for (int p = 0; p < plug.NPresets(); ++p) {
        ASSERT_TRUE(plug.RecallPreset(p));
        checker.Check("program " + std::to_string(p) + " " + plug.GetPresetName(p));
        if (plug.GetPresetName(p).size() > plug.GetPresetName(longestName).size())
            longestName = p;
    }
    ASSERT_TRUE(plug.RecallPreset(longestName));
    WriteSnapshot(window, checker.Check("the longest program name", true),
                  "texts_synth_longest_name");
    ASSERT_TRUE(plug.RecallPreset(0));
    plug.EditorParts().hostInfo->UpdateText(192000.0, 999.999, 8192);
    WriteSnapshot(window, checker.Check("the first program", true), "texts_synth", true);

    plug.ShowScopePage();
    WriteSnapshot(window, checker.Check("the scope page"), "texts_scope");
    plug.ShowAboutPage();
    WriteSnapshot(window, checker.Check("the about page"), "texts_about");
    plug.ShowSynthPage();

    for (const auto& [fault, state] : checker.faults)
        ADD_FAILURE() << fault << " (first at " << state << ")";
}

} // namespace
