/*
 * Turns each ArtBitmap description into an ArtCanvas built from signed-distance fills and text.
 * Paint cuts the bitmap's height into equal frames stacked top to bottom. For each frame it picks
 * one drawing method by the bitmap's kind and passes it the frame's top edge and a 0..1 position.
 * Inside each method, order matters: every Fill blends over what is already there, so shadows come
 * first, then bodies, rims, highlights and finally text. The house colours and the helpers in the
 * anonymous namespace are shared by all methods, and labels go through the painter's text member.
 */
#include "tools/artgen/ArtPainter.h"

#include "plugin/editor/EditorPanelBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
// The pointer sweeps 270 degrees in all: t = 0 gives -135 degrees, t = 0.5 points straight up and
// t = 1 gives +135 degrees.
constexpr float kSweep = 0.75f * kPi; // knob pointer from -135 to +135 degrees

using A = ArtText::Align;

// The house colours.
const ArtColour kPanelFill = ArtColour::Hex(0x23272E);
const ArtColour kPanelEdge = ArtColour::Hex(0x3A414B);
const ArtColour kDisplayFill = ArtColour::Hex(0x07090C);
const ArtColour kDisplayEdge = ArtColour::Hex(0x2C333C);
const ArtColour kLabelGrey = ArtColour::Hex(0x9CA4AE);
const ArtColour kWhite = ArtColour::Hex(0xF2F4F7);

// Splits on '|' and keeps empty pieces, so "A||B" gives {"A", "", "B"}. Empty input gives one
// empty string, so the result is never empty and callers may read element 0.
std::vector<std::string> SplitLabels(std::string_view labels)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t bar = labels.find('|', start);
        // When no bar is left, the count is npos and substr takes the rest of the view.
        out.emplace_back(labels.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos)
            return out;
        start = bar + 1;
    }
}

// A deterministic hash for grain: the same picture on every machine and every run.
float Grain(int x, int y)
{
    // The multiplications wrap modulo 2^32, which is defined for unsigned ints. The result depends
    // only on x and y, never on run or machine state.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits are mapped to a value from -0.5 to +0.5.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f - 0.5f;
}

// Largest text cell (6..maxCell) that fits a label into width, by a rough Liberation Sans
// advance of 0.62 cell per capital.
int FitCell(std::string_view label, float width, int maxCell)
{
    // An empty label counts as one character so the division stays finite. Example: "FILTER" in 60
    // pixels gives 60 / 3.72 = 16, clamped to maxCell. std::clamp needs maxCell of at least 6.
    const float perCell = 0.62f * static_cast<float>(std::max<size_t>(label.size(), 1));
    return std::clamp(static_cast<int>(width / perCell), 6, maxCell);
}

} // namespace

ArtCanvas ArtPainter::Paint(const ArtBitmap& b) const
{
    ArtCanvas c(b.width, b.height);
    // Integer division, so b.frames must not be zero. Any leftover rows below the last frame are
    // not drawn by the framed kinds.
    const int frameHeight = b.height / b.frames;
    const ArtColour accent = ArtColour::Hex(b.accent);
    const std::vector<std::string> labels = SplitLabels(b.label);
    for (int f = 0; f < b.frames; ++f) {
        const float oy = static_cast<float>(f * frameHeight);
        // Example: with 5 frames, t runs 0, 0.25, 0.5, 0.75, 1. A single frame gets t = 0.
        const float t =
            b.frames > 1 ? static_cast<float>(f) / static_cast<float>(b.frames - 1) : 0.0f;
        switch (b.kind) {
        case ArtKind::kKnob:
            Knob(c, oy, b.width, t, accent, 0);
            break;
        case ArtKind::kSteppedKnob:
            // Passing the frame count as the step count makes every frame's pointer angle equal
            // one dot's angle, so exactly one dot is lit per frame.
            Knob(c, oy, b.width, t, accent, b.frames);
            break;
        case ArtKind::kButton:
            // With several labels, every frame is lit and shows its own label. Frames beyond the
            // label count reuse the last label, and the accent brightens from 0.6 to 1.0 across
            // the strip. With a single label, frame 0 is the unlit state and every later frame is
            // lit.
            if (labels.size() > 1) // one lit label per position
                Button(c, oy, b.width, frameHeight, true,
                       labels[std::min<size_t>(f, labels.size() - 1)],
                       accent.Scaled(0.6f + 0.4f * t));
            else
                Button(c, oy, b.width, frameHeight, f > 0, labels[0], accent, b.textCell);
            break;
        case ArtKind::kLed:
            Led(c, oy, b.width, f > 0, accent);
            break;
        case ArtKind::kArrow:
            Arrow(c, oy, b.width, f > 0, labels[0], accent);
            break;
        case ArtKind::kTab:
            Tab(c, oy, b.width, frameHeight, f > 0, labels[0], accent);
            break;
        case ArtKind::kDisplay:
            // The kinds from here on ignore f and draw the whole picture at the same place on
            // every pass of the loop.
            Display(c, b);
            break;
        case ArtKind::kSliderTrack:
            SliderTrack(c, b.width, b.height, accent);
            break;
        case ArtKind::kSliderHandle:
            SliderHandle(c, b.width);
            break;
        case ArtKind::kBackground:
            Background(c);
            break;
        case ArtKind::kPanels:
            Panels(c);
            break;
        case ArtKind::kTitle:
            Title(c, b);
            break;
        case ArtKind::kInfoText:
            InfoText(c);
            break;
        case ArtKind::kLogo:
            Logo(c, b);
            break;
        case ArtKind::kTeamText:
            TeamText(c);
            break;
        case ArtKind::kLinkIcon:
            LinkIcon(c, b);
            break;
        case ArtKind::kBadge:
            Badge(c, b);
            break;
        }
    }
    return c;
}

