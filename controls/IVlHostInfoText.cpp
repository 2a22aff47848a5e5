/*
 * Paint shows either the pending notice, cut to fit the width, or the host line freshly formatted
 * from the plug. ShowNotice starts a notice and its tick count. IdleTick counts down, and when the
 * count reaches zero it clears the notice so the next paint brings the host line back.
 */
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
    if (!notice.empty())
        SetTextFromPlug(FitNotice(graphics));
    else if (plug != nullptr)
        UpdateText(plug->GetSampleRate(), plug->HostTempo(), plug->GetBlockSize());
    else
        return false;
    return ITextControl::Paint(graphics);
}

void IVlHostInfoText::IdleTick()
{
    // Only a running count is decremented, so the notice is cleared exactly once, on the tick that
    // reaches zero.
    if (noticeTicksLeft > 0 && --noticeTicksLeft == 0) {
        notice.clear();
        MarkDirty(false);
    }
}

std::string IVlHostInfoText::FitNotice(const IGraphics& graphics) const
{
    const ITextStyle style = GetTextStyle();
    if (graphics.MeasureText(style, notice) <= rect.W())
        return notice;
    // Cut on a character boundary so that it stays inside the line.
    std::string body = notice;
    // Each round removes bytes from the end so that the cut never ends inside a UTF-8 sequence. It
    // stops once the text plus "..." fits; a notice too wide to fit at all ends as "..." alone.
    while (!body.empty()) {
        body.pop_back();
        while (!body.empty() && (static_cast<unsigned char>(body.back()) & 0xC0) == 0x80)
            body.pop_back();
        if (!body.empty() && (static_cast<unsigned char>(body.back()) & 0xC0) == 0xC0)
            body.pop_back();
        if (graphics.MeasureText(style, body + "...") <= rect.W())
            break;
    }
    return body + "...";
}

void IVlHostInfoText::ShowNotice(const std::string& text)
{
    notice = text;
    // An empty text leaves the shown text alone; with the notice cleared, the next paint writes
    // the host line.
    if (!text.empty())
        SetTextFromPlug(text);
    noticeTicksLeft = text.empty() ? 0 : kNoticeTicks;
    MarkDirty(false);
}
