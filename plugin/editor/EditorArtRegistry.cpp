/*
 * Copies the generated bitmap table, a single time per process, into a lasting entry array handed
 * to the graphics layer's resource registry, and finds table rows by id with a linear scan.
 */
#include "plugin/editor/EditorArtRegistry.h"

#include "platform/graphics/IBitmapCache.h"

#include <mutex>
#include <vector>

void RegisterEditorArt()
{
    static std::once_flag once;
    // call_once makes racing first callers wait while one of them registers the table.
    std::call_once(once, [] {
        // Lives for the process, as the registry asks.
        static std::vector<ResourceEntry> entries;
        for (const EditorArtResource& art : EditorArtResources())
            entries.push_back({art.id, art.png, art.pngSize, art.fileName});
        RegisterResourceTable(entries.data(), entries.size());
    });
}

const EditorArtResource* FindEditorArt(int id)
{
    for (const EditorArtResource& art : EditorArtResources())
        if (art.id == id)
            return &art;
    return nullptr;
}
