/*
 * Builds one VST 2.4 effect record for a host. The instrument comes from makePlug, its empty
 * preset slots are filled, and it is wrapped in IPlugVST. The lock is a function-local static, so
 * concurrent entry calls make their instances one after another. Any exception ends in a null
 * return.
 */
#include "platform/iplug/vst2/VstPluginEntry.h"

#include "platform/iplug/IStateChunk.h"
#include "platform/iplug/vst2/IPlugVST.h"

#include <algorithm>
#include <mutex>

VstAbi::Effect* VstPluginEntry(VstAbi::HostCallback hostCallback, VstMakePlug makePlug) noexcept
{
    if (hostCallback == nullptr || makePlug == nullptr)
        return nullptr;
    try {
        // Made on first use, safely from several threads at once; lives until the module unloads.
        static std::mutex creationLock;
        std::lock_guard guard(creationLock);

        std::unique_ptr<IPlugBase> plug = makePlug();
        if (!plug)
            return nullptr;
        // Each uninitialised slot receives the instrument's state as it stands right after
        // makePlug. The state is written afresh for each slot.
        for (int i = 0; i < plug->NPresets(); ++i) {
            if (plug->IsPresetInitialized(i))
                continue;
            IStateChunk state;
            plug->WriteStateChunk(state);
            plug->StorePresetFromChunk("Empty", state);
        }
        auto* wrapper = new IPlugVST(hostCallback, std::move(plug));
        VstAbi::Effect* effect = wrapper->GetEffect();
        // A record announcing zero or fewer programs is raised to one.
        effect->numPrograms = std::max(1, effect->numPrograms);
        return effect;
    } catch (...) {
        return nullptr;
    }
}
