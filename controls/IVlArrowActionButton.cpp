/*
 * Copies the five stages of one envelope (attack, decay, sustain, release, duration) into the
 * other when clicked. Every target program value is stored before any parameter change is sent.
 * For example, volume to filter copies ids 63..67 to 70..74, so sustain 65 lands on 72.
 */
#include "controls/IVlArrowActionButton.h"

#include "controls/IVlInstrument.h"
#include "platform/iplug/IPlugBase.h"

namespace {
constexpr int kVolumeFirstId = 63; // attack, decay, sustain, release, duration: 63..67
constexpr int kFilterFirstId = 70; // the same stages: 70..74
constexpr int kStages = 5;
} // namespace

IVlArrowActionButton::IVlArrowActionButton(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                                           const IBitmapRef& bitmap, EnvelopeCopy direction)
    : IContactControl(plug, x, y, -1, bitmap), instrument(instrument), direction(direction)
{
}

void IVlArrowActionButton::HandleMouseDown(int, int, const IMouseMod&)
{
    // The button shows as pressed and redraws even when the null checks below stop the copy.
    SetValue(1.0);
    MarkDirty(true);
    if (instrument == nullptr || plug == nullptr)
        return;
    const bool toFilter = direction == EnvelopeCopy::kVolumeToFilter;
    const int from = toFilter ? kVolumeFirstId : kFilterFirstId;
    const int to = toFilter ? kFilterFirstId : kVolumeFirstId;
    // Holds the copied values so the second loop sends exactly what the first one stored.
    double values[kStages];
    for (int i = 0; i < kStages; ++i) {
        values[i] = instrument->ProgramValue(from + i);
        instrument->StoreProgramValue(to + i, values[i]);
    }
    for (int i = 0; i < kStages; ++i)
        plug->SetParamFromGui(to + i, values[i]);
}
