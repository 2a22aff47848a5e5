/*
 * Draws the oscilloscope in two stages. First come two translucent guide lines at the bands' zero
 * lines. Then each enabled trace is drawn from a copy of the scope ring, one screen column per
 * frame, oldest at the left. Paint takes that copy and the write count under the plug's instance
 * lock when there is a plug, and DrawTrace reads only the copy. Every trace segment goes through
 * VerticalLine, which clips to the paint clip so that translucent colours only touch repainted
 * pixels. The band geometry, meaning the scale and both zero lines, is fixed at construction from
 * the rect's height.
 */
#include "controls/IVlWaveDrawer.h"

#include "controls/IVlInstrument.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/lice/LiceDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// A quarter of the height with integer division: the band's scale.
int QuarterHeight(const IRECT& rect) noexcept
{
    // For example, a height of 60 or 61 gives 15.
    return rect.H() / 4;
}

float Coordinate(double v) noexcept
{
    // Truncates toward zero with no rounding, so 12.9 draws at row 12.
    return std::trunc(static_cast<float>(v));
}

double Clamped(double v) noexcept
{
    // NaN and infinities draw at the zero line. Other values are held to -1..1, which is plus or
    // minus scale pixels from it.
    return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
}

// A vertical line with both ends inclusive, kept inside clip (translucent colours must not
// blend twice over pixels that were not repainted beneath them).
void VerticalLine(LiceBitmap& bitmap, const IRECT& clip, double x, double y1, double y2,
                  uint32_t colour) noexcept
{
    const float column = Coordinate(x);
    // A column outside [clip.L, clip.R) draws nothing; the right edge is exclusive.
    if (column < static_cast<float>(clip.L) || column >= static_cast<float>(clip.R))
        return;
    // The ends may come in either order. They are sorted and then held to rows clip.T through
    // clip.B - 1.
    const float top =
        std::max(std::min(Coordinate(y1), Coordinate(y2)), static_cast<float>(clip.T));
    const float bottom =
        std::min(std::max(Coordinate(y1), Coordinate(y2)), static_cast<float>(clip.B - 1));
    // A segment lying wholly above or below the clip draws nothing.
    if (top > bottom)
        return;
    DrawLineOnBitmap(bitmap, column, top, column, bottom, colour, 1.0f, kLiceBlitUseAlpha, false);
}

} // namespace

// With height H, scale is H/4 in integer division, the upper zero line sits at scale and the lower
// at 3 × scale; for example, H = 100 gives 25, 25 and 75. painted is sized to the ring here, so
// copying into it in Paint never allocates.
IVlWaveDrawer::IVlWaveDrawer(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                             const ScopeRing* ring)
    : IControl(plug, rect), scale(QuarterHeight(rect)), upperCentre(scale),
      lowerCentre(3.0 * scale), instrument(instrument), ring(ring), painted(ScopeRing::kSize)
{
}

bool IVlWaveDrawer::TraceOn(int kind) const noexcept
{
    switch (kind) {
    case kLfo1:
        return lfo1;
    case kLfo2:
        return lfo2;
    case kLfo3:
        return lfo3;
    case kVolumeEnvelope:
        return volumeEnvelope;
    case kFilterEnvelope:
        return filterEnvelope;
    case kOutput:
        return output;
    default:
        return false;
    }
}

void IVlWaveDrawer::SetTrace(int kind, bool on) noexcept
{
    switch (kind) {
    case kLfo1:
        lfo1 = on;
        break;
    case kLfo2:
        lfo2 = on;
        break;
    case kLfo3:
        lfo3 = on;
        break;
    case kVolumeEnvelope:
        volumeEnvelope = on;
        break;
    case kFilterEnvelope:
        filterEnvelope = on;
        break;
    case kOutput:
        output = on;
        break;
    default:
        break;
    }
}

// The output and any unknown kind share the near-white colour.
uint32_t IVlWaveDrawer::TraceColour(int kind) noexcept
{
    switch (kind) {
    case kLfo1:
        return LiceRgba(0, 100, 255, 255);
    case kLfo2:
        return LiceRgba(0, 220, 255, 255);
    case kLfo3:
        return LiceRgba(0, 255, 100, 255);
    case kVolumeEnvelope:
        return LiceRgba(127, 127, 127, 255);
    case kFilterEnvelope:
        return LiceRgba(127, 127, 255, 255);
    default:
        return LiceRgba(255, 250, 250, 255);
    }
}

uint32_t IVlWaveDrawer::HollowColour(int kind) noexcept
{
    switch (kind) {
    case kLfo1:
        return LiceRgba(0, 50, 127, 255);
    case kLfo2:
        return LiceRgba(0, 100, 127, 255);
    case kLfo3:
        return LiceRgba(0, 127, 50, 255);
    case kVolumeEnvelope:
        return LiceRgba(32, 32, 32, 255);
    case kFilterEnvelope:
        return LiceRgba(40, 0, 224, 255);
    default:
        return LiceRgba(127, 127, 127, 255);
    }
}

