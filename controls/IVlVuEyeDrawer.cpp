/*
 * Paints one eye as a triangle whose red brightness follows the instrument's level follower for
 * that side. The left eye fills the lower-left triangle of the rectangle and the right eye the
 * lower-right one. Each is filled with an opaque colour whose red byte is the level scaled to
 * 0..255. While processing is off and page 2 is current, each idle tick decays the follower and
 * redraws.
 */
#include "controls/IVlVuEyeDrawer.h"

#include "controls/IVlInstrument.h"
#include "platform/graphics/IGraphics.h"
#include "platform/lice/LiceDraw.h"

#include <algorithm>
#include <cmath>

IVlVuEyeDrawer::IVlVuEyeDrawer(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                               bool left)
    : IControl(plug, rect), instrument(instrument), left(left)
{
}

uint32_t IVlVuEyeDrawer::ColourForLevel(double level) noexcept
{
    // Example: level -0.5 gives 127.5, red 127, colour 0xFF7F0000. Levels above 1 stop at 255, and
    // a NaN or infinite level gives red 0.
    const double scaled = std::fabs(level) * 255.0;
    // Limited so that no level can reach into the alpha byte.
    const int red = std::isfinite(scaled) ? static_cast<int>(std::min(scaled, 255.0)) : 0;
    return 0xFF000000u + static_cast<uint32_t>(red) * 65536u;
}

bool IVlVuEyeDrawer::Paint(IGraphics& graphics)
{
    // Without an instrument the eye is painted black at level 0.
    const double level = instrument != nullptr ? instrument->FollowerLevel(left) : 0.0;
    const IBlend b = GetEffectiveBlend();
    LiceBitmap& bitmap = graphics.GetDrawBitmap();
    const IRECT& r = rect;
    if (left)
        FillTriangleOnBitmap(bitmap, r.L, r.T, r.L, r.B, r.R, r.B, ColourForLevel(level), b.weight,
                             b.LiceMode());
    else
        FillTriangleOnBitmap(bitmap, r.L, r.B, r.R, r.B, r.R, r.T, ColourForLevel(level), b.weight,
                             b.LiceMode());
    return true;
}

void IVlVuEyeDrawer::IdleTick()
{
    // While audio is processing, or another page is shown, this tick leaves the follower alone and
    // does not redraw.
    if (instrument == nullptr || instrument->IsProcessingActive() || instrument->CurrentPage() != 2)
        return;
    instrument->DecayFollowerIdle();
    MarkDirty(true);
}