// Geometry scales with the size. Example for size 48: ringR = 24 - 3.36 = 20.64, ringW = 3.6,
// bodyR = 16.32. The minimums of 2 pixels keep the ring visible on small knobs.
void ArtPainter::Knob(ArtCanvas& c, float oy, int size, float t, ArtColour accent, int steps) const
{
    const float s = static_cast<float>(size);
    const float cx = s * 0.5f;
    const float cy = oy + s * 0.5f;
    const float ringR = s * 0.5f - std::max(2.0f, s * 0.07f);
    const float ringW = std::max(2.0f, s * 0.075f);
    const float bodyR = s * 0.34f;
    // Angles are clockwise from straight up, matching ArtShape::Arc, so t maps linearly from
    // -kSweep to +kSweep.
    const float angle = -kSweep + 2.0f * kSweep * t;
    const float x0 = 0.0f;
    const float y0 = oy;

    // Value ring: a dark track over the whole sweep, lit from the start to the pointer.
    c.Fill(x0, y0, s, oy + s, ArtShape::Arc(cx, cy, ringR, ringW, -kSweep, kSweep),
           ArtColour::Hex(0x14171B));
    // Stepped knobs show dots instead of a lit arc. Example: 3 steps place dots at -135, 0 and
    // +135 degrees. A dot counts as lit when its angle is within 1e-3 radians of the pointer,
    // which absorbs float rounding between the two formulas.
    if (steps > 1) {
        for (int i = 0; i < steps; ++i) {
            const float a =
                -kSweep + 2.0f * kSweep * static_cast<float>(i) / static_cast<float>(steps - 1);
            const bool on = std::fabs(a - angle) < 1e-3f;
            c.Fill(x0, y0, s, oy + s,
                   ArtShape::Circle(cx + ringR * std::sin(a), cy - ringR * std::cos(a),
                                    ringW * (on ? 0.75f : 0.5f)),
                   on ? accent : ArtColour::Hex(0x59616B));
        }
    } else if (t > 0.0f) {
        // A soft glow under the lit arc, then the arc itself.
        c.Fill(x0, y0, s, oy + s, ArtShape::Arc(cx, cy, ringR, ringW * 1.6f, -kSweep, angle),
               accent.WithAlpha(0.25f), 2.0f);
        c.Fill(x0, y0, s, oy + s, ArtShape::Arc(cx, cy, ringR, ringW * 0.8f, -kSweep, angle),
               accent);
    }

    // Drop shadow, body with light from the upper left, rim and cap.
    c.Fill(x0, y0, s, oy + s, ArtShape::Circle(cx + 0.6f, cy + 1.4f, bodyR + 0.5f),
           ArtColour::Hex(0x000000, 0.6f), 2.5f);
    // The gradient's centre is shifted up and left, which puts the bright spot on the upper-left
    // side.
    c.Fill(x0, y0, s, oy + s, ArtShape::Circle(cx, cy, bodyR),
           ArtPaint::Radial(cx - bodyR * 0.45f, cy - bodyR * 0.55f, bodyR * 1.7f,
                            ArtColour::Hex(0x8A929C), ArtColour::Hex(0x1E2125)));
    c.Fill(x0, y0, s, oy + s, ArtShape::Circle(cx, cy, bodyR * 0.74f),
           ArtPaint::Vertical(cy - bodyR, ArtColour::Hex(0x4A5058), cy + bodyR,
                              ArtColour::Hex(0x24272C)));
    c.Fill(x0, y0, s, oy + s, ArtShape::Ring(cx, cy, bodyR * 0.74f, 0.8f),
           ArtColour::Hex(0x000000, 0.35f));

    // Pointer from near the centre out to the rim.
    const float px = std::sin(angle);
    const float py = -std::cos(angle);
    const float w = std::max(1.6f, s * 0.065f);
    c.Fill(x0, y0, s, oy + s,
           ArtShape::Segment(cx + px * bodyR * 0.25f, cy + py * bodyR * 0.25f,
                             cx + px * bodyR * 0.92f, cy + py * bodyR * 0.92f, w),
           kWhite);
}

