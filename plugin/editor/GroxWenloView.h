#pragma once

#include "engine/modulation/AdsrEnvelope.h"
#include "platform/iplug/IPlugBase.h"
#include "plugin/editor/EditorControls.h"
#include "plugin/editor/EditorDisplayPoints.h"
#include "plugin/editor/EditorTextStyles.h"

#include <memory>
#include <string>

class GroxWenlo;
class IGraphics;
class ITextControl;

// The instrument's editor side: the window description with the controls it keeps, and
// everything that shows the sound's state in it: captions, previews, curve and envelope
// pictures, greyed states, the pages and the hand-over of the drawn distortion curve.
//
// The sound never waits for it: a change of value reaches the sound where it happens and only
// marks an id in the base's lock-free record; the view brings that id's display up to date at
// the editor's next tick (UpdateDisplay). It exists as long as the instrument's editor
// description does, which the instrument builds once.
//
// Threads: GUI unless a method says otherwise. Reading engine data takes the instance lock.
class GroxWenloView {
public:
    // Builds the editor description on the given back end (null: the window-less one) and
    // attaches it to the instrument. Thread: constructing thread.
    GroxWenloView(GroxWenlo& instrument, PlugFormat format,
                  std::unique_ptr<IGraphics> (*maker)(IPlugBase*, int, int, int));

    // Brings the display of one id up to date. Thread: GUI (the editor's tick); takes the
    // instance lock.
    void UpdateDisplay(int id);

    // The curve editor's columns resampled into both stages' 512-point curves; the preview
    // follows at the next tick. Thread: any; takes the instance lock.
    void ApplyDrawnCurve();
    // True when the curve editor holds a drawing not yet handed over (and forgets it).
    // Thread: audio, under the instance lock.
    bool TakeCurveChanged() noexcept;
    // Stage 1's curve into the curve editor's columns, then the previews. Thread: GUI; takes the
    // instance lock.
    void RefreshCurveDisplay();

    // One page shown, the other two hidden; the other tabs unselected.
    void ShowPage(int page);
    // The zoom caption, "%d %%" of the percentage.
    void ShowZoom(int percent);
    // The info bar's notice line.
    void ShowNotice(const std::string& text);

    IGraphics* Graphics() const noexcept { return graphics; }
    const EditorControls& Controls() const noexcept { return controls; }
    const EditorDisplayPoints& DisplayPoints() const noexcept { return displayPoints; }

private:
    // The caption rule: a changed text replaces the old one and marks it; nothing else does.
    static void SetCaption(ITextControl* caption, const char* text);
    void UpdateVoiceDisplay(int index);
    void UpdateEffectDisplay(int index);
    void UpdateOscillatorDisplay(int oscillator, int k);
    void UpdateEnvelopeDisplay(bool filter);
    void RefreshLfoSyncIndicators();
    void RenderDistortionPreview(int drawMode);
    void MarkCurveControls(int drawMode);

    GroxWenlo& plug;
    EditorTextStyles textStyles = EditorTextStyles::Make();
    EditorControls controls;       // pages and kept controls, owned by the window
    IGraphics* graphics = nullptr; // the attached editor, owned by the instrument's base
    EditorDisplayPoints displayPoints;
    // Envelopes set from the program block for their pictures and time captions only.
    Vorelan::AdsrEnvelope volumeEnvelopeDisplay{"Volume_Envelope"};
    Vorelan::AdsrEnvelope filterEnvelopeDisplay{"Filter Envelope"};
};
