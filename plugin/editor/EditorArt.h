#pragma once

#include <cstddef>
#include <span>

// One bitmap of the editor as compiled into the program: its PNG bytes and the size and frame
// count the bitmap table gives it (frames stacked vertically).
struct EditorArtResource {
    int id;
    const char* fileName; // below "resources/img/vorelan/", for messages
    int frames;
    int width;
    int height;
    const unsigned char* png;
    size_t pngSize;
};

// Every bitmap, in resource id order (generated at build time by tools/artgen).
std::span<const EditorArtResource> EditorArtResources();
