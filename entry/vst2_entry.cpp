// The VST 2.4 module's entry points: every instance a host asks for is one GroxWenlo.

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/iplug/vst2/Vst2ModuleExports.h"
#include "plugin/GroxWenlo.h"

#include <memory>

namespace {

std::unique_ptr<IPlugBase> MakeGroxWenlo()
{
    return std::make_unique<GroxWenlo>(PlugFormat::kVst2, &IGraphicsXcb::Make);
}

} // namespace

GW_VST2_MODULE_EXPORTS(MakeGroxWenlo)
