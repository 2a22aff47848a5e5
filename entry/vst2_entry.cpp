// The VST 2.4 module's entry points: every instance a host asks for is one GroxWenlo.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst2/VstPluginEntry.h"
#include "plugin/GroxWenlo.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeGroxWenlo()
{
    return std::make_unique<GroxWenlo>(PlugFormat::kVst2, &IGraphicsXcb::Make);
}

} // namespace

extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VSTPluginMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeGroxWenlo);
}

// The legacy entry name; it takes and returns full 64-bit pointers. g++ does not accept a
// function called main with this signature, so the symbol gets its name from an asm label.
extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VstLegacyMain(VstAbi::HostCallback hostCallback) __asm__("main");

VstAbi::Effect* VstLegacyMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeGroxWenlo);
}