void ArtPainter::Button(ArtCanvas& c, float oy, int w, int h, bool lit, std::string_view label,
                        ArtColour accent, int textCell) const
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The corner radius is capped at 30% of the height. Example: a 14-pixel button gets r = 4.2
    // rather than 5, so the corners never take up the whole edge.
    const float r = std::min(5.0f, fh * 0.3f);
    // Outer bevel and body.
    c.Fill(0, oy, fw, oy + fh, ArtShape::RoundRect(0.5f, oy + 0.5f, fw - 0.5f, oy + fh - 0.5f, r),
           ArtColour::Hex(0x0C0E11));
    const ArtColour top =
        lit ? accent.Mix(ArtColour::Hex(0xFFFFFF), 0.15f).Scaled(0.85f) : ArtColour::Hex(0x474D56);
    const ArtColour bottom = lit ? accent.Scaled(0.45f) : ArtColour::Hex(0x2A2E34);
    c.Fill(0, oy, fw, oy + fh,
           ArtShape::RoundRect(1.5f, oy + 1.5f, fw - 1.5f, oy + fh - 1.5f, r - 1.0f),
           ArtPaint::Vertical(oy + 1.5f, top, oy + fh - 1.5f, bottom));
    // A highlight along the top edge.
    c.Fill(0, oy, fw, oy + fh, ArtShape::Segment(r, oy + 2.5f, fw - r, oy + 2.5f, 1.0f),
           ArtColour::Hex(0xFFFFFF, lit ? 0.35f : 0.12f));

    const ArtColour ink = lit ? ArtColour::Hex(0x101214) : kLabelGrey;
    // The labels "<" and ">" draw a triangle instead of text. dir mirrors the x offsets so the tip
    // points toward the label's side.
    if (label == "<" || label == ">") {
        const float dir = label == ">" ? 1.0f : -1.0f;
        const float mx = fw * 0.5f;
        const float my = oy + fh * 0.5f;
        const float a = fh * 0.28f;
        c.Fill(0, oy, fw, oy + fh,
               ArtShape::Polygon({mx - dir * a, my - a, mx + dir * a, my, mx - dir * a, my + a}),
               lit ? ink : accent.Scaled(0.9f));
        return;
    }
    // An explicit textCell wins. Otherwise the label is fitted into the width minus 8 pixels of
    // margin, at most 13 or h - 6. Example: h = 20 gives at most 13, and "ON" in a 40-pixel button
    // fits at 25, which is clamped to 13. The top is (h - cell) / 2 so the text sits vertically
    // centred.
    const int cell = textCell > 0 ? textCell : FitCell(label, fw - 8.0f, std::min(13, h - 6));
    text.Draw(c, label, fw * 0.5f, oy + (fh - static_cast<float>(cell)) * 0.5f, cell, ink,
              A::kCentre, true);
}

void ArtPainter::Led(ArtCanvas& c, float oy, int size, bool lit, ArtColour accent) const
{
    const float s = static_cast<float>(size);
    const float cx = s * 0.5f;
    const float cy = oy + s * 0.5f;
    // The bezel gradient runs dark at the top to lighter at the bottom, so the socket reads as
    // sunk into the panel.
    c.Fill(0, oy, s, oy + s, ArtShape::Circle(cx, cy, s * 0.42f),
           ArtPaint::Vertical(oy, ArtColour::Hex(0x0B0C0E), oy + s, ArtColour::Hex(0x3A3F46)));
    // The lit state adds a glow with softness 3 under a lens whose highlight is offset up and
    // left. The unlit lens uses 35% to 15% of the accent's brightness.
    if (lit) {
        c.Fill(0, oy, s, oy + s, ArtShape::Circle(cx, cy, s * 0.36f), accent.WithAlpha(0.45f),
               3.0f);
        c.Fill(0, oy, s, oy + s, ArtShape::Circle(cx, cy, s * 0.27f),
               ArtPaint::Radial(cx - 1.5f, cy - 1.5f, s * 0.3f,
                                accent.Mix(ArtColour::Hex(0xFFFFFF), 0.6f), accent));
    } else {
        c.Fill(0, oy, s, oy + s, ArtShape::Circle(cx, cy, s * 0.27f),
               ArtPaint::Radial(cx - 1.5f, cy - 1.5f, s * 0.3f, accent.Scaled(0.35f),
                                accent.Scaled(0.15f)));
    }
}

