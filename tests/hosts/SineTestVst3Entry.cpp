// Entry points of the test module that carries SineTestPlug through the VST3 wrapper.

#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/iplug/vst3/IPlugVST3.h"
#include "platform/iplug/vst3/Vst3Factory.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr v3_tuid kClassId = V3_ID(0x5E11E7E5, 0x7A11B00C, 0x54734D6B, 0x536E5473);

v3_funknown** MakeInstance(void* /*context*/)
{
    static std::mutex creationLock;
    std::unique_ptr<IPlugVST3> instance;
    {
        std::lock_guard guard(creationLock);
        instance = std::make_unique<IPlugVST3>(std::make_unique<SineTestPlug>(PlugFormat::kVst3));
    }
    return instance.release()->AsProcessor();
}

void RegisterClasses(Vst3Factory& factory)
{
    v3_class_info_2 info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.class_id, kClassId, sizeof(v3_tuid));
    info.cardinality = 0x7FFFFFFF;
    Vst3Text::ToBytes("Audio Module Class", info.category, sizeof(info.category));
    Vst3Text::ToBytes("Sine Test", info.name, sizeof(info.name));
    info.class_flags = V3_SIMPLE_MODE;
    Vst3Text::ToBytes("Instrument|Synth", info.sub_categories, sizeof(info.sub_categories));
    Vst3Text::ToBytes("1.0.2", info.version, sizeof(info.version));
    Vst3Text::ToBytes(IPlugVST3::kSdkVersion, info.sdk_version, sizeof(info.sdk_version));
    factory.RegisterClass(info, &MakeInstance);
}

v3_factory_info MakeFactoryInfo()
{
    v3_factory_info info;
    std::memset(&info, 0, sizeof(info));
    Vst3Text::ToBytes("Test Maker", info.vendor, sizeof(info.vendor));
    info.flags = 0x10;
    return info;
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
