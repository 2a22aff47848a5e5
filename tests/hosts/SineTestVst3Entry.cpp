// Entry points of the test module that carries SineTestPlug through the VST3 wrapper.

#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/iplug/vst3/Vst3ModuleExports.h"

namespace {

constexpr v3_tuid kClassId = V3_ID(0x5E11E7E5, 0x7A11B00C, 0x54734D6B, 0x536E5473);

std::unique_ptr<IPlugBase> MakeSine()
{
    return std::make_unique<SineTestPlug>(PlugFormat::kVst3);
}

v3_funknown** MakeInstance(void* /*context*/)
{
    return Vst3Module::CreateInstance(&MakeSine);
}

v3_factory_info MakeFactoryInfo()
{
    return Vst3Module::FactoryInfo("Test Maker");
}

void RegisterClasses(Vst3Factory& factory)
{
    factory.RegisterClass(
        Vst3Module::InstrumentClassInfo(kClassId, "Sine Test", "Instrument|Synth", "1.0.2"),
        &MakeInstance);
}

} // namespace

GW_VST3_MODULE_EXPORTS(MakeFactoryInfo, RegisterClasses)
