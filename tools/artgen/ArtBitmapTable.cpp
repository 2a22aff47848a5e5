/*
 * Lists every editor bitmap the art generator draws, one ArtBitmap row each: id, file name, frame
 * count, whole-strip size, kind, label and accent colour, plus a text cell height for the six
 * scope buttons. Named accent constants group rows by synth section, and the scope buttons reuse
 * the trace colours so that each button matches its trace. ArtBitmapTable builds the rows once
 * into a function-local static vector and returns a reference to it, so every caller shares one
 * table without rebuilding it.
 */
#include "tools/artgen/ArtBitmapTable.h"

namespace {

// Accent colours by section.
constexpr uint32_t kOrange = 0xFF9A3C;
// Volume side: the volume envelope display 2014 and the volume ADSR knob 3001 pair with kOrange on
// the filter side (2007, 3000). Play, reset, the about tab, the info display and the LED also use
// it.
constexpr uint32_t kGreen = 0x6CE07A;
// Bass layer knob, the filter, FM and solo buttons, and the ModFx knobs 3027 to 3030.
constexpr uint32_t kViolet = 0xB58CFF;
// Click knob 3003 and the LFO group: link button 1017 and LFO knobs 3035 and 3036.
constexpr uint32_t kYellow = 0xFFD35A;
// Distortion, limiter and saturation rows, the bypass, interp, invert and mode buttons, and the
// about page logo 10004.
constexpr uint32_t kRed = 0xFF5A4E;
// Only the dry/wet knob 3006 and the two unison knobs 3049 and 3051.
constexpr uint32_t kTeal = 0x4FD6C8;
// EQ knobs and frequency display, the tempo delay knob, and the preset controls: load, save, undo
// and the preset display 2012.
constexpr uint32_t kBlue = 0x5AA8FF;
// kCyan, kMagenta and kLime tell the three oscillator wave displays 2008, 2009 and 2010 apart.
// kLime has no other row, while kCyan also colours the scope group, the oscillator knobs and the
// arrow switches.
constexpr uint32_t kCyan = 0x58D8FF;
// Pitch rows: pitch envelope display 2011, bend range knob 3044 and pitch knob 3045.
constexpr uint32_t kPink = 0xFF7AC0;
constexpr uint32_t kMagenta = 0xE46CFF;
constexpr uint32_t kLime = 0xB8F060;
// Neutral accent for the background, panels, info and team text, the format badges, the slider
// handle, the pan knob 3043 and the 50-pixel volume knob 3052.
constexpr uint32_t kWhite = 0xE8ECF2;

// The oscilloscope's trace buttons wear their traces' colours (IVlWaveDrawer::TraceColour) and
// one text size for all six.
constexpr uint32_t kLfo1Trace = 0x0064FF;
// Each trace colour is used by exactly one row: LFO 1 to 3 by 1014 to 1016, the volume and filter
// envelopes by 1034 and 1005, and output by 1022.
constexpr uint32_t kLfo2Trace = 0x00DCFF;
constexpr uint32_t kLfo3Trace = 0x00FF64;
constexpr uint32_t kVolumeEnvTrace = 0x7F7F7F;
constexpr uint32_t kFilterEnvTrace = 0x7F7FFF;
constexpr uint32_t kOutputTrace = 0xFFFAFA;
// Set as textCell on those six rows only. Every other row leaves it at 0, so its text takes the
// largest size that fits.
constexpr int kScopeButtonCell = 11; // pixels: "FILT ENV", the longest, fits at this size

using K = ArtKind;

} // namespace