void ArtPainter::Arrow(ArtCanvas& c, float oy, int size, bool pressed, std::string_view label,
                       ArtColour accent) const
{
    const float s = static_cast<float>(size);
    c.Fill(0, oy, s, oy + s, ArtShape::RoundRect(1.0f, oy + 1.0f, s - 1.0f, oy + s - 1.0f, 3.5f),
           ArtPaint::Vertical(oy, ArtColour::Hex(pressed ? 0x2A3038 : 0x434952), oy + s,
                              ArtColour::Hex(pressed ? 0x1A1D22 : 0x262A30)));
    // A released arrow has a lighter body and ink mixed 35% toward white. A pressed one darkens
    // the body and uses the plain accent.
    const ArtColour ink = pressed ? accent : accent.Mix(kWhite, 0.35f);
    const float mx = s * 0.5f;
    const float my = oy + s * 0.5f;
    const float a = s * 0.22f;
    const float w = std::max(2.0f, s * 0.12f);
    if (label == "+" || label == "-") {
        c.Fill(0, oy, s, oy + s, ArtShape::Segment(mx - a, my, mx + a, my, w), ink);
        if (label == "+")
            c.Fill(0, oy, s, oy + s, ArtShape::Segment(mx, my - a, mx, my + a, w), ink);
        return;
    }
    // Any label other than "+", "-" or ">" gets a left-pointing triangle.
    const float dir = label == ">" ? 1.0f : -1.0f;
    c.Fill(0, oy, s, oy + s,
           ArtShape::Polygon(
               {mx - dir * a * 0.7f, my - a, mx + dir * a * 0.8f, my, mx - dir * a * 0.7f, my + a}),
           ink);
}

void ArtPainter::Tab(ArtCanvas& c, float oy, int w, int h, bool selected, std::string_view label,
                     ArtColour accent) const
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    c.Fill(0, oy, fw, oy + fh,
           ArtShape::RoundRect(1.0f, oy + 1.0f, fw - 1.0f, oy + fh - 1.0f, 4.0f),
           ArtPaint::Vertical(oy, ArtColour::Hex(selected ? 0x3B414A : 0x2A2E35), oy + fh,
                              ArtColour::Hex(selected ? 0x2A2E35 : 0x1B1E22)));
    // An underline sits 3 pixels above the bottom edge. Only the selected tab colours it with the
    // accent.
    c.Fill(0, oy, fw, oy + fh,
           ArtShape::Segment(8.0f, oy + fh - 3.0f, fw - 8.0f, oy + fh - 3.0f, 2.0f),
           selected ? accent : ArtColour::Hex(0x3A4048));
    text.Draw(c, label, fw * 0.5f, oy + 5.0f, 13, selected ? kWhite : kLabelGrey, A::kCentre, true);
}

void ArtPainter::Display(ArtCanvas& c, const ArtBitmap& b) const
{
    const float w = static_cast<float>(b.width);
    // The pitch envelope's titles sit over the frame's bottom rows: leave them open.
    const float h = static_cast<float>(b.height) - (b.label == "short" ? 11.0f : 0.0f);
    const float r = std::min(4.0f, h * 0.25f);
    const ArtColour grid = ArtColour::Hex(b.accent, 0.10f);
    const auto gridLines = [&](float x0, float y0, float x1, float y1, float step) {
        // Lines fall at multiples of step from the start edge and stop once they come within 1
        // pixel of the far edge. Example: a 100 by 40 display gets step 10, vertical lines at x =
        // 12 to 92 and horizontal lines at y = 12, 22 and 32.
        for (int i = 1; x0 + step * static_cast<float>(i) < x1 - 1.0f; ++i) {
            const float x = x0 + step * static_cast<float>(i);
            c.Fill(x - 1, y0, x + 1, y1, ArtShape::Segment(x, y0 + 1.0f, x, y1 - 1.0f, 1.0f), grid);
        }
        for (int i = 1; y0 + step * static_cast<float>(i) < y1 - 1.0f; ++i) {
            const float y = y0 + step * static_cast<float>(i);
            c.Fill(x0, y - 1, x1, y + 1, ArtShape::Segment(x0 + 1.0f, y, x1 - 1.0f, y, 1.0f), grid);
        }
    };
    // The scope uses fixed pixel positions whatever the bitmap's height: the screen spans y = 12
    // to 342, with 9 rows 40 pixels apart and 21 columns 50 pixels apart.
    if (b.label == "scope") {
        // A bezel around the screen; the traces run over (19, 20) to (1019, 340) and the
        // buttons sit on the bezel's lower edge.
        c.Fill(0, 0, w, h, ArtShape::RoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 8.0f), kPanelEdge);
        c.Fill(0, 0, w, h, ArtShape::RoundRect(1.5f, 1.5f, w - 1.5f, h - 1.5f, 7.0f),
               ArtPaint::Vertical(0, ArtColour::Hex(0x2C3139), h, kPanelFill));
        c.Fill(0, 0, w, h, ArtShape::RoundRect(11, 11, w - 11, 343, 4.0f), kDisplayEdge);
        c.Fill(0, 0, w, h, ArtShape::RoundRect(12, 12, w - 12, 342, 3.0f),
               ArtPaint::Vertical(12, ArtColour::Hex(0x0B0F14), 342, kDisplayFill));
        for (int row = 0; row <= 8; ++row) {
            const float y = 20.0f + 40.0f * static_cast<float>(row);
            // Rows 2 and 6 fall at y = 100 and y = 260. They are drawn more than twice as opaque
            // as the other rows.
            const bool zero = row == 2 || row == 6; // the two bands' zero lines
            c.Fill(12, y - 1, w - 12, y + 1, ArtShape::Segment(13, y, w - 13, y, 1.0f),
                   ArtColour::Hex(b.accent, zero ? 0.22f : 0.09f));
        }
        for (int column = 0; column <= 20; ++column) {
            const float x = 19.0f + 50.0f * static_cast<float>(column);
            c.Fill(x - 1, 12, x + 1, 342, ArtShape::Segment(x, 13, x, 341, 1.0f), grid);
        }
        return;
    }
    c.Fill(0, 0, w, h, ArtShape::RoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r), kDisplayEdge);
    c.Fill(0, 0, w, h, ArtShape::RoundRect(1.5f, 1.5f, w - 1.5f, h - 1.5f, r - 1.0f),
           ArtPaint::Vertical(0, ArtColour::Hex(0x0E1217), h, kDisplayFill));
    if (b.label == "grid" || b.label == "wave" || b.label == "short")
        gridLines(2.0f, 2.0f, w - 2.0f, h - 2.0f, std::max(10.0f, std::floor(h / 4.0f)));
    if (b.label == "wave") {
        // A lit plate behind the oscillator number, whose translucent dark digits read on it.
        c.Fill(0, 0, w, h, ArtShape::RoundRect(9.5f, 7.5f, 28.5f, 23.5f, 3.0f),
               ArtColour::Hex(b.accent).Scaled(0.85f));
    }
    // A faint glass reflection across the top.
    c.Fill(0, 0, w, h, ArtShape::RoundRect(3.0f, 2.0f, w - 3.0f, std::min(h * 0.4f, 14.0f), r),
           ArtColour::Hex(0xFFFFFF, 0.03f));
}

