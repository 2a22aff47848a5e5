/*
 * Keeps the editor's controls, paints them into one off-screen bitmap and routes mouse, wheel and
 * key input to them. Each Draw tick runs the plug's and controls' idle work, unions the draw
 * rectangles of dirty controls, repaints every visible control that reaches that area with drawing
 * clipped to it, then paints the in-window file dialog on top and returns the changed area. While
 * a control paints, `painting` points at it, so each drawing call records its ink in that
 * control's drawnExtent, which tells the next tick where a clean control draws. Text entry, popup
 * menus and file dialogs are requests that finish later through a stored callback, taken out of
 * its member before it is called; the base BeginPopupMenu and BeginFileDialog answer at once with
 * nothing chosen. Parameter gestures from presses and from wheel runs are kept paired, at most one
 * of each open.
 */
#include "platform/graphics/IGraphics.h"

#include "platform/graphics/IBitmapCache.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/lice/LiceDraw.h"
#include "platform/lice/LiceFont.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

// The process environment, handed to posix_spawnp so that the child inherits it.
extern char** environ;

namespace {

constexpr uint32_t kOpaqueBlack = 0xff000000u;

// Byte offset of character index (UTF-8) in text, or text.size() past the end.
size_t ByteOffset(const std::string& text, int index)
{
    // Each step passes one lead byte, then any continuation bytes (10xxxxxx). For "aéb" (bytes a,
    // C3, A9, b), index 2 gives 3; a zero or negative index gives 0.
    size_t i = 0;
    for (int n = 0; n < index && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) {
            ++i;
        }
    }
    return i;
}

