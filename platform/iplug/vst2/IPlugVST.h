#pragma once

#include "platform/crt/FileResult.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPlugHost.h"
#include "platform/iplug/IRenderScratch.h"
#include "platform/iplug/IStateChunk.h"
#include "platform/iplug/vst2/VstAbi.h"
#include "platform/iplug/vst2/VstEditor.h"
#include "platform/iplug/vst2/VstHostChunks.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One VST 2.4 plug-in instance: the effect record a host drives, bound to an instrument.
//
// The wrapper owns the instrument and hands the host its effect record; the host talks to the
// instance only through the record's dispatcher, parameter and process functions, and deletes it
// with the close opcode. It reports to the host as the instrument's IPlugHost (automation and
// display updates through the host callback).
//
// Lifecycle as hosts drive it: entry -> open -> sample rate and block size -> resume (mains on:
// Reset, then ActivationChanged(true)) -> events and process calls -> suspend (mains off:
// ActivationChanged(false)) -> close. A host block longer than the announced block is rendered
// in pieces; processing before the first resume gives silence.
//
// Every function the host calls catches all exceptions: nothing unwinds into the host.
class IPlugVST final : public IPlugHost {
public:
    // Takes the instrument; a null host callback is allowed (no reports, no time information).
    // Asks the host for its name and tells the instrument (NotifyHostIdentified).
    // Thread: host; allocates.
    IPlugVST(VstAbi::HostCallback hostCallback, std::unique_ptr<IPlugBase> plug);
    ~IPlugVST() override;

    IPlugVST(const IPlugVST&) = delete;
    IPlugVST& operator=(const IPlugVST&) = delete;

    VstAbi::Effect* GetEffect() noexcept { return &effect; }
    IPlugBase& GetPlug() noexcept { return *plug; }

    // The wrapper that owns an effect record, or null for a record this wrapper did not make.
    static IPlugVST* FromEffect(VstAbi::Effect* effect) noexcept;

    // ".fxp" program files of the current program (VstProgramFile), for the program file
    // selector. Thread: GUI; takes the instance lock only around the state.
    bool HasFxpProgramFiles() const noexcept override { return true; }
    crt::FileResult SaveProgramAsFxp(const std::string& path) override;
    crt::FileResult LoadProgramFromFxp(const std::string& path) override;

    // ---- IPlugHost --------------------------------------------------------------------------
    // Thread: any. Reports made while this thread renders the instance wait until the render no
    // longer uses its buffers, and reach the host at the end of the process call (the last
    // value per parameter): a host that answers automation by changing the block size would
    // otherwise free the buffers under the render.
    void InformHostOfParamChange(int index, double normalized) override;
    // audioMasterBeginEdit and audioMasterEndEdit; nothing inside a render, whose changes reach
    // the host after it as plain automation.
    void BeginInformHostOfParamChange(int index) override;
    void EndInformHostOfParamChange(int index) override;
    void InformHostOfDisplayChange() override;
    void InformHostOfPresetsChange() override;

private:
    static intptr_t Dispatcher(VstAbi::Effect* effect, int32_t opcode, int32_t index,
                               intptr_t value, void* ptr, float opt) noexcept;
    static void ProcessAccumulating(VstAbi::Effect* effect, float** inputs, float** outputs,
                                    int32_t frames) noexcept;
    static void ProcessReplacing(VstAbi::Effect* effect, float** inputs, float** outputs,
                                 int32_t frames) noexcept;
    static void ProcessDoubleReplacing(VstAbi::Effect* effect, double** inputs, double** outputs,
                                       int32_t frames) noexcept;
    static void SetParameter(VstAbi::Effect* effect, int32_t index, float value) noexcept;
    static float GetParameter(VstAbi::Effect* effect, int32_t index) noexcept;

    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const;
    void IdentifyHost();
    void ResetPlug();
    void ReadHostTempo() noexcept;
    void ProcessEvents(const VstAbi::Events* events) noexcept;
    void ProcessFloat(float** outputs, int frames, bool accumulate) noexcept;
    void ProcessDouble(double** outputs, int frames) noexcept;
    // Thread: audio. Keeps the longest process call, the reach of event offsets.
    void NoteCallLength(int frames) noexcept;
    // Hands the reports held back during a process call to the host. Thread: audio, under the
    // instance lock, after the render.
    void DeliverHeldReports();
    intptr_t GetChunk(bool program, void** data);
    intptr_t SetChunk(bool program, const void* data, intptr_t size);

    VstAbi::Effect effect{};                     // the record the host holds
    VstAbi::HostCallback hostCallback = nullptr; // the host's callback, may be null
    std::unique_ptr<IPlugBase> plug;             // the instrument
    double sampleRate = 44100.0;                 // Hz, last rate the host set
    int blockSize = 1024;                        // frames, last block size the host set
    std::atomic<int> longestCall{0};             // frames of the longest process call so far
    IRenderScratch scratch;                      // float output, channels left out

    // Reports held back during a process call, sized at construction (the render allocates
    // nothing): the last value per parameter, and the parameters in the order first reported.
    std::vector<double> heldValues; // per parameter, normalised
    std::vector<uint8_t> heldFlags; // per parameter: 1 while a report is held
    std::vector<int> heldOrder;     // parameters with a held report
    int heldCount = 0;              // entries of heldOrder in use
    bool heldDisplayChange = false; // a display or preset change is held

    VstHostChunks hostChunks; // the chunks handed to the host, kept while the host reads them
    VstEditor editor{*plug};  // the editor opcodes
};