void ArtPainter::SliderTrack(ArtCanvas& c, int w, int h, ArtColour accent) const
{
    const float fw = static_cast<float>(w);
    const float my = static_cast<float>(h) * 0.5f;
    // The groove is 7 pixels tall and centred vertically, with a faint accent line along its
    // middle.
    c.Fill(0, 0, fw, static_cast<float>(h),
           ArtShape::RoundRect(1.0f, my - 3.5f, fw - 1.0f, my + 3.5f, 3.5f),
           ArtColour::Hex(0x0A0C0F));
    c.Fill(0, 0, fw, static_cast<float>(h), ArtShape::Segment(5.0f, my, fw - 5.0f, my, 1.5f),
           accent.WithAlpha(0.45f));
    for (int i = 0; i <= 4; ++i) {
        // Five ticks run evenly from x = 7 to w - 7 across the top rows. Example: w = 100 puts
        // them at 7, 28.5, 50, 71.5 and 93.
        const float x = 7.0f + (fw - 14.0f) * static_cast<float>(i) / 4.0f;
        c.Fill(0, 0, fw, static_cast<float>(h), ArtShape::Segment(x, 0.5f, x, 2.5f, 1.0f),
               ArtColour::Hex(0x6A727C));
    }
}

void ArtPainter::SliderHandle(ArtCanvas& c, int size) const
{
    const float s = static_cast<float>(size);
    // The shadow is larger than the knob, sits 0.6 pixels lower and is softened, so a rim of it
    // shows around the knob's lower edge.
    c.Fill(0, 0, s, s, ArtShape::Circle(s * 0.5f, s * 0.5f + 0.6f, s * 0.46f),
           ArtColour::Hex(0x000000, 0.6f), 1.5f);
    c.Fill(0, 0, s, s, ArtShape::Circle(s * 0.5f, s * 0.5f, s * 0.42f),
           ArtPaint::Radial(s * 0.35f, s * 0.3f, s * 0.7f, ArtColour::Hex(0xE6E9ED),
                            ArtColour::Hex(0x5A6069)));
    c.Fill(0, 0, s, s, ArtShape::Circle(s * 0.5f, s * 0.5f, s * 0.12f), ArtColour::Hex(0x2A2E34));
}

void ArtPainter::Background(ArtCanvas& c) const
{
    const int w = c.Width();
    const int h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // fy drives a top-to-bottom darkening. The vignette 1 - 0.35 fx² leaves the edges at
            // about 91% brightness, and the grain adds up to ±1.75%.
            const float fy = static_cast<float>(y) / static_cast<float>(h);
            const float fx = static_cast<float>(x) / static_cast<float>(w) - 0.5f;
            ArtColour base = ArtColour::Hex(0x30353D).Mix(ArtColour::Hex(0x16181C), fy);
            base = base.Scaled(1.0f - 0.35f * fx * fx + 0.035f * Grain(x, y));
            // Rows from 786 down are replaced by a flat dark strip with weaker grain.
            if (y >= 786) // the tab strip
                base = ArtColour::Hex(0x111316).Scaled(1.0f + 0.03f * Grain(x, y));
            // Every pixel is written opaque, so the canvas's transparent starting state never
            // shows through.
            base.a = 1.0f;
            c.Set(x, y, base);
        }
    // The divider is blended after the per-pixel loop so it sits on top of the strip's first row.
    c.Fill(0, 784, static_cast<float>(w), 788,
           ArtShape::Segment(0, 786.0f, static_cast<float>(w), 786.0f, 1.0f),
           ArtColour::Hex(0xFF9A3C, 0.55f));
    text.Draw(c, "GROXWENLO  64-VOICE SYNTHESIZER", static_cast<float>(w) - 60.0f, 803.0f, 12,
              ArtColour::Hex(0x7C848E), A::kRight, false);
}

