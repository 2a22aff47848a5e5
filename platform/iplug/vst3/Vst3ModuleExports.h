#pragma once

// What every VST3 module of ours exports and describes: the factory's vendor information, one
// instrument class, instances made one at a time, and the three entry points a Linux host looks
// up (GetPluginFactory, ModuleEntry, ModuleExit).

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/vst3/IPlugVST3.h"
#include "platform/iplug/vst3/Vst3Factory.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace Vst3Module {

// The factory's information: the vendor, no address or e-mail, class queries answered in UTF-16.
inline v3_factory_info FactoryInfo(const char* vendor)
{
    v3_factory_info info;
    std::memset(&info, 0, sizeof(info));
    Vst3Text::ToBytes(vendor, info.vendor, sizeof(info.vendor));
    info.flags = 0x10; // the class queries are also answered in UTF-16
    return info;
}

// An instrument class: any number of instances, processor and controller in one object.
inline v3_class_info_2 InstrumentClassInfo(const v3_tuid classId, const char* name,
                                           const char* subCategories, const char* version)
{
    v3_class_info_2 info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.class_id, classId, sizeof(v3_tuid));
    info.cardinality = 0x7FFFFFFF; // any number of instances
    Vst3Text::ToBytes("Audio Module Class", info.category, sizeof(info.category));
    Vst3Text::ToBytes(name, info.name, sizeof(info.name));
    info.class_flags = V3_SIMPLE_MODE; // not distributable: processor and controller are one
    Vst3Text::ToBytes(subCategories, info.sub_categories, sizeof(info.sub_categories));
    Vst3Text::ToBytes(version, info.version, sizeof(info.version));
    Vst3Text::ToBytes(IPlugVST3::kSdkVersion, info.sdk_version, sizeof(info.sdk_version));
    return info;
}

// One instance over the VST3 wrapper; instances are made one at a time, whichever thread asks.
inline v3_funknown** CreateInstance(std::unique_ptr<IPlugBase> (*makePlug)())
{
    static std::mutex creationLock;
    std::unique_ptr<IPlugVST3> instance;
    {
        std::lock_guard guard(creationLock);
        instance = std::make_unique<IPlugVST3>(makePlug());
    }
    return instance.release()->AsProcessor();
}

} // namespace Vst3Module

// Defines the module's three exported entry points; makeFactoryInfo returns the factory's
// v3_factory_info, registerClasses (void(Vst3Factory&)) adds its classes.
#define GW_VST3_MODULE_EXPORTS(makeFactoryInfo, registerClasses)                                   \
    extern "C" __attribute__((visibility("default"))) v3_funknown** GetPluginFactory()             \
    {                                                                                              \
        static Vst3Factory::ModuleSlot slot;                                                       \
        static const v3_factory_info info = (makeFactoryInfo)();                                   \
        return Vst3Factory::Acquire(slot, info, &(registerClasses));                               \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* /*libraryHandle*/)    \
    {                                                                                              \
        return true;                                                                               \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) bool ModuleExit()                            \
    {                                                                                              \
        return true;                                                                               \
    }
