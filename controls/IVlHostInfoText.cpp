#include "controls/IVlHostInfoText.h"

#include "controls/NumberField.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

IVlHostInfoText::IVlHostInfoText(IPlugBase* plug, const IRECT& rect, const ITextStyle& style)
    : ITextControl(plug, rect, style)
{
}

std::string IVlHostInfoText::Format(double sampleRate, double tempo, int blockSize)
{
    return "HOST SAMPLE RATE: " + NumberField(sampleRate, 7, 2) +
           " Hz    TEMPO: " + NumberField(tempo, 7, 3) +
           " BPM    BLOCKSIZE: " + std::to_string(blockSize) + " samples";
}

void IVlHostInfoText::UpdateText(double sampleRate, double tempo, int blockSize)
{
    SetTextFromPlug(Format(sampleRate, tempo, blockSize));
}

bool IVlHostInfoText::Paint(IGraphics& graphics)
{
    if (plug == nullptr)
        return false;
    UpdateText(plug->GetSampleRate(), plug->HostTempo(), plug->GetBlockSize());
    return ITextControl::Paint(graphics);
}