// A positive step zooms in, and the step's magnitude is passed as the amount.
void IVlWaveDrawer::HandleWheel(int, int, const IMouseMod&, int steps)
{
    if (instrument != nullptr && steps != 0)
        instrument->ZoomScope(steps > 0, std::abs(steps));
}

bool IVlWaveDrawer::Paint(IGraphics& graphics)
{
    LiceBitmap& bitmap = graphics.GetDrawBitmap();
    // Drawn past the drawing layer: lines end on the right edge column and the bottom row.
    drawnExtent = drawnExtent.Union(IRECT(rect.L, rect.T, rect.R + 1, rect.B + 1));
    const IRECT& clip = graphics.GetClipRECT();
    // The guides span the rect narrowed to the clip; r is the last column inside both.
    const auto l = static_cast<float>(std::max(rect.L, clip.L));
    const auto r = static_cast<float>(std::min(rect.R, clip.R - 1));
    for (double centre : {upperCentre, lowerCentre}) {
        const float y = Coordinate(rect.T + centre);
        // A guide row outside the clip, or an empty span, is skipped.
        if (l <= r && y >= static_cast<float>(clip.T) && y < static_cast<float>(clip.B))
            DrawLineOnBitmap(bitmap, l, y, r, y, kGuideColour, 0.5f, kLiceBlitUseAlpha, false);
    }
    // Without a ring only the guides draw.
    if (ring == nullptr)
        return true;
    uint16_t writeCount = 0;
    {
        // The render writes the ring under this lock; a copy keeps every column whole.
        std::unique_lock<std::recursive_mutex> guard;
        // Without a plug, the default-constructed lock owns nothing and the copy runs unguarded.
        if (plug != nullptr)
            guard = std::unique_lock(plug->GetInstanceLock());
        for (int i = 0; i < ScopeRing::kSize; ++i)
            painted[static_cast<size_t>(i)] = ring->Frame(i);
        // The count is read inside the same lock, so it matches the copied frames.
        writeCount = ring->WriteCount();
    }
    // A rect narrower than the ring shows fewer columns; a wider one leaves its right part without
    // traces.
    const int columns = std::min<int>(ScopeRing::kSize, rect.W());
    // Traces draw in kind order, so the output, which comes last, lies over the others.
    for (int kind = kLfo1; kind <= kOutput; ++kind)
        if (TraceOn(kind))
            DrawTrace(bitmap, clip, kind, columns, writeCount);
    return true;
}

void IVlWaveDrawer::DrawTrace(LiceBitmap& bitmap, const IRECT& clip, int kind, int columns,
                              uint16_t writeCount) const noexcept
{
    const double top = rect.T;
    const double zero[2] = {top + upperCentre, top + lowerCentre};
    // pen holds each band's last y, starting at the zero line, so that line and hollow segments
    // join one column to the next.
    double pen[2] = {zero[0], zero[1]};
    const uint32_t colour = TraceColour(kind);
    const uint32_t hollow = HollowColour(kind);
    // Column 0 is never drawn; from x = 1 on, each segment starts from the previous column's pen.
    for (int x = 1; x < columns; ++x) {
        // The slot at the write count is the next to be overwritten, so it is the oldest. For
        // example, a write count of 1500 puts slot 500 at x = 0 and slot 501 at x = 1.
        const ScopeFrame& frame = painted[static_cast<size_t>((x + writeCount) % ScopeRing::kSize)];
        double u[2] = {0.0, 0.0};
        switch (kind) {
        case kLfo1:
        case kLfo2:
        case kLfo3:
            // kind - kLfo1 maps kLfo1..kLfo3 to lfo[0..2].
            u[0] = u[1] = Clamped(frame.lfo[kind - kLfo1]);
            break;
        case kVolumeEnvelope:
            u[0] = u[1] = Clamped(frame.volumeEnvelope);
            break;
        case kFilterEnvelope:
            u[0] = u[1] = Clamped(frame.filterEnvelope);
            break;
        default:
            // The output puts the left channel in the upper band and the right channel in the
            // lower band.
            u[0] = Clamped(frame.left);
            u[1] = Clamped(frame.right);
            break;
        }
        const double column = rect.L + x;
        // Marked frames take the marker colour in line and filled modes; hollow mode's line keeps
        // the trace colour.
        const uint32_t shown = frame.marker ? kMarkerColour : colour;
        for (int band = 0; band < 2; ++band) {
            // Positive values rise: with scale 25, u = 0.5 puts y 12.5 pixels above the zero line.
            const double y = zero[band] - scale * u[band];
            if (drawMode == kFilled) {
                // The filled bar runs from the mirror point below zero up to y, symmetric about
                // the zero line.
                VerticalLine(bitmap, clip, column, zero[band] + scale * u[band], y, shown);
            } else if (drawMode == kHollow) {
                // Hollow mode draws the dark bar from zero to the value, then the line from the
                // last pen over it.
                VerticalLine(bitmap, clip, column, zero[band], y, hollow);
                VerticalLine(bitmap, clip, column, pen[band], y, colour);
            } else {
                VerticalLine(bitmap, clip, column, pen[band], y, shown);
            }
            pen[band] = y;
        }
    }
}
