#pragma once

#include "travesty/factory.h"

#include <atomic>
#include <mutex>
#include <vector>

// A VST3 plug-in factory: the vendor's information and the classes it can create, served through
// the factory interfaces (versions 1 to 3, the third with UTF-16 class information).
//
// Lifetime: reference counted; the last release deletes it. A module keeps its one factory in a
// ModuleSlot: Acquire hands out the slot's factory with one more reference while it lives, and
// makes (and populates) a new one once the last reference went, since hosts release the factory
// after a scan and ask again later. The dying factory clears the slot.
//
// Thread: any; Acquire and the slot's clearing are serialised by the slot's lock, class
// registration happens before the factory is handed out.
class Vst3Factory {
public:
    // Makes a new instance of a class; returns its interface with one reference, which the
    // factory releases after querying the interface the host asked for. May return null.
    using CreateFunction = v3_funknown** (*)(void* context);
    // Registers the module's classes on a new factory.
    using PopulateFunction = void (*)(Vst3Factory& factory);

    struct ModuleSlot {
        std::mutex lock;                // made on first use of the slot (a static), thread-safe
        Vst3Factory* factory = nullptr; // the live factory, or null
    };

    // The slot's factory with one reference for the caller, made anew when none lives; null
    // (never an exception) when making it failed. Thread: any.
    static v3_funknown** Acquire(ModuleSlot& slot, const v3_factory_info& info,
                                 PopulateFunction populate) noexcept;

    Vst3Factory(const v3_factory_info& info, ModuleSlot* slot);
    ~Vst3Factory();
    Vst3Factory(const Vst3Factory&) = delete;
    Vst3Factory& operator=(const Vst3Factory&) = delete;

    // Adds a class; false when its id is already registered. Thread: before handing out.
    bool RegisterClass(const v3_class_info_2& info, CreateFunction create);
    int ClassCount() const noexcept { return static_cast<int>(classes.size()); }

    v3_funknown** AsUnknown() noexcept { return reinterpret_cast<v3_funknown**>(&face); }

private:
    struct Face {
        const void* vtable;
        Vst3Factory* owner;
    };
    struct Entry {
        v3_class_info_2 info;
        CreateFunction create;
    };

    static Vst3Factory* Owner(void* self) noexcept { return static_cast<Face*>(self)->owner; }
    static v3_result QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept;
    static uint32_t AddRef(void* self) noexcept;
    static uint32_t Release(void* self) noexcept;
    static v3_result GetFactoryInfo(void* self, v3_factory_info* info) noexcept;
    static int32_t CountClasses(void* self) noexcept;
    static v3_result GetClassInfo(void* self, int32_t index, v3_class_info* info) noexcept;
    static v3_result CreateInstance(void* self, const v3_tuid classId, const v3_tuid iid,
                                    void** instance) noexcept;
    static v3_result GetClassInfo2(void* self, int32_t index, v3_class_info_2* info) noexcept;
    static v3_result GetClassInfoUtf16(void* self, int32_t index, v3_class_info_3* info) noexcept;
    static v3_result SetHostContext(void* self, v3_funknown** host) noexcept;

    // One more reference unless the count already reached 0 (the factory is dying).
    bool TryAddRef() noexcept;

    static const v3_plugin_factory_cpp kTable;

    Face face{&kTable, this};            // the interface hosts hold
    std::atomic<uint32_t> references{1}; // host references
    v3_factory_info factoryInfo{};       // vendor, address, e-mail, flags
    std::vector<Entry> classes;          // registered classes
    ModuleSlot* slot = nullptr;          // cleared when this factory goes; may be null
};