void ArtPainter::Panels(ArtCanvas& c) const
{
    // The section boxes are in window pixels; the artwork itself sits at (40, 18).
    const float ox = 40.0f;
    const float oy = 18.0f;
    for (const EditorPanelBox& b : kEditorPanelBoxes) {
        // Box coordinates are converted from window pixels to picture pixels by subtracting the
        // artwork's offset.
        const float x0 = static_cast<float>(b.x0) - ox;
        const float y0 = static_cast<float>(b.y0) - oy;
        const float x1 = static_cast<float>(b.x1) - ox;
        const float y1 = static_cast<float>(b.y1) - oy;
        // The shadow box is grown on every side and shifted 1 pixel right and 3 pixels down, with
        // softness 4 so it spreads beyond the panel.
        c.Fill(x0 - 4, y0 - 2, x1 + 4, y1 + 6,
               ArtShape::RoundRect(x0 + 1, y0 + 3, x1 + 1, y1 + 3, 7.0f),
               ArtColour::Hex(0x000000, 0.45f), 4.0f);
        // An edge fill, then a body inset by 1 pixel, leaves a 1-pixel border in the edge colour.
        c.Fill(x0, y0, x1, y1, ArtShape::RoundRect(x0, y0, x1, y1, 6.0f), kPanelEdge);
        c.Fill(x0, y0, x1, y1, ArtShape::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 5.0f),
               ArtPaint::Vertical(y0, ArtColour::Hex(0x2A2F37), y1, kPanelFill));
        const ArtColour accent = ArtColour::Hex(b.accent);
        // A thin lit edge along the top.
        c.Fill(x0, y0, x1, y0 + 3, ArtShape::Segment(x0 + 8, y0 + 1.0f, x1 - 8, y0 + 1.0f, 1.0f),
               accent.WithAlpha(0.55f));
        // Boxes without a title get only the frame and the lit edge. The title's x comes from
        // titleX, not from the box's left side.
        if (b.title != nullptr)
            text.Draw(c, b.title, static_cast<float>(b.titleX) - ox, y0 + 3.0f, 11, accent,
                      A::kLeft, true);
    }
    // Sub-headings inside the boxes.
    const auto heading = [&](const char* t, float x, float y, uint32_t colour, A align) {
        text.Draw(c, t, x - ox, y - oy, 11, ArtColour::Hex(colour, 0.85f), align, true);
    };
    for (int k = 0; k < 3; ++k) {
        // Three rows of sub-headings, 145 pixels apart, at y = 53, 198 and 343.
        const float y = 53.0f + 145.0f * static_cast<float>(k);
        heading("FILTER", 360, y, 0x9CA4AE, A::kCentre);
        heading("LFO", 451, y, 0x9CA4AE, A::kCentre);
        heading("LFO DEPTH", 541, y, 0x9CA4AE, A::kCentre);
    }
    heading("PHASER", 1150, 198, 0xB58CFF, A::kRight);
    heading("DYNAMIC SHAPER", 1150, 343, 0xFF5A4E, A::kRight);
    // The divider between ring modulator and phaser.
    c.Fill(1024 - ox, 212 - oy, 1028 - ox, 336 - oy,
           ArtShape::Segment(1026 - ox, 214 - oy, 1026 - ox, 334 - oy, 1.0f), kPanelEdge);

    // The name plate in the free corner at the top right.
    const float nx0 = 893 - ox;
    const float ny0 = 50 - oy;
    const float nx1 = 1160 - ox;
    const float ny1 = 193 - oy;
    c.Fill(nx0, ny0, nx1, ny1, ArtShape::RoundRect(nx0, ny0, nx1, ny1, 6.0f),
           ArtPaint::Vertical(ny0, ArtColour::Hex(0x1A1D22), ny1, ArtColour::Hex(0x121418)));
    // The ring and the disc inside it share one centre, 58 pixels below the plate's top, with the
    // gradient's bright spot shifted up and left.
    c.Fill(nx0, ny0, nx1, ny1, ArtShape::Ring((nx0 + nx1) * 0.5f, ny0 + 58.0f, 34.0f, 3.0f),
           ArtColour::Hex(0xFF5A4E, 0.85f));
    c.Fill(nx0, ny0, nx1, ny1, ArtShape::Circle((nx0 + nx1) * 0.5f, ny0 + 58.0f, 22.0f),
           ArtPaint::Radial((nx0 + nx1) * 0.5f - 8, ny0 + 50.0f, 30.0f, ArtColour::Hex(0xFF9A3C),
                            ArtColour::Hex(0x7A1E14)));
    text.Draw(c, "GROXWENLO", (nx0 + nx1) * 0.5f, ny0 + 100.0f, 26, kWhite, A::kCentre, true);
    text.Draw(c, "KICK & BASS SYNTHESIZER", (nx0 + nx1) * 0.5f, ny0 + 126.0f, 11, kLabelGrey,
              A::kCentre, false);
}

