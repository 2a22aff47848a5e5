#include "controls/IVlCurve.h"

#include "controls/CurvePolyline.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <mutex>

IVlCurve::IVlCurve(IPlugBase* plug, const IRECT& rect, const double* data, int count)
    : IControl(plug, rect), data(data), count(std::max(count, 0)), scale(rect.H() / 2 - 0.5),
      centre(rect.H() / 2 - 0.5), painted(static_cast<size_t>(this->count), 0.0)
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
    CurvePolyline(rect, scale, centre)
        .Draw(graphics.GetDrawBitmap(), painted.data(), count, CurvePolyline::Shade::kWhite);
    return true;
}