int CharCount(const std::string& text)
{
    // Counts the bytes that are not continuation bytes, the same character boundaries ByteOffset
    // uses: "aéb" has 4 bytes and counts 3.
    int count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::string Utf8(uint32_t cp)
{
    // Encodes one code point by its range into 1 to 4 bytes. U+00E9 gives 0xC0|3 = C3, then
    // 0x80|0x29 = A9. Anything above 0x10FFFF gives an empty string; OnKeyDown drops surrogates
    // and out-of-range values before calling this.
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp <= 0x10ffff) {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

// Depth-first search from `from` through the submenus of its items; `seen` keeps a shared or
// cyclic submenu from being walked twice. A target equal to `from` is reached at once.
bool Reaches(IMenuModel* from, const IMenuModel* target)
{
    std::unordered_set<IMenuModel*> seen;
    std::vector<IMenuModel*> pending{from};
    while (!pending.empty()) {
        IMenuModel* menu = pending.back();
        pending.pop_back();
        if (menu == target) {
            return true;
        }
        if (!seen.insert(menu).second) {
            continue;
        }
        for (int i = 0; i < menu->GetNItems(); ++i) {
            if (IMenuModel* sub = menu->GetItem(i)->subMenu) {
                pending.push_back(sub);
            }
        }
    }
    return false;
}

} // namespace

// Size and tick rate are floored at 1, so a zero or negative request still gives a one-pixel
// surface and a positive rate; the clip starts as the whole surface.
IGraphics::IGraphics(IPlugBase* plugIn, int w, int h, int ticksPerSecond)
    : plug(plugIn), width(std::max(w, 1)), height(std::max(h, 1)), fps(std::max(ticksPerSecond, 1)),
      clip(0, 0, width, height)
{
}

IGraphics::~IGraphics()
{
    // Pending menu and file callbacks are dropped uncalled, so no completion runs against a
    // destroyed editor; children still running at this point are not waited for.
    AbandonRequests();
    ReapOpeners();
}

void IGraphics::ReapOpeners()
{
    // A pid leaves the list once waitpid returns nonzero, either the collected child or -1 on an
    // error; 0 means it still runs and is tried again on a later tick.
    std::erase_if(openers, [](pid_t child) {
        int status = 0;
        return waitpid(child, &status, WNOHANG) != 0;
    });
}

// ---- IPlugEditor ----------------------------------------------------------------------------

void IGraphics::SetControlsFromParam(int index, double value, bool normalized)
{
    // A plain value is normalized through its parameter record first; an index the plug does not
    // know leaves every control untouched. Several controls may share one parameter, and each gets
    // the value.
    if (!normalized) {
        const IParamRecord* param = plug != nullptr ? plug->GetParam(index) : nullptr;
        if (param == nullptr) {
            return;
        }
        value = param->ToNormalized(value);
    }
    for (const auto& control : controls) {
        if (control->ParamIdx() == index) {
            control->SetValueFromPlug(value);
        }
    }
}

void IGraphics::PrepareDrawBitmaps()
{
    // The whole window is cleared to opaque black and every control marked dirty, so the first
    // Draw paints everything.
    drawBitmap.Resize(width, height, kOpaqueBlack);
    drawBitmapReady = true;
    SetAllControlsDirty();
}

// ---- Bitmaps --------------------------------------------------------------------------------

IBitmapRef IGraphics::LoadResourceBitmap(int id, std::string_view fileName, int nFrames)
{
    // On failure the message goes to stderr and an empty reference comes back. The frame count is
    // clamped to 1..H: 60 frames asked of a 40-pixel-high image give 40.
    std::string error;
    std::shared_ptr<const LiceBitmap> image = IBitmapCache::Load(id, std::string(fileName), error);
    if (!image || image->Empty()) {
        std::fprintf(stderr, "graphics: %s\n", error.c_str());
        return {};
    }
    IBitmapRef ref;
    ref.image = std::move(image);
    ref.W = ref.image->Width();
    ref.H = ref.image->Height();
    ref.N = std::clamp(nFrames, 1, ref.H);
    return ref;
}

IBitmapRef IGraphics::LoadResourceBitmap(int id, int nFrames)
{
    return LoadResourceBitmap(id, std::string_view(), nFrames);
}

// ---- Controls -------------------------------------------------------------------------------

int IGraphics::AddControl(std::unique_ptr<IControl> control)
{
    // A null control is refused with -1. The returned index is the control's place in `controls`,
    // which is also its paint order: later controls draw above and are hit first.
    if (!control) {
        return -1;
    }
    control->graphics = this;
    controls.push_back(std::move(control));
    return NControls() - 1;
}

int IGraphics::AddControl(IControl* control)
{
    return AddControl(std::unique_ptr<IControl>(control));
}

int IGraphics::InsertControlFirst(std::unique_ptr<IControl> control)
{
    if (!control) {
        return -1;
    }
    control->graphics = this;
    controls.insert(controls.begin(), std::move(control));
    // Every existing control moves up one place, so the captured and hovered indices follow; -1
    // (none) stays -1. The new control paints first and is hit last.
    capturedIdx = capturedIdx >= 0 ? capturedIdx + 1 : -1;
    hoverIdx = hoverIdx >= 0 ? hoverIdx + 1 : -1;
    return 0;
}

IControl* IGraphics::GetControl(int index) const noexcept
{
    // Any out-of-range index, including the -1 meaning none, gives null, so callers may pass
    // capturedIdx or hoverIdx straight in.
    if (index < 0 || index >= NControls()) {
        return nullptr;
    }
    return controls[static_cast<size_t>(index)].get();
}

void IGraphics::SetAllControlsDirty()
{
    for (const auto& control : controls) {
        control->dirty.store(true);
    }
}

void IGraphics::UpdatePeers(const IControl& source, double value)
{
    // Every other control bound to the source's parameter follows it; the source itself is
    // skipped, as it already holds the value.
    for (const auto& control : controls) {
        if (control.get() != &source && control->ParamIdx() == source.ParamIdx()) {
            control->SetValueFromPlug(value);
        }
    }
}

// ---- The redraw loop ------------------------------------------------------------------------

IRECT IGraphics::Draw()
{
    if (!drawBitmapReady) {
        PrepareDrawBitmaps();
    }
    // hoverTicks counts ticks spent resting over one control; the tooltip is fetched only on the
    // tick it reaches the delay. Setting it to the delay elsewhere, as OnMouseDown does, keeps a
    // tooltip from appearing; a hidden control shows empty text.
    if (tooltipsEnabled && hoverIdx >= 0 && hoverTicks < kTooltipDelayTicks &&
        ++hoverTicks == kTooltipDelayTicks) {
        const IControl* hovered = GetControl(hoverIdx);
        shownTooltip = hovered != nullptr && !hovered->IsHidden() ? hovered->GetTooltip() : "";
    }
    if (!openers.empty()) {
        ReapOpeners();
    }
    // A dialog finished by input or by the back-end since the last tick reaches its caller now,
    // before dirt is collected, so the controls it uncovered repaint this tick.
    SettleFileDialog();
    // Each wheel step zeroes wheelQuietTicks; once WheelGestureTicks ticks pass without one, the
    // wheel gesture ends.
    if (wheelGestureParam >= 0 && ++wheelQuietTicks >= WheelGestureTicks()) {
        EndWheelGesture();
    }
    // What changed since the last tick reaches the controls before they are collected.
    if (plug != nullptr) {
        plug->EditorTick();
    }
    for (const auto& control : controls) {
        control->IdleTick();
    }
    // The scratch buffer is reused across ticks. It snapshots which controls were dirty before any
    // painting, so a mark set during Paint is not cleared as handled.
    std::vector<char>& wasDirty = dirtyScratch;
    wasDirty.assign(controls.size(), 0);
    IRECT area;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->IsDirty()) {
            wasDirty[i] = 1;
            area = area.Union(controls[i]->GetDrawRECT());
        }
    }
    if (fileDialog && fileDialog->IsDirty()) {
        area = area.Union(fileDialog->Rect());
    }
    // The area is clipped to the window; a control dirty only off-window adds nothing.
    area = area.Intersect(IRECT(0, 0, width, height));
    // Nothing to show: the dirty controls are cleaned anyway, or they would be collected again
    // every tick, and the empty rectangle tells the caller there is nothing to copy.
    if (area.Empty()) {
        for (size_t i = 0; i < controls.size(); ++i) {
            if (wasDirty[i] != 0) {
                controls[i]->SetClean();
            }
        }
        return {};
    }
    // Drawing calls are limited to the area, so clean controls painted again only overwrite pixels
    // inside it.
    clip = area;
    for (size_t i = 0; i < controls.size(); ++i) {
        IControl& control = *controls[i];
        // A clean control's last paint tells where it draws; only dirty ones are asked.
        const IRECT reach =
            wasDirty[i] != 0 ? control.GetDrawRECT() : control.GetRECT().Union(control.drawnExtent);
        if (!control.IsHidden() && reach.Intersects(area)) {
            // Cleaned first, so a mark made while it paints (from any thread) is kept.
            control.SetClean();
            // Kept because drawnExtent is emptied next and rebuilt by the NoteDrawn calls made
            // during Paint.
            const IRECT before = reach;
            control.drawnExtent = IRECT();
            // Tells NoteDrawn and DrawTextInRect which control the ink belongs to; null outside
            // this call.
            painting = &control;
            control.Paint(*this);
            painting = nullptr;
            // Ink where it never was before and outside the area (a longer text): painted once
            // more next tick, when the area covers it.
            const IRECT drawn = control.drawnExtent.Intersect(IRECT(0, 0, width, height));
            // For a label last reaching x 10..60 with area 10..60 that now draws to 10..90, both
            // unions grow, so it is marked again; ink inside its old reach or inside the area
            // needs no second paint.
            if (!drawn.Empty() && drawn.Union(before) != before && drawn.Union(area) != area) {
                control.dirty.store(true);
            }
        } else if (wasDirty[i] != 0) {
            // A dirty control that is hidden or outside the area is cleaned without painting.
            control.SetClean();
        }
    }
    // The dialog and any drawing outside Draw use the whole window.
    clip = IRECT(0, 0, width, height);
    if (fileDialog && (fileDialog->IsDirty() || area.Intersects(fileDialog->Rect()))) {
        // Always whole: the dialog lies over everything, and what it covers painted again.
        fileDialog->Paint(*this);
        fileDialog->Clean();
        // The returned area grows by the dialog's rectangle, as the dialog was painted whole.
        area = area.Union(fileDialog->Rect());
    }
    return area;
}

