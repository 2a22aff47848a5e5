#pragma once

// The entry points every VST 2.4 module of ours exports: VSTPluginMain, and the legacy name main
// with full 64-bit pointers. g++ does not accept a function called main with this signature, so
// that symbol gets its name from an asm label.

#include "platform/iplug/vst2/VstPluginEntry.h"

// Defines both entry points; makePlug (std::unique_ptr<IPlugBase>()) makes one instance.
#define GW_VST2_MODULE_EXPORTS(makePlug)                                                           \
    extern "C" __attribute__((visibility("default"))) VstAbi::Effect* VSTPluginMain(               \
        VstAbi::HostCallback hostCallback)                                                         \
    {                                                                                              \
        return VstPluginEntry(hostCallback, &(makePlug));                                          \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) VstAbi::Effect* VstLegacyMain(               \
        VstAbi::HostCallback hostCallback) __asm__("main");                                        \
    VstAbi::Effect* VstLegacyMain(VstAbi::HostCallback hostCallback)                               \
    {                                                                                              \
        return VstPluginEntry(hostCallback, &(makePlug));                                          \
    }