void ArtPainter::Title(ArtCanvas& c, const ArtBitmap& b) const
{
    // The same text drawn 2 pixels right and down in translucent black, and drawn first, acts as a
    // drop shadow.
    text.Draw(c, b.label, 2.0f, 8.0f, 26, ArtColour::Hex(0x000000, 0.6f), A::kLeft, true);
    text.Draw(c, b.label, 0.0f, 6.0f, 26, ArtColour::Hex(b.accent), A::kLeft, true);
}

void ArtPainter::InfoText(ArtCanvas& c) const
{
    static const char* lines[] = {
        "GroxWenlo is a 64-voice synthesizer for kicks, basses and leads.",
        "Three oscillators with filters and LFOs, a pitch envelope, a sub layer and a click,",
        "a drawable distortion curve, filters, ring modulation, phaser, equalizer and delay.",
        "Drag a knob up or down to turn it; hold shift for fine steps.",
        "Free to use in your music. Enjoy!",
    };
    // Five lines, each centred on x = 417 and placed 27 pixels below the one before.
    float y = 8.0f;
    for (const char* line : lines) {
        text.Draw(c, line, 417.0f, y, 16, ArtColour::Hex(0xD6DBE1), A::kCentre, false);
        y += 27.0f;
    }
}

void ArtPainter::Logo(ArtCanvas& c, const ArtBitmap& b) const
{
    // A round mask whose two eye openings let the level eyes below shine through. The eyes lie
    // at (242..330, 159..203) and (409..497, 159..203) of this picture; each opening is its
    // eye's triangle grown by 6 pixels.
    const float cx = 370.0f;
    const float cy = 190.0f;
    const ArtCanvas::Distance leftEye = ArtShape::Polygon({236, 149.3f, 236, 209, 355.4f, 209});
    const ArtCanvas::Distance rightEye = ArtShape::Polygon({383.6f, 209, 503, 209, 503, 149.3f});
    // The minimum of two distances is their union, so both openings act as one shape.
    const ArtCanvas::Distance eyes = [leftEye, rightEye](float x, float y) {
        return std::min(leftEye(x, y), rightEye(x, y));
    };
    // The shadow circle sits 8 pixels lower than the mask, and softness 10 blurs it. Its fill box
    // is taller at the bottom to leave room for that offset.
    c.Fill(cx - 190, cy - 180, cx + 190, cy + 190,
           ArtShape::Subtract(ArtShape::Circle(cx, cy + 8, 178.0f), eyes),
           ArtColour::Hex(0x000000, 0.5f), 10.0f);
    c.Fill(cx - 180, cy - 180, cx + 180, cy + 180,
           ArtShape::Subtract(ArtShape::Circle(cx, cy, 170.0f), eyes),
           ArtPaint::Radial(cx - 60, cy - 80, 280.0f, ArtColour::Hex(0x4A515B),
                            ArtColour::Hex(0x15171B)));
    c.Fill(cx - 180, cy - 180, cx + 180, cy + 180, ArtShape::Ring(cx, cy, 170.0f, 4.0f),
           ArtColour::Hex(b.accent));
    c.Fill(cx - 180, cy - 180, cx + 180, cy + 180, ArtShape::Ring(cx, cy, 150.0f, 1.5f),
           ArtColour::Hex(b.accent, 0.4f));
    // Rims around the eye openings.
    c.Fill(
        220, 140, 520, 225,
        [eyes](float x, float y) { return std::fabs(eyes(x, y) - 1.5f) - 1.5f; },
        ArtColour::Hex(b.accent, 0.9f));
    // A grille for a mouth.
    for (int i = 0; i < 7; ++i) {
        const float x = cx - 90.0f + 30.0f * static_cast<float>(i);
        c.Fill(x - 4, 250, x + 4, 300, ArtShape::Segment(x, 258.0f, x, 292.0f, 5.0f),
               ArtColour::Hex(0x0B0C0E));
    }
    // Nothing soft may reach into the openings.
    for (int y = 140; y < 220; ++y)
        for (int x = 220; x < 520; ++x)
            if (eyes(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) < -0.5f)
                c.Set(x, y, ArtColour{0.0f, 0.0f, 0.0f, 0.0f});
    text.Draw(c, b.label, cx + 3.0f, 388.0f, 52, ArtColour::Hex(0x000000, 0.6f), A::kCentre, true);
    text.Draw(c, b.label, cx, 385.0f, 52, kWhite, A::kCentre, true);
}