// ---- Drawing --------------------------------------------------------------------------------

bool IGraphics::DrawBitmap(const IBitmapRef& bitmap, const IRECT& dest, int frame,
                           const IBlend* blend)
{
    if (bitmap.Empty() || drawBitmap.Empty()) {
        return false;
    }
    // The frame is clamped to 0..N-1, and its source offset is W*index/N rounded to nearest:
    // W=100, N=3 gives 0, (200+3)/6 = 33 and (400+3)/6 = 67. The 64-bit products keep large strips
    // from overflowing.
    const int n = std::max(bitmap.N, 1);
    const int index = std::clamp(frame, 0, n - 1);
    int srcX = 0;
    int srcY = 0;
    if (bitmap.framesAreHorizontal) {
        srcX = static_cast<int>((int64_t{2} * bitmap.W * index + n) / (int64_t{2} * n));
    } else {
        srcY = static_cast<int>((int64_t{2} * bitmap.H * index + n) / (int64_t{2} * n));
    }
    // No scaling: the frame is cropped to the smaller of frame and destination size.
    const IRECT frameRect(dest.L, dest.T, dest.L + std::min(bitmap.FrameWidth(), dest.W()),
                          dest.T + std::min(bitmap.FrameHeight(), dest.H()));
    const IRECT visible = frameRect.Intersect(clip);
    if (visible.Empty()) {
        return false;
    }
    // The whole frame is noted, not just its visible part, so ink cut off by the clip still widens
    // the control's reach.
    NoteDrawn(frameRect);
    const IBlend used = blend != nullptr ? *blend : IBlend();
    // Source offsets move by the same amount the clip cut from the destination's left and top.
    BlitOnBitmap(drawBitmap, *bitmap.image, visible.L, visible.T, srcX + visible.L - dest.L,
                 srcY + visible.T - dest.T, visible.W(), visible.H(), used.weight, used.LiceMode());
    return true;
}

bool IGraphics::FillRectangle(const IArgbColour& colour, const IRECT& rect, const IBlend* blend)
{
    // Noted before the empty checks, so a fill that is clipped away entirely still counts toward
    // the reach.
    NoteDrawn(rect);
    const IRECT visible = rect.Intersect(clip);
    if (visible.Empty() || drawBitmap.Empty()) {
        return false;
    }
    const IBlend used = blend != nullptr ? *blend : IBlend();
    // Alpha blending is always on here, so the colour's own alpha weighs the fill together with
    // the blend weight.
    FillRectOnBitmap(drawBitmap, visible.L, visible.T, visible.W(), visible.H(), colour.Packed(),
                     used.weight, used.LiceMode() | kLiceBlitUseAlpha);
    return true;
}

