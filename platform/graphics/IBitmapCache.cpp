/*
 * Keeps a process-wide registry of embedded PNG resources and a map of their decoded images, both
 * held in one function-local static and guarded by its single mutex. RegisterResourceTable fills
 * the registry and forgets any decoded image of an id it registers again. Load answers from the
 * decoded map, or else decodes the registered bytes and stores the result. Clear empties the
 * decoded map and, on request, the registry. Each function holds the lock for its whole body, so
 * decoding happens under it and other callers wait.
 */
#include "platform/graphics/IBitmapCache.h"

#include "platform/lice/PngCodec.h"

#include <map>
#include <mutex>

namespace {

// The one lock of the bitmap cache, shared by every instance in the process.
struct Cache {
    std::mutex lock;
    std::map<int, ResourceEntry> entries;                     // registered resources
    std::map<int, std::shared_ptr<const LiceBitmap>> decoded; // decoded on first use
};

Cache& TheCache()
{
    // A function-local static is built on the first call, and the language makes that first
    // initialisation thread-safe.
    static Cache cache;
    return cache;
}

} // namespace

void RegisterResourceTable(const ResourceEntry* table, size_t count)
{
    if (table == nullptr) {
        return;
    }
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    for (size_t i = 0; i < count; ++i) {
        cache.entries[table[i].id] = table[i];
        // Forgetting the old decoded image makes the next Load decode the new bytes instead of
        // returning the previous picture.
        cache.decoded.erase(table[i].id);
    }
}

std::shared_ptr<const LiceBitmap> IBitmapCache::Load(int id, const std::string& name,
                                                     std::string& error)
{
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    if (auto found = cache.decoded.find(id); found != cache.decoded.end()) {
        return found->second;
    }
    const std::string label =
        "bitmap " + std::to_string(id) + (name.empty() ? std::string() : " (" + name + ")");
    auto entry = cache.entries.find(id);
    if (entry == cache.entries.end() || entry->second.data == nullptr) {
        error = label + " is not among the embedded resources";
        return nullptr;
    }
    auto image = std::make_shared<LiceBitmap>();
    std::string why;
    // A failed decode is not stored, so each later Load of the id decodes again and reports the
    // error again.
    if (!DecodePng(entry->second.data, entry->second.size, *image, why)) {
        error = label + ": " + why;
        return nullptr;
    }
    cache.decoded.emplace(id, image);
    return image;
}

void IBitmapCache::Clear(bool forgetTables)
{
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    cache.decoded.clear();
    if (forgetTables) {
        cache.entries.clear();
    }
}
