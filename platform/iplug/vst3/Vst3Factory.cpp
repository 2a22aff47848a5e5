/*
 * Serves the module's plug-in factory to the host. Each ModuleSlot holds at most one live factory:
 * Acquire creates it under the slot's lock and reuses it while it still has references. When the
 * last reference goes, the destructor clears the slot so the next Acquire builds a new one. A
 * populate callback fills the class list through RegisterClass before the factory is stored in the
 * slot. The host reads class descriptions in three forms from that list, and CreateInstance finds
 * a class by ID and returns the interface the host asked for.
 */
#include "platform/iplug/vst3/Vst3Factory.h"

#include "platform/iplug/vst3/Vst3Calls.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <cstring>
#include <string_view>

// One table covers factory versions 1 to 3; its sub-tables follow the order in which each version
// extends the previous one.
const v3_plugin_factory_cpp Vst3Factory::kTable = {
    {&QueryInterface, &AddRef, &Release},
    {&GetFactoryInfo, &CountClasses, &GetClassInfo, &CreateInstance},
    {&GetClassInfo2},
    {&GetClassInfoUtf16, &SetHostContext},
};

namespace {

std::string_view Field(const char* text, size_t size)
{
    // strnlen stops at the array end when a field has no terminator, so a full 64-byte name gives
    // 64 characters and nothing is read past it.
    return std::string_view(text, strnlen(text, size));
}

} // namespace

Vst3Factory::Vst3Factory(const v3_factory_info& info, ModuleSlot* moduleSlot)
    : factoryInfo(info), slot(moduleSlot)
{
}

Vst3Factory::~Vst3Factory()
{
    if (slot != nullptr) {
        std::lock_guard guard(slot->lock);
        // The comparison protects a newer factory that Acquire may already have stored in the
        // slot.
        if (slot->factory == this)
            slot->factory = nullptr;
    }
}

v3_funknown** Vst3Factory::Acquire(ModuleSlot& slot, const v3_factory_info& info,
                                   PopulateFunction populate) noexcept
{
    try {
        std::lock_guard guard(slot.lock);
        // TryAddRef fails when the count has reached zero, meaning the old factory is being
        // deleted and its destructor is waiting for this lock, so a new factory is made instead.
        if (slot.factory != nullptr && slot.factory->TryAddRef())
            return slot.factory->AsUnknown();
        auto* factory = new Vst3Factory(info, &slot);
        try {
            if (populate != nullptr)
                populate(*factory);
        } catch (...) {
            // Clearing slot stops the destructor from taking the slot's lock, which this function
            // already holds.
            factory->slot = nullptr;
            delete factory;
            return nullptr;
        }
        slot.factory = factory;
        return factory->AsUnknown();
    } catch (...) {
        return nullptr;
    }
}

bool Vst3Factory::RegisterClass(const v3_class_info_2& info, CreateFunction create)
{
    // Class IDs must be unique; a duplicate is refused and the list is left unchanged.
    for (const Entry& entry : classes)
        if (v3_tuid_match(entry.info.class_id, info.class_id))
            return false;
    classes.push_back({info, create});
    return true;
}

bool Vst3Factory::TryAddRef() noexcept
{
    // Compare-exchange raises the count only from a nonzero value, so a factory already on its way
    // to deletion is never revived.
    uint32_t count = references.load();
    while (count > 0)
        if (references.compare_exchange_weak(count, count + 1))
            return true;
    return false;
}

v3_result Vst3Factory::QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept
{
    if (obj == nullptr)
        return V3_INVALID_ARG;
    *obj = nullptr;
    if (self == nullptr || iid == nullptr)
        return V3_NO_INTERFACE;
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_factory_iid) ||
        v3_tuid_match(iid, v3_plugin_factory_2_iid) ||
        v3_tuid_match(iid, v3_plugin_factory_3_iid)) {
        // The same pointer serves all four IIDs because the one table holds every version's
        // methods.
        Owner(self)->references.fetch_add(1);
        *obj = self;
        return V3_OK;
    }
    return V3_NO_INTERFACE;
}

uint32_t Vst3Factory::AddRef(void* self) noexcept
{
    return AddReference(Owner(self)->references);
}