namespace {

std::shared_ptr<const LiceFont> FontFor(const ITextStyle& style, int size, bool narrow)
{
    // Bold only for kWeightBold; anti-aliased unless the quality is kQualityNonAntiAliased.
    return LiceFont::Get(size, style.weight == ITextStyle::kWeightBold,
                         style.quality != ITextStyle::kQualityNonAntiAliased, narrow);
}

std::shared_ptr<const LiceFont> FontFor(const ITextStyle& style)
{
    return FontFor(style, style.size, style.font == ITextStyle::kNarrowFont);
}

int WidestLine(const LiceFont& font, std::string_view text)
{
    // Lines split at '\n' are measured one by one; a trailing newline adds an empty last line, and
    // empty text measures as one empty line of width 0.
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        widest = std::max(widest, font.MeasureWidth(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

// Each line of text cut at a character boundary, with "…" after it, so that it is at most
// width pixels wide; lines that fit stay whole.
std::string CutWithEllipsis(const LiceFont& font, std::string_view text, int width)
{
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (font.MeasureWidth(line) > width) {
            std::string cut;
            // Each round drops one character and any spaces before it, then measures again with
            // the ellipsis: "Volume" may become "Volum…", "Volu…", "Vol…". When the line empties,
            // "…" alone is kept even if wider than width.
            do {
                // Drop the last character (a lead byte and its continuation bytes).
                size_t n = line.size();
                while (n > 0 && (static_cast<unsigned char>(line[n - 1]) & 0xC0) == 0x80) {
                    --n;
                }
                // n stops just past the lead byte, so n-1 cuts the whole character; a line of only
                // continuation bytes becomes empty.
                line = line.substr(0, n > 0 ? n - 1 : 0);
                while (!line.empty() && line.back() == ' ') {
                    line.remove_suffix(1);
                }
                cut.assign(line);
                cut += kEllipsis;
            } while (!line.empty() && font.MeasureWidth(cut) > width);
            out += cut;
        } else {
            out += line;
        }
        // A newline goes back only between lines, so the output has as many lines as the input.
        if (end < text.size()) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

LiceTextAlign AlignOf(const ITextStyle& style)
{
    // Any alignment other than near or far is centred.
    if (style.align == ITextStyle::kAlignNear) {
        return LiceTextAlign::kLeft;
    }
    if (style.align == ITextStyle::kAlignFar) {
        return LiceTextAlign::kRight;
    }
    return LiceTextAlign::kCentre;
}

// Where text drawn in rect may put ink: each line placed by the alignment, a cell high, with a
// margin for glyphs reaching past their advance or above the cell (accents).
IRECT TextExtent(const LiceFont& font, LiceTextAlign align, std::string_view text,
                 const IRECT& rect)
{
    constexpr int kMargin = 2; // pixels
    IRECT extent;
    int top = rect.T;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const int width = font.MeasureWidth(text.substr(start, end - start));
        int x = rect.L;
        if (align == LiceTextAlign::kCentre) {
            x = rect.L + (rect.W() - width) / 2;
        } else if (align == LiceTextAlign::kRight) {
            x = rect.R - width;
        }
        extent = extent.Union(IRECT(x - kMargin, top - kMargin, x + width + kMargin,
                                    top + font.CellHeight() + kMargin));
        top += font.CellHeight();
        start = end + 1;
    }
    return extent;
}

} // namespace

// The font and text that draw text in style within its fit width.
struct IGraphics::FittedText {
    // Empty when no font could be had; callers then draw and measure nothing.
    std::shared_ptr<const LiceFont> font;
    // Views either the caller's text, valid only while that text lives, or this object's `cut`,
    // valid only while `cut` is unchanged.
    std::string_view text; // the caller's text, or cut
    std::string cut;       // the text cut with an ellipsis, when it had to be
    int drop = 0;          // pixels below the style's top, keeping the baseline of a smaller cell
};

void IGraphics::Fit(const ITextStyle& style, std::string_view text, FittedText& out)
{
    // Text that fits, a fitWidth of zero or less, or a missing font ends here with the style's own
    // font and drop 0.
    out.font = FontFor(style);
    out.text = text;
    out.cut.clear();
    out.drop = 0;
    if (!out.font || style.fitWidth <= 0 || WidestLine(*out.font, text) <= style.fitWidth) {
        return;
    }
    const int ascent = out.font->Ascent();
    // kFitShrink steps down to the smaller of the style size and kMinFitSize; other modes try only
    // one narrow font at the style size.
    const int smallest = style.fit == ITextStyle::kFitShrink
                             ? std::min(style.size, ITextStyle::kMinFitSize)
                             : style.size;
    for (int size = style.size; size >= smallest; --size) {
        auto narrow = FontFor(style, size, true);
        if (!narrow) {
            break;
        }
        out.font = std::move(narrow);
        // With an ascent of 12 and a smaller font's ascent of 9, drop is 3, so the smaller text
        // sits 3 pixels lower on the same baseline.
        out.drop = ascent - out.font->Ascent();
        if (WidestLine(*out.font, text) <= style.fitWidth) {
            return;
        }
    }
    // Nothing fitted: the text is cut in the last font tried, or in the style's font with drop 0
    // if not even the first narrow font could be had.
    out.cut = CutWithEllipsis(*out.font, text, style.fitWidth);
    out.text = out.cut;
}

void IGraphics::NoteDrawn(const IRECT& drawn)
{
    // Outside a control's Paint nothing is recorded.
    if (painting != nullptr) {
        painting->drawnExtent = painting->drawnExtent.Union(drawn);
    }
}

IRECT IGraphics::MeasureTextRect(const ITextStyle& style, std::string_view text,
                                 const IRECT& rect) const
{
    FittedText fitted;
    Fit(style, text, fitted);
    // Empty text or no font gives an empty rectangle; otherwise the same fitting and placement as
    // DrawTextInRect, so the result matches what drawing would note.
    if (text.empty() || !fitted.font) {
        return {};
    }
    const IRECT placed(rect.L, rect.T + fitted.drop, rect.R, rect.B);
    return TextExtent(*fitted.font, AlignOf(style), fitted.text, placed);
}

bool IGraphics::DrawTextInRect(const ITextStyle& style, std::string_view text, const IRECT& rect)
{
    if (text.empty() || drawBitmap.Empty()) {
        return false;
    }
    FittedText fitted;
    Fit(style, text, fitted);
    if (!fitted.font) {
        return false;
    }
    const LiceFont& font = *fitted.font;
    const LiceTextAlign align = AlignOf(style);
    const IRECT placed(rect.L, rect.T + fitted.drop, rect.R, rect.B);
    // The ink is noted as the computed line boxes with their margin, not as the pixels actually
    // set.
    if (painting != nullptr) {
        NoteDrawn(TextExtent(font, align, fitted.text, placed));
    }
    if (textRecorder) {
        const LiceClip ink = TextInkInRect(font, fitted.text, placed.L, placed.T, placed.R, align);
        // The recorder gets the painting control (null outside Draw), the text as drawn after
        // fitting, the rectangle asked for and the measured ink box.
        textRecorder(DrawnText{painting, std::string(fitted.text), rect,
                               IRECT(ink.left, ink.top, ink.right, ink.bottom)});
    }
    const LiceClip area{clip.L, clip.T, clip.R, clip.B};
    DrawTextInRectOnBitmap(drawBitmap, font, fitted.text, placed.L, placed.T, placed.R, placed.B,
                           align, style.colour.Packed(), 1.0f, &area);
    return true;
}

int IGraphics::MeasureText(const ITextStyle& style, std::string_view text) const
{
    FittedText fitted;
    Fit(style, text, fitted);
    // The widest line after fitting, so shrunk or cut text reports its fitted width; 0 without a
    // font.
    return fitted.font ? WidestLine(*fitted.font, fitted.text) : 0;
}

// ---- Mouse, wheel, keys ---------------------------------------------------------------------

int IGraphics::HitTest(int x, int y) const
{
    // Searched from the last control back, so the topmost wins; hidden and grayed-out controls let
    // a click through to what lies below. -1 when nothing is hit.
    for (int i = NControls() - 1; i >= 0; --i) {
        const IControl& control = *controls[static_cast<size_t>(i)];
        if (!control.IsHidden() && !control.IsGrayedOut() && control.IsHit(x, y)) {
            return i;
        }
    }
    return -1;
}

int IGraphics::GetMouseControlIdx(int x, int y) const
{
    return HitTest(x, y);
}

IControl* IGraphics::GetCapturedControl() const noexcept
{
    return GetControl(capturedIdx);
}

void IGraphics::OnMouseDown(int x, int y, const IMouseMod& mod)
{
    // While the dialog is open it takes every click, and it is settled at once so a click that
    // closes it reports its answer without waiting for a tick.
    if (fileDialog) {
        fileDialog->OnMouseDown(x, y);
        SettleFileDialog();
        return;
    }
    // A click outside the field commits it and then goes on to the control under the pointer.
    if (textEntry && !textEntry->rect.Contains(x, y)) {
        CommitTextEntry();
    } else if (textEntry) {
        return; // a click in the field only moves its caret
    }
    shownTooltip.clear();
    hoverTicks = kTooltipDelayTicks; // no tooltip until the pointer moves again
    lastMouseX = x;
    lastMouseY = y;
    // The captured control keeps getting drags and the release even after the pointer leaves it.
    capturedIdx = HitTest(x, y);
    if (IControl* control = GetControl(capturedIdx)) {
        // Begun before HandleMouseDown, so a value set on the press already falls within the
        // gesture.
        BeginPressGesture(*control);
        control->HandleMouseDown(x, y, mod);
    }
}

void IGraphics::OnMouseUp(int x, int y, const IMouseMod& mod)
{
    if (fileDialog) {
        // Capture is dropped and no control hears the release while the dialog is open.
        capturedIdx = -1;
        return;
    }
    IControl* control = GetControl(capturedIdx);
    capturedIdx = -1;
    lastMouseX = x;
    lastMouseY = y;
    if (control != nullptr) {
        control->HandleMouseUp(x, y, mod);
    }
    // Ended after HandleMouseUp, so a value set on release still falls within the gesture.
    EndPressGesture();
}

void IGraphics::OnMouseDrag(int x, int y, const IMouseMod& mod)
{
    IControl* control = fileDialog ? nullptr : GetControl(capturedIdx);
    // Deltas are from the last delivered position; a move of zero is dropped, and lastMouse moves
    // only when a drag is delivered.
    const int dX = x - lastMouseX;
    const int dY = y - lastMouseY;
    if (control == nullptr || (dX == 0 && dY == 0)) {
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    control->HandleMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(int x, int y, const IMouseMod& mod)
{
    if (fileDialog) {
        fileDialog->OnMouseDblClick(x, y);
        SettleFileDialog();
        return;
    }
    if (textEntry && !textEntry->rect.Contains(x, y)) {
        CommitTextEntry();
    } else if (textEntry) {
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    capturedIdx = HitTest(x, y);
    if (IControl* control = GetControl(capturedIdx)) {
        BeginPressGesture(*control);
        control->HandleDoubleClick(x, y, mod);
    }
}

void IGraphics::OnMouseWheel(int x, int y, const IMouseMod& mod, int steps)
{
    if (fileDialog) {
        fileDialog->OnMouseWheel(x, y, steps);
        return;
    }
    if (textEntry) {
        // Wheeling while typing cancels the entry, dropping its text, instead of scrolling.
        CancelTextEntry();
        return;
    }
    if (steps == 0) {
        return;
    }
    if (IControl* control = GetControl(HitTest(x, y))) {
        // Steps that follow each other on one parameter are one gesture, ended by a pause.
        const int param = control->ParamIdx();
        // Three steps on parameter 4 make one gesture; a step on parameter 7 ends it and begins
        // one for 7. A control with no parameter ends any gesture and starts none.
        if (param != wheelGestureParam) {
            EndWheelGesture();
            if (param >= 0 && plug != nullptr) {
                plug->BeginParamGesture(param);
                wheelGestureParam = param;
            }
        }
        wheelQuietTicks = 0;
        control->HandleWheel(x, y, mod, steps);
    }
}

void IGraphics::BeginPressGesture(const IControl& control)
{
    // Both gestures are ended first, so at most one gesture is open and each Begin sent to the
    // plug is matched by an End.
    EndWheelGesture();
    EndPressGesture(); // a press whose release never came
    if (control.ParamIdx() >= 0 && plug != nullptr) {
        plug->BeginParamGesture(control.ParamIdx());
        pressGestureParam = control.ParamIdx();
    }
}

void IGraphics::EndPressGesture()
{
    if (pressGestureParam >= 0 && plug != nullptr)
        plug->EndParamGesture(pressGestureParam);
    // Resetting to -1 lets this run again harmlessly; EndWheelGesture keeps the same rule.
    pressGestureParam = -1;
}

void IGraphics::EndWheelGesture()
{
    if (wheelGestureParam >= 0 && plug != nullptr)
        plug->EndParamGesture(wheelGestureParam);
    wheelGestureParam = -1;
}

void IGraphics::OnMouseOver(int x, int y, const IMouseMod& mod)
{
    if (fileDialog) {
        return;
    }
    const int idx = HitTest(x, y);
    const bool moved = x != lastMouseX || y != lastMouseY;
    lastMouseX = x;
    lastMouseY = y;
    // Entering another control tells the old one the pointer left and restarts the tooltip delay.
    if (idx != hoverIdx) {
        if (IControl* old = GetControl(hoverIdx)) {
            old->HandleMouseOut();
        }
        hoverIdx = idx;
        hoverTicks = 0;
        shownTooltip.clear();
    } else if (moved && shownTooltip.empty()) {
        // While no tooltip shows, movement restarts the count, so one appears only after the
        // pointer rests; once shown, moving within the same control keeps it.
        hoverTicks = 0; // the pointer has not come to rest yet
    }
    if (IControl* control = GetControl(idx)) {
        control->HandleMouseOver(x, y, mod);
    }
}

void IGraphics::OnMouseOut()
{
    // Leaving the window ends a wheel run and all hover state.
    EndWheelGesture();
    if (IControl* old = GetControl(hoverIdx)) {
        old->HandleMouseOut();
    }
    hoverIdx = -1;
    hoverTicks = 0;
    shownTooltip.clear();
}

bool IGraphics::OnKeyDown(const IKeyPress& press)
{
    if (fileDialog) {
        // Every key goes to the dialog and is reported handled.
        fileDialog->OnKeyDown(press);
        SettleFileDialog();
        return true;
    }
    if (!textEntry) {
        // With no text entry keys are left unhandled, for the host to use.
        return false;
    }
    TextEntry& entry = *textEntry;
    // After select-all, typing, backspace or delete replaces the whole text; it returns true when
    // it cleared, so backspace and delete remove nothing more.
    const auto clearIfSelected = [&entry] {
        if (entry.allSelected) {
            entry.text.clear();
            entry.cursor = 0;
            entry.allSelected = false;
            return true;
        }
        return false;
    };
    // Measured in characters before any edit; the cursor is a character index in 0..length.
    const int length = CharCount(entry.text);
    switch (press.key) {
    case IKeyPress::kChar:
        // Control characters, DEL, surrogates and out-of-range code points are swallowed without
        // changing the text.
        if (press.codepoint < 0x20 || press.codepoint == 0x7f || press.codepoint > 0x10ffff ||
            (press.codepoint >= 0xd800 && press.codepoint <= 0xdfff)) {
            return true;
        }
        clearIfSelected();
        // maxLength counts characters, checked after a selection was cleared; a full field drops
        // the keystroke, and a maxLength of 0 takes none.
        if (CharCount(entry.text) < entry.maxLength) {
            entry.text.insert(ByteOffset(entry.text, entry.cursor), Utf8(press.codepoint));
            ++entry.cursor;
        }
        return true;
    case IKeyPress::kBackspace:
        if (!clearIfSelected() && entry.cursor > 0) {
            // Removes the whole character before the cursor: in "aéb" with the cursor at 2, bytes
            // 1..3 go, leaving "ab" with the cursor at 1.
            const size_t from = ByteOffset(entry.text, entry.cursor - 1);
            entry.text.erase(from, ByteOffset(entry.text, entry.cursor) - from);
            --entry.cursor;
        }
        return true;
    case IKeyPress::kDelete:
        if (!clearIfSelected() && entry.cursor < length) {
            const size_t from = ByteOffset(entry.text, entry.cursor);
            entry.text.erase(from, ByteOffset(entry.text, entry.cursor + 1) - from);
        }
        return true;
    case IKeyPress::kLeft:
        entry.allSelected = false;
        entry.cursor = std::max(0, entry.cursor - 1);
        return true;
    case IKeyPress::kRight:
        entry.allSelected = false;
        entry.cursor = std::min(length, entry.cursor + 1);
        return true;
    case IKeyPress::kHome:
        entry.allSelected = false;
        entry.cursor = 0;
        return true;
    case IKeyPress::kEnd:
        entry.allSelected = false;
        entry.cursor = length;
        return true;
    case IKeyPress::kSelectAll:
        entry.allSelected = true;
        entry.cursor = length;
        return true;
    case IKeyPress::kEnter:
        CommitTextEntry();
        return true;
    case IKeyPress::kEscape:
        CancelTextEntry();
        return true;
    }
    // Keys not listed are left unhandled.
    return false;
}

// ---- Menus, text entry, files, links --------------------------------------------------------

void IGraphics::ShowPopupMenu(IMenuModel& menu, const IRECT& anchor, MenuDone done)
{
    if (textEntry) {
        CommitTextEntry();
    }
    // The previous menu's callback hears nothing was chosen before the new one takes the slot.
    DismissPopupMenu();
    menu.ClearChosenRecursively();
    openMenu = &menu;
    // Stored before BeginPopupMenu, because the base version finishes the menu during that call.
    menuDone = std::move(done);
    BeginPopupMenu(menu, anchor);
}

void IGraphics::DismissPopupMenu()
{
    if (!menuDone) {
        return;
    }
    // The back-end closes its menu, then the caller hears no pick.
    EndPopupMenu();
    MenuFinished({});
}

void IGraphics::MenuFinished(const MenuPick& pick)
{
    if (!menuDone) {
        return;
    }
    // Taken out first: the caller may open the next menu from its completion.
    const MenuDone done = std::move(menuDone);
    menuDone = nullptr;
    IMenuModel* top = openMenu;
    openMenu = nullptr;
    IMenuModel* chosen = nullptr;
    // A pick counts only if its model lies in the open menu's tree and the item is choosable; that
    // model is marked and handed to the callback, otherwise null is.
    if (pick.model != nullptr && top != nullptr && Reaches(top, pick.model)) {
        const IMenuModel::Item* item = pick.model->GetItem(pick.index);
        if (item != nullptr && item->IsChoosable()) {
            pick.model->SetChosenItemIdx(pick.index);
            chosen = pick.model;
        }
    }
    done(chosen);
}

void IGraphics::OpenTextEntry(IControl& control, const ITextStyle& style, const IRECT& rect,
                              std::string_view initialText, int paramIdx)
{
    if (textEntry) {
        CommitTextEntry();
    }
    auto entry = std::make_unique<TextEntry>();
    entry->control = &control;
    entry->style = style;
    entry->rect = rect;
    entry->text = std::string(initialText);
    entry->maxLength = std::max(0, control.GetTextEntryLength());
    entry->paramIdx = paramIdx;
    entry->cursor = CharCount(entry->text);
    // Everything starts selected with the cursor at the end, so the first keystroke replaces the
    // initial text.
    entry->allSelected = true;
    textEntry = std::move(entry);
    TextEntryOpened();
}

void IGraphics::PromptUserInput(IControl& control)
{
    const IParamRecord* param = plug != nullptr ? plug->GetParam(control.ParamIdx()) : nullptr;
    if (param == nullptr) {
        return;
    }
    const IRECT& area = control.GetRECT();
    // The field is centred on the control: centre (100, 50) with an 80 by 20 prompt gives 60..140
    // by 40..60. Adding the full size to the left edge keeps an odd size exact: 81 wide gives
    // 60..141.
    const IRECT field(area.MW() - kPromptWidth / 2, area.MH() - kPromptHeight / 2,
                      area.MW() - kPromptWidth / 2 + kPromptWidth,
                      area.MH() - kPromptHeight / 2 + kPromptHeight);
    OpenTextEntry(control, control.GetTextStyle(), field, param->GetDisplayText(),
                  control.ParamIdx());
}

void IGraphics::CommitTextEntry()
{
    FinishTextEntry(true);
}

void IGraphics::CancelTextEntry()
{
    FinishTextEntry(false);
}

void IGraphics::FinishTextEntry(bool commit)
{
    if (!textEntry) {
        return;
    }
    // Taken out first: the control may open another entry from TakeEnteredText.
    const std::unique_ptr<TextEntry> entry = std::move(textEntry);
    IControl& control = *entry->control;
    // Marked dirty either way, so the field's area repaints.
    control.dirty.store(true);
    if (!commit) {
        return;
    }
    // Without a parameter the control gets the raw text; otherwise the text must parse as a
    // number, which is clamped to the parameter's range and normalized. Text that does not parse
    // changes nothing.
    if (entry->paramIdx < 0) {
        control.TakeEnteredText(entry->text);
        return;
    }
    const IParamRecord* param = plug != nullptr ? plug->GetParam(entry->paramIdx) : nullptr;
    double real = 0.0;
    if (param != nullptr && ParseNumber(entry->text, real)) {
        control.SetValueFromUserInput(param->ToNormalized(param->Clamp(real)));
    }
}

void IGraphics::AskForFile(int action, const std::string& folder, const std::string& extensions,
                           FileDone done)
{
    if (textEntry) {
        CommitTextEntry();
    }
    // A second request while one is pending is answered at once with an empty name.
    if (fileDone) {
        done({}); // one dialog at a time
        return;
    }
    // An empty folder starts at $HOME, or empty if HOME is unset.
    std::string start = folder;
    if (start.empty()) {
        const char* home = std::getenv("HOME");
        start = home != nullptr ? home : "";
    }
    // Stored before BeginFileDialog, because the base version answers during that call.
    fileDone = std::move(done);
    BeginFileDialog(action, start, extensions);
}

void IGraphics::FileFinished(const std::string& fileName)
{
    if (!fileDone) {
        return;
    }
    // Taken out before the call, so the callback may ask for another file.
    const FileDone done = std::move(fileDone);
    fileDone = nullptr;
    done(fileName);
}

std::string IGraphics::FolderOf(const std::string& fileName)
{
    // "/a/b/c.vl" gives "/a/b"; a bare name gives "".
    return std::filesystem::path(fileName).parent_path().string();
}

void IGraphics::AbandonRequests() noexcept
{
    menuDone = nullptr;
    openMenu = nullptr;
    fileDone = nullptr;
}

bool IGraphics::OpenWebLink(const std::string& address, const std::string& windowTitle,
                            const std::string& confirmText, const std::string& errorText)
{
    (void)windowTitle, (void)confirmText, (void)errorText;
    // The title and texts are not used; an empty address fails without starting anything.
    if (address.empty()) {
        return false;
    }
    return LaunchBrowser(address);
}

void IGraphics::OpenFileDialog(int action, const std::string& startFolder,
                               const std::string& extensions)
{
    // Capture and hover are dropped, so no control keeps a press or tooltip from under the dialog.
    // Action 1 is save; anything else opens.
    capturedIdx = -1;
    OnMouseOut();
    fileDialog = std::make_unique<IFileDialog>(action == 1 ? IFileDialog::EAction::kSave
                                                           : IFileDialog::EAction::kOpen,
                                               startFolder, extensions, width, height);
}

bool IGraphics::FileDialogDone() const noexcept
{
    // True when no dialog is open.
    return !fileDialog || fileDialog->State() != IFileDialog::EState::kOpen;
}

std::string IGraphics::CloseFileDialog()
{
    if (!fileDialog) {
        return {};
    }
    // Only a chosen state yields a path; any other closed state gives "".
    std::string chosen =
        fileDialog->State() == IFileDialog::EState::kChosen ? fileDialog->Chosen() : std::string();
    const IRECT covered = fileDialog->Rect();
    fileDialog.reset();
    // Controls the dialog covered are marked, so the next Draw repaints where it lay.
    for (const auto& control : controls) {
        if (control->GetDrawRECT().Intersects(covered)) {
            control->dirty.store(true);
        }
    }
    return chosen;
}

void IGraphics::SettleFileDialog()
{
    // Runs only once an existing dialog has left its open state.
    if (fileDialog && FileDialogDone()) {
        FileFinished(CloseFileDialog());
    }
}

// ---- Window ---------------------------------------------------------------------------------

bool IGraphics::OpenWindow(void* parent)
{
    (void)parent;
    // Every control repaints into the new window.
    SetAllControlsDirty();
    return true;
}

void IGraphics::CloseWindow()
{
    // Typed text is kept, not lost with the window.
    CommitTextEntry();
    // What was open in the window goes with it: its callers hear nothing was chosen.
    DismissPopupMenu();
    // A pending callback or a visible dialog: the back-end stops, the dialog goes, and the caller
    // gets an empty name even if a file had been chosen.
    if (fileDone || fileDialog) {
        EndFileDialog();
        CloseFileDialog();
        FileFinished({});
    }
    // Capture and any press gesture end, since no release will come.
    capturedIdx = -1;
    EndPressGesture();
    OnMouseOut();
}

// ---- Back-end defaults ----------------------------------------------------------------------

void IGraphics::BeginPopupMenu(IMenuModel& menu, const IRECT& anchor)
{
    (void)menu, (void)anchor;
    // Without a back-end menu the caller hears at once that nothing was chosen.
    MenuFinished({});
}

void IGraphics::BeginFileDialog(int action, const std::string& startFolder,
                                const std::string& extensions)
{
    (void)action, (void)startFolder, (void)extensions;
    // Without a back-end dialog the caller hears at once that no file was chosen.
    FileFinished({});
}

bool IGraphics::LaunchBrowser(const std::string& address)
{
    std::string program = "xdg-open";
    // argv needs mutable char pointers, hence the copies; posix_spawnp looks xdg-open up in PATH.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // Reaped on later ticks, never by a thread of ours that could outlive an unloaded module.
    openers.push_back(child);
    return true;
}

// ---- Helpers --------------------------------------------------------------------------------

bool IGraphics::ParseNumber(std::string_view text, double& value)
{
    // Spaces and tabs around the number and one leading '+', which from_chars refuses, are
    // dropped; the rest must parse entirely and be finite. " +2.5 " gives 2.5, "2.5dB" and "inf"
    // fail, and value is left untouched on failure.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::string IGraphics::DefaultExtension(const std::string& extensions)
{
    // The first space-separated word: "  vl bgp" gives "vl"; empty or all-space text gives "".
    const size_t start = extensions.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    const size_t end = extensions.find(' ', start);
    return extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string IGraphics::WithDefaultExtension(const std::string& path, const std::string& extensions)
{
    const std::string extension = DefaultExtension(extensions);
    if (extension.empty() || path.empty()) {
        return path;
    }
    // Only the file name is checked, so a dot in a folder name does not count: "a.b/name" becomes
    // "a.b/name.vl", while "x.bgp" stays.
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.has_extension() && name.extension() != ".") {
        return path;
    }
    // "trailingdot." becomes "trailingdot.vl", not "trailingdot..vl".
    return path + (path.back() == '.' && name.has_extension() ? "" : ".") + extension;
}
