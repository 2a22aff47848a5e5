#pragma once

#include "platform/lice/LiceBitmap.h"

#include <cstddef>
#include <memory>
#include <string>

// One embedded resource: PNG bytes keyed by an integer id. The table is generated at build time
// and lives as long as the process.
struct ResourceEntry {
    int id = 0;
    const unsigned char* data = nullptr;
    size_t size = 0;
    const char* name = ""; // relative file name, for messages
};

// Registers a table of embedded resources (adds to earlier ones; a later entry with the same id
// wins). Entries must stay valid for the process's life. Thread: any.
void RegisterResourceTable(const ResourceEntry* table, size_t count);

// The process-wide cache of decoded resource images, behind one lock, shared by every
// instrument instance. Thread: any.
class IBitmapCache {
public:
    // The decoded image of resource id, decoding it on first use. Null when the id is not
    // registered or its bytes do not decode; error then says why (name is used in the message).
    static std::shared_ptr<const LiceBitmap> Load(int id, const std::string& name,
                                                  std::string& error);

    // Drops every decoded image (images still held by controls stay alive) and, when
    // forgetTables, every registered table too. For tests.
    static void Clear(bool forgetTables = false);
};