void ArtPainter::TeamText(ArtCanvas& c) const
{
    text.Draw(c, "made by the GroxWenlo team", 150.0f, 4.0f, 20, kWhite, A::kCentre, false);
    text.Draw(c, "sound design, code and art", 150.0f, 30.0f, 14, kLabelGrey, A::kCentre, false);
}

void ArtPainter::LinkIcon(ArtCanvas& c, const ArtBitmap& b) const
{
    // The circle sits low in the picture: the button's caption is written over its top rows.
    const ArtColour accent = ArtColour::Hex(b.accent);
    // The shadow is 3 pixels lower and 1 pixel larger than the disc, with softness 4.
    c.Fill(0, 0, 100, 100, ArtShape::Circle(50, 62, 38), ArtColour::Hex(0x000000, 0.5f), 4.0f);
    c.Fill(0, 0, 100, 100, ArtShape::Circle(50, 59, 37),
           ArtPaint::Radial(38, 44, 64, ArtColour::Hex(0x3E454E), ArtColour::Hex(0x14171A)));
    c.Fill(0, 0, 100, 100, ArtShape::Ring(50, 59, 37, 2.5f), accent);
    // Any label other than "WEB" gets the page icon.
    if (b.label == "WEB") {
        // A globe: outline, equator, one meridian.
        c.Fill(0, 0, 100, 100, ArtShape::Ring(50, 52, 17, 2.0f), accent);
        c.Fill(0, 0, 100, 100, ArtShape::Segment(33, 52, 67, 52, 2.0f), accent);
        c.Fill(
            0, 0, 100, 100,
            [](float x, float y) {
                // Normalising by the ellipse's radii (8 by 17) and scaling back by 8 gives a band
                // about ±1 pixel wide where it crosses the equator. The band widens toward the top
                // and bottom.
                const float dx = (x - 50.0f) / 8.0f;
                const float dy = (y - 52.0f) / 17.0f;
                return std::fabs(std::sqrt(dx * dx + dy * dy) - 1.0f) * 8.0f - 1.0f;
            },
            accent);
    } else {
        // A page with lines.
        c.Fill(0, 0, 100, 100, ArtShape::RoundRect(38, 35, 62, 69, 3), accent.Scaled(0.9f));
        for (int i = 0; i < 4; ++i) {
            const float y = 43.0f + 6.5f * static_cast<float>(i);
            c.Fill(0, 0, 100, 100, ArtShape::Segment(42, y, 58, y, 2.0f), ArtColour::Hex(0x14171A));
        }
    }
    text.Draw(c, b.label, 50.0f, 73.0f, 12, kWhite, A::kCentre, true);
}

void ArtPainter::Badge(ArtCanvas& c, const ArtBitmap& b) const
{
    const float w = static_cast<float>(b.width);
    const float h = static_cast<float>(b.height);
    const ArtColour accent = ArtColour::Hex(b.accent);
    c.Fill(0, 0, w, h, ArtShape::RoundRect(1, 1, w - 1, h - 1, std::min(8.0f, h * 0.25f)),
           ArtPaint::Vertical(0, ArtColour::Hex(0x3A4048), h, ArtColour::Hex(0x1A1D21)));
    c.Fill(
        0, 0, w, h,
        [w, h](float x, float y) {
            return std::fabs(
                       ArtShape::RoundRect(1, 1, w - 1, h - 1, std::min(8.0f, h * 0.25f))(x, y) +
                       1.0f) -
                   0.75f;
        },
        accent.WithAlpha(0.8f));
    const std::vector<std::string> lines = SplitLabels(b.label);
    if (lines.size() == 1) {
        // A single line may grow up to 70% of the height, with a 5-pixel margin on each side.
        const int cell = FitCell(lines[0], w - 10.0f, static_cast<int>(h * 0.7f));
        text.Draw(c, lines[0], w * 0.5f, (h - static_cast<float>(cell)) * 0.5f, cell, accent,
                  A::kCentre, true);
        return;
    }
    // Two lines: the first may take up to 45% of the height, and the second is half its size but
    // at least 8. Example: 120 by 40 with "ABC" gives big = 18 and small = 9. The block is 29
    // pixels tall, so it starts at y = 5.5. Only the first two lines are drawn.
    const int big = FitCell(lines[0], w - 12.0f, static_cast<int>(h * 0.45f));
    const int small = std::max(8, big / 2);
    const float top = (h - static_cast<float>(big + small + 2)) * 0.5f;
    text.Draw(c, lines[0], w * 0.5f, top, big, accent, A::kCentre, true);
    text.Draw(c, lines[1], w * 0.5f, top + static_cast<float>(big) + 2.0f, small, kLabelGrey,
              A::kCentre, false);
}
