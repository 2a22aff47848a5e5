#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/vst2/VstAbi.h"

#include <memory>

// What a VST 2.4 module's entry point does, for any instrument: under a process-wide lock, make
// the instrument, wrap it, fill every preset slot still empty with "Empty" and the current state,
// make sure the record announces at least one program, and return the record.
//
// Returns null when the host callback is null, when makePlug returns null or throws, or when
// anything else fails; no exception leaves it.
// Thread: any host thread; instances are made one at a time.
using VstMakePlug = std::unique_ptr<IPlugBase> (*)();
VstAbi::Effect* VstPluginEntry(VstAbi::HostCallback hostCallback, VstMakePlug makePlug) noexcept;
