#pragma once

#include "plugin/editor/EditorArt.h"

// Hands the compiled-in bitmaps to the graphics layer's resource registry, once per process.
// Thread: any.
void RegisterEditorArt();

// The table row of resource id, or null.
const EditorArtResource* FindEditorArt(int id);
