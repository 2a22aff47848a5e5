// Entry point of the test module that carries the sine instrument with a small window editor
// through the VST 2.4 wrapper.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst2/Vst2ModuleExports.h"
#include "tests/hosts/EditorTestPanel.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeEditorTest()
{
    return std::make_unique<editor_test::EditorTestPlug<IGraphicsXcb>>(PlugFormat::kVst2);
}

} // namespace

GW_VST2_MODULE_EXPORTS(MakeEditorTest)
