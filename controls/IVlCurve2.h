#pragma once

#include "platform/graphics/IControl.h"
#include "platform/graphics/IMenuModel.h"

#include <atomic>
#include <memory>
#include <vector>

class IVlInstrument;

// The drawable distortion curve, and the small signal preview beside it. It draws two arrays of
// the instrument (a primary and a secondary curve, one bright over the other dim, as the draw
// mode says) and keeps one column value per pixel column that the mouse paints (screen sense:
// -1 at the top edge, +1 at the bottom). The instrument reads the draw area's columns into both
// distortion stages (ApplyDrawnCurve) and writes them back (RefreshCurveDisplay). A right click
// opens the curve menu.
//
// Threads: mouse, menu and Paint on the GUI thread. The columns and the changed flag are atomics
// that the render reads (and clears) at the end of a block; the column storage never changes
// size. The instrument writes the drawn arrays under its instance lock and Paint copies them
// under the same lock.
class IVlCurve2 : public IControl {
public:
    // Curve menu rows; the row index counts the separator.
    enum MenuRow {
        kRestoreRow = 0,
        kSmoothRow = 1,
        kNoiseRow = 2,
        kZeroCrossingRow = 3,
        kLinearRow = 4,
        kImportRow = 6,
        kExportRow = 7,
    };

    // primary, secondary: count doubles each, owned by the instrument and living as long as the
    // control.
    IVlCurve2(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect, const double* primary,
              const double* secondary, int count);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;

    // The curve menu's rows: what each does to the curve (a curve operation code), -1 for the
    // file rows and the separator.
    static int OperationOfRow(int row) noexcept;
    // Opens the curve menu; the chosen row is acted on when it is chosen.
    void RunCurveMenu();
    const IMenuModel& CurveMenu() const noexcept { return curveMenu; }

    // One value per pixel column. Thread: any.
    int Columns() const noexcept { return columnCount; }
    double Column(int c) const noexcept;
    void SetColumn(int c, double v) noexcept;

    // 0: primary bright, secondary dim; 1: the reverse. Thread: any.
    int DrawMode() const noexcept { return drawMode.load(std::memory_order_relaxed); }
    void SetDrawMode(int mode) noexcept { drawMode.store(mode, std::memory_order_relaxed); }

    // True once after a mouse edit; whoever hands the columns to the curves takes it.
    // Thread: any.
    bool TakeCurveChanged() noexcept { return curveChanged.exchange(false); }
    bool IsCurveChanged() const noexcept { return curveChanged.load(); }

    // Marked dirty together with this control (the preview beside the draw area).
    void SetLinkedControl(IControl* control) noexcept { linked = control; }
    // A display that is not drawable (the signal preview) only opens the menu: its own columns
    // reach no curve, and a click there must not resample the stored curve.
    void SetDrawable(bool canDraw) noexcept { drawable = canDraw; }

private:
    void TakeCurveMenuChoice(int row);
    // Column and value of a pointer position; the value is held to [-1, 1].
    int ColumnAt(int x) const noexcept { return x - rect.L; }
    double ValueAt(int y) const noexcept;
    void MarkEdited();
    void BuildCurveMenu();

    IVlInstrument* instrument; // not owned
    const double* primary;     // not owned
    const double* secondary;   // not owned
    int count;                 // points of each array
    double scale;              // pixels per unit value
    double centre;             // y of value 0 from the top edge
    int columnCount;
    std::unique_ptr<std::atomic<double>[]> columns;
    std::atomic<int> drawMode{0};
    std::atomic<bool> curveChanged{false};
    IMenuModel curveMenu;
    IControl* linked = nullptr;
    bool drawable = true;
    std::vector<double> paintedPrimary; // Paint's copies of the arrays
    std::vector<double> paintedSecondary;
};
