#include "controls/IVlCurve.h"

#include "controls/CurvePolyline.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <mutex>

namespace {

// Half the height with integer halving, as the displays' geometry counts it.
int HalfHeight(const IRECT& rect) noexcept
{
    return rect.H() / 2;
}

} // namespace

IVlCurve::IVlCurve(IPlugBase* plug, const IRECT& rect, const double* data, int count)
    : IControl(plug, rect), data(data), count(std::max(count, 0)), scale(HalfHeight(rect) - 0.5),
      centre(HalfHeight(rect) - 0.5), painted(static_cast<size_t>(this->count), 0.0)
{
}

bool IVlCurve::Paint(IGraphics& graphics)
{
    if (data == nullptr || count == 0)
        return false;
    {
        // The instrument rewrites the array under this lock from any thread.
        std::unique_lock<std::recursive_mutex> guard;
        if (plug != nullptr)
            guard = std::unique_lock(plug->GetInstanceLock());
        std::copy(data, data + count, painted.begin());
    }
    // Drawn past the drawing layer: the redraw loop learns the extent here.
    drawnExtent = drawnExtent.Union(
        CurvePolyline(rect, scale, centre)
            .Draw(graphics.GetDrawBitmap(), painted.data(), count, CurvePolyline::Shade::kWhite));
    return true;
}
