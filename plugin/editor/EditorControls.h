#pragma once

#include <vector>

class IControl;
class ITextControl;
class IKnobMultiControl;
class IVlTabButton;
class IVlHostInfoText;
class IVlMaxLevelText;
class IVlVuEyeDrawer;
class IVlPlayButton;
class IVlFileSelector;
class IVlUrlButton;
class IVlCurve;
class IVlCurve2;
class IVlWaveDrawer;

// The editor's three pages (indices into the window's control list, in the order the controls
// were added) and the controls the instrument updates later. Every pointer is owned by the
// window; null until the editor is built.
struct EditorControls {
    static constexpr int kSynthPage = 0;
    static constexpr int kScopePage = 1;
    static constexpr int kAboutPage = 2;

    std::vector<int> pages[3]; // synth, scope, about

    IVlTabButton* tabs[3] = {};          // synth, scope, about
    ITextControl* oscNumber[3] = {};     // "01" .. "03"
    ITextControl* filterBalance[4] = {}; // oscillators 1-3, then the filter unit
    ITextControl* filterCutoffText = nullptr;
    ITextControl* filterTransitionText = nullptr;
    IControl* filterUnitMenus[2] = {}; // the filter unit's two type boxes
    IControl* oscFilterMenus[6] = {};  // left and right type box of each oscillator
    ITextControl* unisonVoices = nullptr;
    ITextControl* volumeEnvelopeTexts[5] = {}; // attack, decay, release, velocity, amount
    ITextControl* filterEnvelopeTexts[5] = {}; // the same
    ITextControl* interpolationText = nullptr;
    ITextControl* shapeText = nullptr;
    ITextControl* shaperModeText = nullptr;
    ITextControl* bitCrushText = nullptr;
    ITextControl* sampleRateText = nullptr;
    ITextControl* gateText = nullptr;
    ITextControl* ringFormText = nullptr;
    ITextControl* equalizerTexts[4] = {}; // bass, mid, high, sweep frequency
    ITextControl* noteBaseText = nullptr;
    ITextControl* bendRangeText = nullptr;
    ITextControl* zoomText = nullptr;
    IVlHostInfoText* hostInfo = nullptr;
    IVlMaxLevelText* maxLevel = nullptr;
    // Pitch envelope, waveforms of oscillators 1-3, volume and filter envelopes.
    IVlCurve* curves[6] = {};
    IVlCurve2* curveEditor = nullptr;
    IVlCurve2* curvePreview = nullptr;
    IKnobMultiControl* lfoFrequencyKnobs[3] = {};
    IKnobMultiControl* phaserRateKnob = nullptr;
    IKnobMultiControl* limiterKnob = nullptr;
    IVlWaveDrawer* waveDrawer = nullptr;
    IControl* freezeButton = nullptr;
    IVlVuEyeDrawer* eyes[2] = {}; // left, right
    IVlPlayButton* playButton = nullptr;
    IVlFileSelector* programLoad = nullptr; // the program file buttons
    IVlFileSelector* programSave = nullptr;
    IVlUrlButton* aboutLinks[2] = {}; // the About page's WEB and DOCS buttons
};
