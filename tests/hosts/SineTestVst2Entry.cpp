// Entry points of the test module that carries SineTestPlug through the VST 2.4 wrapper.

#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/iplug/vst2/Vst2ModuleExports.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeSine()
{
    return std::make_unique<SineTestPlug>(PlugFormat::kVst2);
}

} // namespace

GW_VST2_MODULE_EXPORTS(MakeSine)
