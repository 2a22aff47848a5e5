// Entry points of the test module that carries SineTestPlug through the VST 2.4 wrapper.

#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/iplug/vst2/VstPluginEntry.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeSine()
{
    return std::make_unique<SineTestPlug>(PlugFormat::kVst2);
}

} // namespace

extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VSTPluginMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeSine);
}

extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VstLegacyMain(VstAbi::HostCallback hostCallback) __asm__("main");

VstAbi::Effect* VstLegacyMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeSine);
}
