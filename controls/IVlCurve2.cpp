#include "controls/IVlCurve2.h"

#include "controls/CurvePolyline.h"
#include "controls/IVlInstrument.h"
#include "engine/distortion/DistortionType.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

using Vorelan::CurveOperation;

namespace {

// Half the height with integer halving, as the editor's geometry counts it.
int HalfHeight(const IRECT& rect) noexcept
{
    return rect.H() / 2;
}

} // namespace

IVlCurve2::IVlCurve2(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                     const double* primary, const double* secondary, int count)
    : IControl(plug, rect), instrument(instrument), primary(primary), secondary(secondary),
      count(std::max(count, 0)), scale(HalfHeight(rect)), centre(HalfHeight(rect)),
      columnCount(std::max(rect.W(), 0)),
      columns(std::make_unique<std::atomic<double>[]>(static_cast<size_t>(columnCount))),
      paintedPrimary(static_cast<size_t>(this->count), 0.0),
      paintedSecondary(static_cast<size_t>(this->count), 0.0)
{
    // Untouched columns hold the rising identity curve (screen sense, so falling here).
    for (int i = 0; i < columnCount; ++i)
        columns[static_cast<size_t>(i)].store(1.0 - 2.0 * i / columnCount);
    BuildCurveMenu();
}

void IVlCurve2::BuildCurveMenu()
{
    curveMenu.AddItem("Restore Curve");
    curveMenu.AddItem("Smooth Curve");
    curveMenu.AddItem("Add Noise");
    curveMenu.AddItem("Smooth Zero-Crossing");
    curveMenu.AddItem("Reset (Restore Linear)");
    curveMenu.AddSeparator();
    curveMenu.AddItem("Import Curve from CSV");
    curveMenu.AddItem("Export Curve to CSV");
}

int IVlCurve2::OperationOfRow(int row) noexcept
{
    // Each row does what its label says.
    switch (row) {
    case kRestoreRow:
        return static_cast<int>(CurveOperation::ResetToType);
    case kSmoothRow:
        return static_cast<int>(CurveOperation::Smooth);
    case kNoiseRow:
        return static_cast<int>(CurveOperation::AddNoise);
    case kZeroCrossingRow:
        return static_cast<int>(CurveOperation::TaperCentre);
    case kLinearRow:
        return static_cast<int>(CurveOperation::Identity);
    default:
        return -1;
    }
}

double IVlCurve2::Column(int c) const noexcept
{
    if (c < 0 || c >= columnCount)
        return 0.0;
    return columns[static_cast<size_t>(c)].load(std::memory_order_relaxed);
}

void IVlCurve2::SetColumn(int c, double v) noexcept
{
    if (c < 0 || c >= columnCount || !std::isfinite(v))
        return;
    columns[static_cast<size_t>(c)].store(v, std::memory_order_relaxed);
}

double IVlCurve2::ValueAt(int y) const noexcept
{
    const int h = rect.H();
    if (h <= 0)
        return 0.0;
    const double v = (static_cast<double>(y - rect.T) / h - 0.5) * 2.0;
    // A drag far above or below draws on the edge.
    return std::clamp(v, -1.0, 1.0);
}

void IVlCurve2::MarkEdited()
{
    curveChanged.store(true);
    MarkDirty(true);
    if (linked != nullptr)
        linked->MarkDirty(true);
}

void IVlCurve2::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    if (mod.R) {
        RunCurveMenu();
        return;
    }
    if (!drawable)
        return;
    SetDrawMode(0);
    const int c = ColumnAt(x);
    if (mod.L && c >= 0 && c < columnCount)
        SetColumn(c, ValueAt(y));
    MarkEdited();
}

void IVlCurve2::HandleMouseDrag(int x, int y, int dX, int, const IMouseMod& mod)
{
    if (!drawable)
        return;
    const int c = ColumnAt(x);
    if (mod.L && c >= 0 && c < columnCount) {
        const double v = ValueAt(y);
        SetColumn(c, v);
        if (c - 1 >= 0)
            SetColumn(c - 1, 0.7 * v + 0.3 * Column(c - 1));
        if (c + 1 < columnCount)
            SetColumn(c + 1, 0.3 * Column(c + 1) + 0.7 * v);
        // A fast move fills the columns it jumped over, ahead of the pointer; the leftward fill
        // leaves column 0 alone.
        if (dX > 1) {
            const int last = std::min(dX, columnCount - 1 - c);
            for (int k = 1; k <= last; ++k)
                SetColumn(c + k, v);
        } else if (dX < -1) {
            const int last = std::min(-dX, c - 1);
            for (int k = 1; k <= last; ++k)
                SetColumn(c - k, v);
        }
    }
    MarkEdited();
}

void IVlCurve2::RunCurveMenu()
{
    if (graphics == nullptr)
        return;
    graphics->ShowPopupMenu(curveMenu, rect, [this](IMenuModel* chosen) {
        if (chosen != nullptr)
            TakeCurveMenuChoice(chosen->GetChosenItemIdx());
    });
}

void IVlCurve2::TakeCurveMenuChoice(int row)
{
    const int operation = OperationOfRow(row);
    if (operation >= 0 && instrument != nullptr) {
        // Posted to the render while a host processes; else applied now, display refreshed.
        instrument->RequestCurveOperation(operation);
        return;
    }
    if (instrument == nullptr)
        return;
    // The file dialog answers later, on this thread; the instance lock is taken only around the
    // curve.
    if (row == kImportRow)
        instrument->ImportCurveFile();
    else if (row == kExportRow)
        instrument->ExportCurveFile();
}

bool IVlCurve2::Paint(IGraphics& graphics)
{
    if (instrument != nullptr && !instrument->IsProcessingActive() && TakeCurveChanged())
        instrument->ApplyDrawnCurve();
    if (primary == nullptr || secondary == nullptr || count == 0)
        return false;
    {
        // The instrument rewrites the arrays under this lock from any thread.
        std::unique_lock<std::recursive_mutex> guard;
        if (plug != nullptr)
            guard = std::unique_lock(plug->GetInstanceLock());
        std::copy(primary, primary + count, paintedPrimary.begin());
        std::copy(secondary, secondary + count, paintedSecondary.begin());
    }
    const CurvePolyline line(rect, scale, centre);
    LiceBitmap& bitmap = graphics.GetDrawBitmap();
    const bool shaperView = DrawMode() == 1;
    const std::vector<double>& bright = shaperView ? paintedSecondary : paintedPrimary;
    const std::vector<double>& dim = shaperView ? paintedPrimary : paintedSecondary;
    // Drawn past the drawing layer: the redraw loop learns the extent here.
    drawnExtent =
        drawnExtent.Union(line.Draw(bitmap, dim.data(), count, CurvePolyline::Shade::kDim));
    drawnExtent =
        drawnExtent.Union(line.Draw(bitmap, bright.data(), count, CurvePolyline::Shade::kBright));
    return true;
}
