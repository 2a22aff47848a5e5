#pragma once

#include "platform/crt/FileResult.h"

#include <string>

// What the instrument tells its host, implemented by each wrapper (standalone, VST3, VST 2.4).
// The wrapper hands the instance an implementation with IPlugBase::SetHost; without one every
// report is dropped. What the host tells the instrument (tempo, identity, sample rate, parameter
// changes) goes the other way, through IPlugBase's host-side calls.
class IPlugHost {
public:
    virtual ~IPlugHost() = default;

    // A parameter was changed from the editor or by the instrument itself; normalised 0..1.
    // Thread: any, the audio thread included, often under the instance lock. It must neither block
    // nor allocate there: a wrapper whose host takes changes only from the process call queues it.
    virtual void InformHostOfParamChange(int index, double normalized) = 0;

    // The changes of parameter index between a begin and its end are one edit gesture (a knob
    // drag, a wheel burst), which hosts record as one step of undo and of touch automation.
    // IPlugBase sends them; a change outside any gesture comes between a begin and an end of its
    // own. Thread: as InformHostOfParamChange; a wrapper drops them inside its process call, whose
    // output changes know no gestures.
    virtual void BeginInformHostOfParamChange(int index) { (void)index; }
    virtual void EndInformHostOfParamChange(int index) { (void)index; }

    // Names or values shown by the host may have changed (program names, several values).
    // Thread: GUI or host.
    virtual void InformHostOfDisplayChange() {}

    // The preset list (names or contents) changed. Thread: GUI or host.
    virtual void InformHostOfPresetsChange() {}

    // The format's own program files (".fxp" of VST 2.4) of the current program, for the
    // editor's program file selector. A wrapper that has them says so and overrides both.
    // Thread: GUI.
    virtual bool HasFxpProgramFiles() const noexcept { return false; }
    virtual crt::FileResult SaveProgramAsFxp(const std::string& path)
    {
        (void)path;
        return crt::FileResult::Failure(kNoFxpFiles);
    }
    virtual crt::FileResult LoadProgramFromFxp(const std::string& path)
    {
        (void)path;
        return crt::FileResult::Failure(kNoFxpFiles);
    }

    static constexpr const char* kNoFxpFiles =
        "\".fxp\" program files are read and written only by the VST 2.4 plug-in.";
};
