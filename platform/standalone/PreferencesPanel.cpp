/*
 * Draws the preferences panel and turns clicks into setting changes. Choices rebuilds each row's
 * list from the standalone's current settings and devices on every call; both the popups and the
 * painted values use it. Choose maps a picked index back through that same list into a copy of the
 * settings, then hands the copy to ApplyDeviceSettings. A popup answers later through a callback,
 * so its menu model is shared with the callback to outlive the click handler.
 */
#include "platform/standalone/PreferencesPanel.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMenuModel.h"
#include "platform/standalone/AudioDeviceChoice.h"
#include "platform/standalone/IPlugStandalone.h"
#include "platform/standalone/StandaloneAudio.h"
#include "platform/standalone/StandaloneMenuBar.h"

#include <algorithm>
#include <memory>

namespace {

// The array is indexed by Row, so its order must match the enum.
constexpr const char* kRowNames[PreferencesPanel::kRowCount] = {
    "Audio system", "Output device", "Sample rate", "Buffer size", "MIDI input", "MIDI channel"};
// These rates are offered when no output device matches the saved name, or when the matched device
// lists no rates.
constexpr unsigned kCommonRates[] = {44100, 48000, 88200, 96000}; // Hz, when a device lists none
constexpr const char* kAllChannels = "all";

const ITextStyle kTitleText(17, IArgbColour(255, 235, 235, 240), "Arial", ITextStyle::kWeightBold,
                            ITextStyle::kAlignNear);
const ITextStyle kLabelText(14, IArgbColour(255, 190, 195, 205), "Arial", ITextStyle::kWeightNormal,
                            ITextStyle::kAlignNear);
const ITextStyle kValueText(14, IArgbColour(255, 240, 240, 240), "Arial", ITextStyle::kWeightNormal,
                            ITextStyle::kAlignNear);
const ITextStyle kStatusText(13, IArgbColour(255, 240, 170, 60), "Arial", ITextStyle::kWeightNormal,
                             ITextStyle::kAlignNear);
const ITextStyle kButtonText(14, IArgbColour(255, 240, 240, 240), "Arial", ITextStyle::kWeightBold,
                             ITextStyle::kAlignCenter);

constexpr IArgbColour kPanel(255, 28, 31, 38);
constexpr IArgbColour kBorder(255, 200, 140, 60);
constexpr IArgbColour kBox(255, 48, 52, 62);
constexpr IArgbColour kButton(255, 70, 76, 90);

// Returns the position of an exact, case-sensitive match, or -1. Choices treats -1 as "no current
// choice".
int IndexOf(const std::vector<std::string>& list, const std::string& text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Draws a one-pixel border inside r as four filled strips. For example, r from x 10 to 20 gets a
// left strip from 10 to 11 and a right strip from 19 to 20.
void Frame(IGraphics& graphics, const IRECT& r, const IArgbColour& colour)
{
    graphics.FillRectangle(colour, IRECT(r.L, r.T, r.R, r.T + 1));
    graphics.FillRectangle(colour, IRECT(r.L, r.B - 1, r.R, r.B));
    graphics.FillRectangle(colour, IRECT(r.L, r.T, r.L + 1, r.B));
    graphics.FillRectangle(colour, IRECT(r.R - 1, r.T, r.R, r.B));
}

} // namespace

PreferencesPanel::PreferencesPanel(IPlugBase* plug, IPlugStandalone& standalone)
    : IControl(plug, kPanelRect), standalone(standalone)
{
    // The panel starts hidden; only Show makes it visible.
    SetHidden(true);
}

void PreferencesPanel::Show()
{
    SetHidden(false);
    MarkDirty(false);
}

IRECT PreferencesPanel::ValueRect(int row)
{
    // Rows are kRowHeight apart, and each box is 6 pixels shorter to leave a gap. For example, row
    // 2 starts at 268 + 2*32 = 332, ends at 358, and spans x 490 to 870.
    const int top = kRowTop + row * kRowHeight;
    return {kPanelRect.L + 160, top, kPanelRect.R - 20, top + kRowHeight - 6};
}

std::vector<std::string> PreferencesPanel::Choices(int row, int& current) const
{
    const DeviceSettings& settings = standalone.Settings();
    std::vector<std::string> choices;
    current = -1;
    switch (row) {
    // Drivers are listed by index, so the list position equals the stored driver number.
    case kAudioSystem:
        for (uint16_t driver = 0; driver < DeviceSettings::kDriverCount; ++driver)
            choices.push_back(StandaloneAudio::DriverName(driver));
        current = settings.driver;
        break;
    case kOutputDevice:
        // The default-device name is always entry 0. After it come only devices that have output
        // channels.
        choices.emplace_back(DeviceSettings::kDefaultDevice);
        for (const AudioDeviceInfo& device : standalone.AudioDevices())
            if (device.outputChannels > 0)
                choices.push_back(device.name);
        // Gives -1 when the saved device is not present; Paint then shows the saved name anyway.
        current = IndexOf(choices, settings.audioOutputDevice);
        break;
    case kSampleRate: {
        // Rates come from whichever device the saved output name resolves to, so changing the
        // output device changes this row's list.
        const int device =
            AudioDeviceChoice::OutputDevice(settings.audioOutputDevice, standalone.AudioDevices());
        std::vector<unsigned> rates;
        if (device >= 0)
            rates = standalone.AudioDevices()[static_cast<size_t>(device)].sampleRates;
        if (rates.empty())
            rates.assign(std::begin(kCommonRates), std::end(kCommonRates));
        for (const unsigned rate : rates)
            choices.push_back(std::to_string(rate));
        // Matching is done on text: a saved rate that the device does not list gives -1.
        current = IndexOf(choices, settings.sampleRate);
        break;
    }
    case kBufferSize:
        for (const unsigned frames : AudioDeviceChoice::kBlockSizes)
            choices.push_back(std::to_string(frames));
        current = IndexOf(choices, settings.ioVectorSize);
        break;
    case kMidiInput:
        choices.emplace_back(DeviceSettings::kMidiOff);
        for (const std::string& port : standalone.MidiInputPorts())
            choices.push_back(port);
        // Any saved value that IsNoMidiPort accepts checks the off entry, however it is spelled.
        current = DeviceSettings::IsNoMidiPort(settings.midiInputDevice)
                      ? 0
                      : IndexOf(choices, settings.midiInputDevice);
        break;
    case kMidiChannel:
        choices.emplace_back(kAllChannels);
        for (int channel = 1; channel <= 16; ++channel)
            choices.push_back(std::to_string(channel));
        // List position equals channel number: 0 is "all" and 1 to 16 are the channels. A stored
        // value above 16 leaves nothing checked.
        current = settings.midiInputChannel <= 16 ? settings.midiInputChannel : -1;
        break;
    default:
        break;
    }
    return choices;
}

void PreferencesPanel::Choose(int row, int choice)
{
    int current = -1;
    const std::vector<std::string> choices = Choices(row, current);
    // The list is rebuilt here, so the picked index is checked against the devices present now. An
    // index out of range is ignored.
    if (choice < 0 || choice >= static_cast<int>(choices.size()))
        return;
    const std::string& text = choices[static_cast<size_t>(choice)];
    // A copy of the settings is changed, and the whole set is applied in one call.
    DeviceSettings chosen = standalone.Settings();
    switch (row) {
    case kAudioSystem:
        // Driver and MIDI channel store the index itself, which matches how Choices built those
        // rows. The other rows store the chosen text.
        chosen.driver = static_cast<uint16_t>(choice);
        break;
    case kOutputDevice:
        chosen.audioOutputDevice = text;
        break;
    case kSampleRate:
        chosen.sampleRate = text;
        break;
    case kBufferSize:
        chosen.ioVectorSize = text;
        break;
    case kMidiInput:
        chosen.midiInputDevice = text;
        break;
    case kMidiChannel:
        chosen.midiInputChannel = static_cast<uint16_t>(choice);
        break;
    default:
        return;
    }
    standalone.ApplyDeviceSettings(chosen);
    MarkDirty(false);
}

void PreferencesPanel::HandleMouseDown(int x, int y, const IMouseMod& /*mod*/)
{
    // A click on Close only hides the panel; nothing is applied.
    if (kCloseRect.Contains(x, y)) {
        SetHidden(true);
        return;
    }
    for (int row = 0; row < kRowCount; ++row) {
        const IRECT box = ValueRect(row);
        // Without graphics no popup can be shown, so a click on a box does nothing.
        if (!box.Contains(x, y) || graphics == nullptr)
            continue;
        // A keyboard plugged in (or a MIDI program started) since the last look is offered.
        if (row == kMidiInput)
            standalone.ProbeMidiPorts();
        int current = -1;
        const std::vector<std::string> choices = Choices(row, current);
        // Answered later, from the program's loop; the model lives in the completion.
        auto menu = std::make_shared<IMenuModel>();
        for (const std::string& choice : choices)
            menu->AddItem(choice);
        if (current >= 0)
            menu->CheckItem(current, true);
        // Nothing is applied when the popup reports no model.
        graphics->ShowPopupMenu(*menu, box, [this, row, menu](IMenuModel* chosen) {
            if (chosen != nullptr)
                Choose(row, chosen->GetChosenItemIdx());
        });
        // Only the first row whose box contains the point opens a popup.
        return;
    }
}

bool PreferencesPanel::Paint(IGraphics& graphics)
{
    graphics.FillRectangle(kPanel, rect);
    Frame(graphics, rect, kBorder);
    graphics.DrawTextInRect(kTitleText, "Preferences",
                            IRECT(rect.L + 20, rect.T + 14, rect.R - 20, rect.T + 34));
    for (int row = 0; row < kRowCount; ++row) {
        const IRECT box = ValueRect(row);
        graphics.DrawTextInRect(kLabelText, kRowNames[row],
                                IRECT(rect.L + 20, box.T + 6, box.L - 10, box.B));
        int current = -1;
        const std::vector<std::string> choices = Choices(row, current);
        // The painted text is the checked choice, or empty when nothing is checked.
        std::string value = current >= 0 ? choices[static_cast<size_t>(current)] : "";
        // Rate and buffer size show the saved text with a unit even when it is not among the
        // choices. An output device that is not present shows its saved name.
        if (row == kSampleRate)
            value = standalone.Settings().sampleRate + " Hz";
        else if (row == kBufferSize)
            value = standalone.Settings().ioVectorSize + " frames";
        else if (row == kOutputDevice && current < 0)
            value = standalone.Settings().audioOutputDevice;
        graphics.FillRectangle(kBox, box);
        Frame(graphics, box, kButton);
        graphics.DrawTextInRect(kValueText, value, IRECT(box.L + 8, box.T + 6, box.R - 8, box.B));
    }
    // The two status lines start 6 pixels below the last row. FitText cuts each one to the panel
    // width minus the 20-pixel margins on both sides.
    const int statusTop = kRowTop + kRowCount * kRowHeight + 6;
    const int width = rect.W() - 40;
    graphics.DrawTextInRect(
        kStatusText,
        StandaloneMenuBar::FitText(graphics, kStatusText, standalone.AudioStatus(), width),
        IRECT(rect.L + 20, statusTop, rect.R - 20, statusTop + 18));
    graphics.DrawTextInRect(
        kStatusText,
        StandaloneMenuBar::FitText(graphics, kStatusText, standalone.MidiStatus(), width),
        IRECT(rect.L + 20, statusTop + 20, rect.R - 20, statusTop + 38));
    graphics.FillRectangle(kButton, kCloseRect);
    graphics.DrawTextInRect(kButtonText, "Close",
                            IRECT(kCloseRect.L, kCloseRect.T + 6, kCloseRect.R, kCloseRect.B));
    return true;
}
