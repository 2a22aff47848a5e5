#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// What a bitmap shows; decides how the generator draws its frames.
enum class ArtKind {
    kKnob,         // 128 pointer positions, min to max
    kSteppedKnob,  // one frame per position, with a tick per step
    kButton,       // frame 0 unlit, frame 1 lit (more frames: one lit label each)
    kLed,          // round on/off light
    kArrow,        // small arrow button: label "<", ">", "+" or "-"
    kTab,          // page tab, frame 1 selected
    kDisplay,      // dark display frame
    kSliderTrack,  // fader groove
    kSliderHandle, // fader handle
    kBackground,   // window background, opaque
    kPanels,       // synth page panel artwork
    kTitle,        // synth page title text
    kInfoText,     // about page paragraph
    kLogo,         // about page logo, open where the level eyes sit
    kTeamText,     // about page credit line
    kLinkIcon,     // about page link button
    kBadge,        // plain text badge (format logos, "x64")
};

// One row of the bitmap table: resource id, file name below the art folder, frame count and the
// whole strip's size in pixels (frames stacked vertically).
struct ArtBitmap {
    int id;
    std::string_view fileName;
    int frames;
    int width;
    int height;
    ArtKind kind;
    // Button, tab and badge text ("|" separates the labels of frames); for displays the face:
    // "grid", "wave" (grid and a lit number plate), "short" (grid, bottom rows left open for
    // the titles below), "scope" (bezel around a screen) or none.
    std::string_view label;
    uint32_t accent;  // 0xRRGGBB: light, pointer ring or lit colour
    int textCell = 0; // button text cell height, pixels; 0: the largest that fits the label
};

// Every bitmap the editor shows.
const std::vector<ArtBitmap>& ArtBitmapTable();
