// Entry points of the test module that carries the sine instrument with a small window editor
// through the VST3 wrapper.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst3/Vst3ModuleExports.h"
#include "tests/hosts/EditorTestPanel.h"

namespace {

constexpr v3_tuid kClassId = V3_ID(0xED17E575, 0x7A11B00C, 0x54734D6B, 0x536E5473);

std::unique_ptr<IPlugBase> MakeEditorTest()
{
    return std::make_unique<editor_test::EditorTestPlug<IGraphicsXcb>>(PlugFormat::kVst3);
}

v3_funknown** MakeInstance(void* /*context*/)
{
    return Vst3Module::CreateInstance(&MakeEditorTest);
}

v3_factory_info MakeFactoryInfo()
{
    return Vst3Module::FactoryInfo("Test Maker");
}

void RegisterClasses(Vst3Factory& factory)
{
    factory.RegisterClass(
        Vst3Module::InstrumentClassInfo(kClassId, "Editor Test", "Instrument|Synth", "1.0.2"),
        &MakeInstance);
}

} // namespace

GW_VST3_MODULE_EXPORTS(MakeFactoryInfo, RegisterClasses)
