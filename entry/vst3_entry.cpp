// The VST3 module's entry points: one factory with one class, the instrument; every instance a
// host creates is one GroxWenlo over the VST3 wrapper.

#include "platform/iplug/vst3/IPlugVST3.h"
#include "platform/iplug/vst3/Vst3Factory.h"
#include "platform/iplug/vst3/Vst3Text.h"
#include "plugin/GroxWenlo.h"
#include "plugin/VersionInfo.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// 0xF2AEE70D, 0x00DE4F4E, then the maker id 'VrLn' and the unique id 'arto'; each word's bytes
// most significant first, the order Linux hosts read, so the id reads
// F2AEE70D00DE4F4E56724C6E6172746F on every platform.
constexpr v3_tuid kClassId = V3_ID(0xF2AEE70D, 0x00DE4F4E, 0x56724C6E, 0x6172746F);

v3_factory_info MakeFactoryInfo()
{
    v3_factory_info info;
    std::memset(&info, 0, sizeof(info));
    Vst3Text::ToBytes(VersionInfo::kMakerName, info.vendor, sizeof(info.vendor));
    Vst3Text::ToBytes("", info.url, sizeof(info.url));
    Vst3Text::ToBytes("", info.email, sizeof(info.email));
    info.flags = 0x10; // the class queries are also answered in UTF-16
    return info;
}

v3_class_info_2 MakeVST3ClassInfo(const v3_tuid classId)
{
    v3_class_info_2 info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.class_id, classId, sizeof(v3_tuid));
    info.cardinality = 0x7FFFFFFF; // any number of instances
    Vst3Text::ToBytes("Audio Module Class", info.category, sizeof(info.category));
    Vst3Text::ToBytes(VersionInfo::kEffectName, info.name, sizeof(info.name));
    info.class_flags = V3_SIMPLE_MODE; // not distributable: processor and controller are one
    Vst3Text::ToBytes("Instrument|Synth|Drum|Bass", info.sub_categories,
                      sizeof(info.sub_categories));
    Vst3Text::ToBytes("", info.vendor, sizeof(info.vendor));
    Vst3Text::ToBytes(VersionInfo::kVersionText, info.version, sizeof(info.version));
    Vst3Text::ToBytes("VST 3.6.9", info.sdk_version, sizeof(info.sdk_version));
    return info;
}

// The context is not used. Instances are made one at a time, whichever thread asks.
v3_funknown** MakeVST3Instance(void* /*context*/)
{
    static std::mutex creationLock;
    std::unique_ptr<IPlugVST3> instance;
    {
        std::lock_guard guard(creationLock);
        instance = std::make_unique<IPlugVST3>(std::make_unique<GroxWenlo>(PlugFormat::kVst3));
    }
    return instance.release()->AsProcessor();
}

void RegisterClasses(Vst3Factory& factory)
{
    factory.RegisterClass(MakeVST3ClassInfo(kClassId), &MakeVST3Instance);
}

} // namespace

extern "C" __attribute__((visibility("default"))) v3_funknown** GetPluginFactory()
{
    static Vst3Factory::ModuleSlot slot;
    static const v3_factory_info info = MakeFactoryInfo();
    return Vst3Factory::Acquire(slot, info, &RegisterClasses);
}

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void* /*libraryHandle*/)
{
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit()
{
    return true;
}
