// The VST3 module's entry points: one factory with one class, the instrument; every instance a
// host creates is one GroxWenlo over the VST3 wrapper.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst3/Vst3ModuleExports.h"
#include "plugin/GroxWenlo.h"
#include "plugin/VersionInfo.h"

namespace {

// 0xF2AEE70D, 0x00DE4F4E, then the maker id 'VrLn' and the unique id 'arto'; each word's bytes
// most significant first, the order Linux hosts read, so the id reads
// F2AEE70D00DE4F4E56724C6E6172746F on every platform.
constexpr v3_tuid kClassId = V3_ID(0xF2AEE70D, 0x00DE4F4E, 0x56724C6E, 0x6172746F);

std::unique_ptr<IPlugBase> MakeGroxWenlo()
{
    return std::make_unique<GroxWenlo>(PlugFormat::kVst3, &IGraphicsXcb::Make);
}

// The context is not used.
v3_funknown** MakeVST3Instance(void* /*context*/)
{
    return Vst3Module::CreateInstance(&MakeGroxWenlo);
}

v3_factory_info MakeFactoryInfo()
{
    return Vst3Module::FactoryInfo(VersionInfo::kMakerName);
}

void RegisterClasses(Vst3Factory& factory)
{
    factory.RegisterClass(Vst3Module::InstrumentClassInfo(kClassId, VersionInfo::kEffectName,
                                                          "Instrument|Synth|Drum|Bass",
                                                          VersionInfo::kVersionText),
                          &MakeVST3Instance);
}

} // namespace

GW_VST3_MODULE_EXPORTS(MakeFactoryInfo, RegisterClasses)
