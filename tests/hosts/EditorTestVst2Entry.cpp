// Entry point of the test module that carries the sine instrument with a small window editor
// through the VST 2.4 wrapper.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst2/VstPluginEntry.h"
#include "tests/hosts/EditorTestPanel.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeEditorTest()
{
    return std::make_unique<editor_test::EditorTestPlug<IGraphicsXcb>>(PlugFormat::kVst2);
}

} // namespace

extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VSTPluginMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeEditorTest);
}

extern "C" __attribute__((visibility("default"))) VstAbi::Effect*
VstLegacyMain(VstAbi::HostCallback hostCallback) __asm__("main");

VstAbi::Effect* VstLegacyMain(VstAbi::HostCallback hostCallback)
{
    return VstPluginEntry(hostCallback, &MakeEditorTest);
}