uint32_t Vst3Factory::Release(void* self) noexcept
{
    Vst3Factory* owner = Owner(self);
    return ReleaseReference(owner->references, owner);
}

v3_result Vst3Factory::GetFactoryInfo(void* self, v3_factory_info* info) noexcept
{
    if (info == nullptr)
        return V3_INVALID_ARG;
    *info = Owner(self)->factoryInfo;
    return V3_OK;
}

int32_t Vst3Factory::CountClasses(void* self) noexcept
{
    return Owner(self)->ClassCount();
}

v3_result Vst3Factory::GetClassInfo(void* self, int32_t index, v3_class_info* info) noexcept
{
    Vst3Factory* owner = Owner(self);
    if (info == nullptr || index < 0 || index >= owner->ClassCount())
        return V3_INVALID_ARG;
    const v3_class_info_2& source = owner->classes[static_cast<size_t>(index)].info;
    // Zeroing first leaves no stale bytes in the smaller structure; only the fields it shares with
    // class_info_2 are copied.
    std::memset(info, 0, sizeof(v3_class_info));
    std::memcpy(info->class_id, source.class_id, sizeof(v3_tuid));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return V3_OK;
}

v3_result Vst3Factory::GetClassInfo2(void* self, int32_t index, v3_class_info_2* info) noexcept
{
    Vst3Factory* owner = Owner(self);
    if (info == nullptr || index < 0 || index >= owner->ClassCount())
        return V3_INVALID_ARG;
    *info = owner->classes[static_cast<size_t>(index)].info;
    return V3_OK;
}

v3_result Vst3Factory::GetClassInfoUtf16(void* self, int32_t index, v3_class_info_3* info) noexcept
{
    Vst3Factory* owner = Owner(self);
    if (info == nullptr || index < 0 || index >= owner->ClassCount())
        return V3_INVALID_ARG;
    const v3_class_info_2& source = owner->classes[static_cast<size_t>(index)].info;
    std::memset(info, 0, sizeof(v3_class_info_3));
    std::memcpy(info->class_id, source.class_id, sizeof(v3_tuid));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    info->class_flags = source.class_flags;
    std::memcpy(info->sub_categories, source.sub_categories, sizeof(info->sub_categories));
    // Field bounds each source text at its first NUL or its array end before the UTF-16
    // conversion.
    Vst3Text::ToUtf16(Field(source.name, sizeof(source.name)), info->name, 64);
    Vst3Text::ToUtf16(Field(source.vendor, sizeof(source.vendor)), info->vendor, 64);
    Vst3Text::ToUtf16(Field(source.version, sizeof(source.version)), info->version, 64);
    Vst3Text::ToUtf16(Field(source.sdk_version, sizeof(source.sdk_version)), info->sdk_version, 64);
    return V3_OK;
}

v3_result Vst3Factory::CreateInstance(void* self, const v3_tuid classId, const v3_tuid iid,
                                      void** instance) noexcept
{
    if (instance == nullptr)
        return V3_INVALID_ARG;
    *instance = nullptr;
    if (classId == nullptr || iid == nullptr)
        return V3_INVALID_ARG;
    Vst3Factory* owner = Owner(self);
    for (const Entry& entry : owner->classes) {
        if (!v3_tuid_match(entry.info.class_id, classId))
            continue;
        v3_funknown** object = nullptr;
        try {
            // The create function gets a null argument; both a thrown exception and a null result
            // are reported as V3_NOMEM.
            object = entry.create(nullptr);
        } catch (...) {
            return V3_NOMEM;
        }
        if (object == nullptr)
            return V3_NOMEM;
        void* result = nullptr;
        // A successful query takes its own reference, so the object survives when the creation
        // reference is dropped next; if the query fails, that drop leaves the host nothing to
        // release.
        v3_result found = (*object)->query_interface(object, iid, &result);
        (*object)->unref(object); // the create function's own reference
        if (found != V3_OK || result == nullptr)
            return V3_NO_INTERFACE;
        *instance = result;
        return V3_OK;
    }
    // An unknown class ID gives V3_NO_INTERFACE with *instance still null.
    return V3_NO_INTERFACE;
}

v3_result Vst3Factory::SetHostContext(void* /*self*/, v3_funknown** /*host*/) noexcept
{
    // The host context is accepted and ignored.
    return V3_OK;
}
