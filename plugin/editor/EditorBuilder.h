#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IRECT.h"
#include "platform/iplug/IPlugBase.h"
#include "plugin/editor/EditorControls.h"
#include "plugin/editor/EditorDisplayPoints.h"
#include "plugin/editor/EditorTextStyles.h"

#include <memory>
#include <string>

class IControl;
class IGraphics;
class ITextControl;
class IVlInstrument;
class IVlCurve;
class ScopeRing;
class IKnobMultiControl;
enum class StepDirection;

// Describes the editor once: window background, panel artwork, tabs, the synth page's panels in
// their order, the title and badge, the about page and the scope page. Each panel builder places
// its controls from its table and appends their indices to the page being built; the controls
// the instrument updates later are kept in EditorControls. Thread: constructing thread.
class EditorBuilder {
public:
    struct Setup {
        IGraphics* graphics = nullptr; // the window; owns every control added
        IPlugBase* plug = nullptr;     // parameters and presets
        IVlInstrument* instrument = nullptr;
        const EditorTextStyles* styles = nullptr;
        EditorControls* kept = nullptr;              // filled in
        const EditorDisplayPoints* points = nullptr; // what the curve displays draw
        const ScopeRing* scope = nullptr;            // what the oscilloscope draws
        PlugFormat format = PlugFormat::kStandalone;
        int bendRangeSemitones = 2; // the pitch-bend range text's first value
    };

    explicit EditorBuilder(const Setup& setup);

    // Steps before attaching: every control, the pages (scope and about hidden).
    void Build();
    // Steps after attaching: tooltips on; bound controls show their parameter's name.
    void FinishTooltips();

    // The panels, in build order. y offsets and ids of oscillators 2 and 3 follow from index.
    void BuildPitchEnvelopePanel();
    void BuildOscillatorPanel(int index);
    void BuildVolumeEnvelopePanel();
    void BuildFilterEnvelopePanel();
    // The parts both envelope panels share, dx pixels right of the volume panel's: the frame,
    // the curve, the value texts and titles; then the seven knobs from attackId on.
    void EnvelopeCurveAndTexts(int dx, int frameBitmap, int curve, const double* points,
                               ITextControl** texts, int attackId);
    void EnvelopeKnobs(int dx, int attackId, int knobBitmap);
    void BuildUnisonPanel();
    void BuildFmPanel();
    void BuildTransposePanel();
    void BuildSubOscillatorPanel();
    void BuildPitchBendPanel();
    void BuildFilterFxPanel();
    void BuildModulationFxPanel();
    void BuildDistortionPanel();
    void BuildEqualizerPanel();
    void BuildTempoDelayPanel();
    void BuildOutputPanel();
    void BuildPresetBrowser();
    void BuildInfoDisplay();
    void BuildAboutPage();
    void BuildScopePage();

    // Where the logo of the deliverable sits on the about page.
    static int LogoBitmapFor(PlugFormat format) noexcept;

private:
    // Adds to the window and to the page being built (-1: no page); returns the control.
    template <typename T> T* Add(std::unique_ptr<T> control);
    IBitmapRef Bitmap(int id);

    IControl* Frame(int bitmap, int x, int y);
    ITextControl* Text(int x, int y, const std::string& text, int w = 60, int h = 16);
    ITextControl* Text(const IRECT& r, const std::string& text, const ITextStyle& style);
    IKnobMultiControl* Knob(int id, int bitmap, int x, int y);
    IControl* Switch(int id, int bitmap, int x, int y);
    IControl* OnOff(int id, int x, int y);
    IControl* Caption(int id, int x, int y);
    // Text fitting for crowded rows (see ITextStyle): Fit narrows a line only when it is wider
    // than width pixels; Narrow draws the control's texts in the narrow face always, so a
    // readout keeps one face at every value; FitName cuts a long name with an ellipsis.
    template <typename T> T* Fit(T* control, int width);
    template <typename T> T* Narrow(T* control, int width);
    template <typename T> T* FitName(T* control, int width);
    IControl* Readout(int id, int x, int y, int mode, double scale = 1.0,
                      const std::string& unit = {});
    IControl* Step(int id, int steps, int bitmap, int x, int y, bool wrap, StepDirection direction,
                   const std::string& tooltip = {});
    IControl* Fader(int id, int x, int y, int length);
    IControl* FilterMenu(const IRECT& r, int kind, const std::string& tooltip);
    IVlCurve* Curve(const IRECT& r, const double* points, int count);

    Setup s;
    int page = -1; // page list receiving added controls
};