// Returns the shared table. The first call builds it, and C++ runs a function-local static's
// initialisation once even when several threads call at the same time.
const std::vector<ArtBitmap>& ArtBitmapTable()
{
    // Rows run in ascending id order with no id repeated. Width and height cover the whole strip:
    // a 128-frame 30-pixel knob is 128 × 30 = 3840 tall, a 3-state 40-pixel stepped knob 3 × 40 =
    // 120, and a two-frame 48 × 40 button stacks two 20-pixel frames. Displays have one frame, so
    // their height is the frame's. Multi-frame buttons carry one "|" part per frame: 1010 has 3
    // frames and the labels LINE, HOLLOW and FILLED.
    static const std::vector<ArtBitmap> table = {
        {1000, "buttons/arrow_left_48x40.png", 2, 48, 40, K::kButton, "<", kGreen},
        {1001, "buttons/arrow_right_48x40.png", 2, 48, 40, K::kButton, ">", kOrange},
        {1002, "buttons/bypass_fx_button_84x60.png", 2, 84, 60, K::kButton, "BYPASS FX", kRed},
        {1004, "buttons/filter_button_48x40.png", 2, 48, 40, K::kButton, "FILTER", kViolet},
        {1005, "buttons/filter_env_on_off.png", 2, 64, 50, K::kButton, "FILT ENV", kFilterEnvTrace,
         kScopeButtonCell},
        {1008, "buttons/fm_button_48x40.png", 2, 48, 40, K::kButton, "FM", kViolet},
        {1009, "buttons/freeze_scope_button.png", 2, 84, 70, K::kButton, "FREEZE", kCyan},
        {1010, "buttons/hollow_half_filled_scope_button.png", 3, 64, 75, K::kButton,
         "LINE|HOLLOW|FILLED", kCyan},
        {1012, "buttons/interp_mode_button.png", 2, 48, 40, K::kButton, "INTERP", kRed},
        {1013, "buttons/invert_button_48x40.png", 2, 48, 40, K::kButton, "INVERT", kRed},
        {1014, "buttons/lfo1_on_off.png", 2, 64, 50, K::kButton, "LFO 1", kLfo1Trace,
         kScopeButtonCell},
        {1015, "buttons/lfo2_on_off.png", 2, 64, 50, K::kButton, "LFO 2", kLfo2Trace,
         kScopeButtonCell},
        {1016, "buttons/lfo3_on_off.png", 2, 64, 50, K::kButton, "LFO 3", kLfo3Trace,
         kScopeButtonCell},
        {1017, "buttons/lfo_link_button.png", 2, 60, 40, K::kButton, "LINK", kYellow},
        {1018, "buttons/limiter_mode_button.png", 2, 48, 40, K::kButton, "LIMIT", kRed},
        {1019, "buttons/load_on_off_48x40.png", 2, 48, 40, K::kButton, "LOAD", kBlue},
        {1021, "buttons/mode_button.png", 2, 48, 40, K::kButton, "MODE", kRed},
        {1022, "buttons/output_on_off.png", 2, 64, 50, K::kButton, "OUTPUT", kOutputTrace,
         kScopeButtonCell},
        {1023, "buttons/play_on_off_48x40.png", 2, 48, 40, K::kButton, "PLAY", kGreen},
        {1025, "buttons/signal_pos_neg_both_48x60.png", 3, 48, 60, K::kButton, "BOTH|POS|NEG",
         kRed},
        {1028, "buttons/reset_on_off_48x40.png", 2, 48, 40, K::kButton, "RESET", kGreen},
        {1029, "buttons/restore_on_off_48x40.png", 2, 48, 40, K::kButton, "UNDO", kBlue},
        {1030, "buttons/save_on_off_48x40.png", 2, 48, 40, K::kButton, "SAVE", kBlue},
        {1031, "buttons/solo_button_48x40.png", 2, 48, 40, K::kButton, "SOLO", kViolet},
        {1032, "buttons/sync_button_48x40.png", 2, 48, 40, K::kButton, "SYNC", kMagenta},
        {1034, "buttons/volume_env_on_off.png", 2, 64, 50, K::kButton, "VOL ENV", kVolumeEnvTrace,
         kScopeButtonCell},
        {2001, "displays/disto_curve_display_128x128.png", 1, 151, 151, K::kDisplay, "grid", kRed},
        {2002, "displays/disto_display_120x36.png", 1, 141, 60, K::kDisplay, "", kRed},
        {2003, "displays/disto_name_display_135x20.png", 1, 135, 20, K::kDisplay, "", kRed},
        {2005, "displays/eq_frequency_display.png", 1, 226, 20, K::kDisplay, "", kBlue},
        {2006, "displays/filter_type_display.png", 1, 62, 20, K::kDisplay, "", kOrange},
        {2007, "displays/filter_env_120x45.png", 1, 140, 65, K::kDisplay, "grid", kOrange},
        {2008, "displays/waveform_display_osc1.png", 1, 125, 60, K::kDisplay, "wave", kCyan},
        {2009, "displays/waveform_display_osc2.png", 1, 125, 60, K::kDisplay, "wave", kMagenta},
        {2010, "displays/waveform_display_osc3.png", 1, 125, 60, K::kDisplay, "wave", kLime},
        {2011, "displays/pitch_env_display_220x80.png", 1, 220, 72, K::kDisplay, "short", kPink},
        {2012, "displays/preset_display_185x20.png", 1, 185, 20, K::kDisplay, "", kBlue},
        {2013, "displays/info_display.png", 1, 810, 40, K::kDisplay, "", kGreen},
        {2014, "displays/volume_env_120x45.png", 1, 140, 65, K::kDisplay, "grid", kGreen},
        {2015, "displays/waveform_name_display.png", 1, 77, 20, K::kDisplay, "", kCyan},
        {2016, "displays/wave_display.png", 1, 1040, 360, K::kDisplay, "scope", kCyan},
        {2017, "displays/zoom_display.png", 1, 110, 30, K::kDisplay, "", kCyan},
        {3000, "knobs/VL_ADSR_Filter_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kOrange},
        {3001, "knobs/VL_ADSR_Volume_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kGreen},
        {3002, "knobs/VL_Bass-Layer_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kViolet},
        {3003, "knobs/VL_Click_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kYellow},
        {3004, "knobs/VL_Disto_BitCrash_30px.png", 128, 30, 3840, K::kKnob, "", kRed},
        {3005, "knobs/VL_Disto_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kRed},
        {3006, "knobs/VL_Dry_Wet_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kTeal},
        {3007, "knobs/VL_DumpExp_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kBlue},
        {3009, "knobs/VL_DynShaper_Type_3_states_40px.png", 3, 40, 120, K::kSteppedKnob, "", kRed},
        {3012, "knobs/VL_EQ_High_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kBlue},
        {3014, "knobs/VL_EQ_Low_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kBlue},
        {3016, "knobs/VL_EQ_Mid_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kBlue},
        {3018, "knobs/VL_Filter_InputDrive_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kOrange},
        {3019, "knobs/VL_Filter_Transition_Knob_30px.png", 3, 30, 90, K::kSteppedKnob, "", kOrange},
        {3020, "knobs/VL_Fm_Modulation_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kMagenta},
        {3022, "knobs/VL_Global_Tune_Knob_50px.png", 128, 50, 6400, K::kKnob, "", kCyan},
        {3026, "knobs/VL_Limiter_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kRed},
        {3027, "knobs/VL_ModFx_10_states_30px.png", 10, 30, 300, K::kSteppedKnob, "", kViolet},
        {3028, "knobs/VL_ModFx_Amt_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kViolet},
        {3029, "knobs/VL_ModFx_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kViolet},
        {3030, "knobs/VL_ModFx_Waveform_Knob_30px.png", 5, 30, 150, K::kSteppedKnob, "", kViolet},
        {3034, "knobs/VL_Filter_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kOrange},
        {3035, "knobs/VL_LFO_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kYellow},
        {3036, "knobs/VL_LFO_Sync_Knob_30px.png", 10, 30, 300, K::kSteppedKnob, "", kYellow},
        {3037, "knobs/VL_Osc_Pan_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kCyan},
        {3038, "knobs/VL_Osc_Pitch_Tune_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kCyan},
        {3039, "knobs/VL_Resonance_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kOrange},
        {3040, "knobs/VL_Osc_Saturation_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kRed},
        {3041, "knobs/VL_Osc_Pitch_Tune_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kCyan},
        {3042, "knobs/VL_Osc_Volume_Knob_30px.png", 128, 30, 3840, K::kKnob, "", kGreen},
        {3043, "knobs/VL_Pan_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kWhite},
        {3044, "knobs/VL_Pitch_Bend_Range_Knob_7_states_35px.png", 7, 35, 245, K::kSteppedKnob, "",
         kPink},
        {3045, "knobs/VL_Pitch_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kPink},
        {3046, "knobs/VL_Saturation_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kRed},
        {3048, "knobs/VL_TempoDelay_Knob_35px.png", 128, 35, 4480, K::kKnob, "", kBlue},
        {3049, "knobs/VL_Unison_Knob_2_states_40px.png", 2, 40, 80, K::kSteppedKnob, "", kTeal},
        {3051, "knobs/VL_Unison_Knob_40px.png", 128, 40, 5120, K::kKnob, "", kTeal},
        {3052, "knobs/VL_Volume_Knob_50px.png", 128, 50, 6400, K::kKnob, "", kWhite},
        {4000, "slider_background_104px_14px.png", 1, 104, 14, K::kSliderTrack, "", kOrange},
        {4001, "slider_background_82px_14px.png", 1, 82, 14, K::kSliderTrack, "", kOrange},
        {4002, "slider_handle_14px_14px.png", 1, 14, 14, K::kSliderHandle, "", kWhite},
        {5000, "buttons/disto_mode_button_3_states.png", 3, 48, 60, K::kButton, "MIX|DRIVE|FOLD",
         kRed},
        {5002, "switches/minus_25px.png", 2, 25, 50, K::kArrow, "-", kCyan},
        {5003, "switches/mode_on_off_48px_40px.png", 2, 48, 40, K::kButton, "TYPE", kOrange},
        {5005, "switches/Next_right_20px.png", 2, 20, 40, K::kArrow, ">", kCyan},
        {5008, "switches/plus_25px.png", 2, 25, 50, K::kArrow, "+", kCyan},
        {5009, "switches/Prev_left_20px.png", 2, 20, 40, K::kArrow, "<", kCyan},
        {10001, "bass_kick_design_tool_FREE.png", 1, 400, 40, K::kTitle, "BASS KICK DESIGN TOOL",
         kOrange},
        {10003, "free_version_info_txt.png", 1, 834, 149, K::kInfoText, "", kWhite},
        {10004, "Vorelan_logo_txt_740x450.png", 1, 740, 450, K::kLogo, "GROXWENLO", kRed},
        {10005, "VL_Team_Text.png", 1, 300, 51, K::kTeamText, "", kWhite},
        {10006, "VL_URL_icon.png", 1, 100, 100, K::kLinkIcon, "WEB", kCyan},
        {10007, "knobs/VL_Disto_Gate_30px.png", 128, 30, 3840, K::kKnob, "", kRed},
        {10008, "knobs/VL_Disto_SmpRate_30px.png", 128, 30, 3840, K::kKnob, "", kRed},
        {10009, "FB_URL_icon.png", 1, 100, 100, K::kLinkIcon, "DOCS", kBlue},
        {10010, "GroxWenlo_GUI_background_FREE.png", 1, 1220, 835, K::kBackground, "", kWhite},
        {10011, "Controls_Background_FREE.png", 1, 1140, 800, K::kPanels, "", kWhite},
        {10014, "buttons/tab_about_85x50.png", 2, 85, 50, K::kTab, "ABOUT", kGreen},
        {10015, "buttons/tab_scope_85x50.png", 2, 85, 50, K::kTab, "SCOPE", kCyan},
        {10016, "buttons/tab_synth_85x50.png", 2, 85, 50, K::kTab, "SYNTH", kOrange},
        {10017, "switches/VL_on_off_20px.png", 2, 20, 40, K::kLed, "", kGreen},
        {10018, "vst3_logo.png", 1, 100, 64, K::kBadge, "VST3|PLUG-IN", kWhite},
        {10019, "VST_Logo.png", 1, 125, 77, K::kBadge, "VST 2.4|PLUG-IN", kWhite},
        {10020, "x64.png", 1, 90, 30, K::kBadge, "x64", kWhite},
        {10100, "sa_app_icon.png", 1, 76, 72, K::kBadge, "GW|APP", kOrange},
    };
    // The reference stays valid for the rest of the program, since the vector is static and
    // nothing here changes it after construction.
    return table;
}
