#pragma once

// The VST 2.4 binary interface as a host sees it on x86-64 Linux: the effect record, the two
// callback signatures, the opcode numbers this framework serves or calls, and the records passed
// through them. Only what the wrapper and the test hosts use is declared; layouts are checked by
// static_assert below.

#include <cstddef>
#include <cstdint>

namespace VstAbi {

struct Effect;

// Host callback and effect dispatcher: (effect, opcode, index, value, pointer, float option).
using HostCallback = intptr_t (*)(Effect*, int32_t, int32_t, intptr_t, void*, float);
using DispatcherProc = intptr_t (*)(Effect*, int32_t, int32_t, intptr_t, void*, float);
using ProcessProc = void (*)(Effect*, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*)(Effect*, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*)(Effect*, int32_t index, float normalized);
using GetParameterProc = float (*)(Effect*, int32_t index);

constexpr int32_t kEffectMagic = 0x56737450; // 'VstP'
constexpr int32_t kVstVersion = 2400;

// Effect flags.
constexpr int32_t kFlagHasEditor = 1 << 0;
constexpr int32_t kFlagCanReplacing = 1 << 4;
constexpr int32_t kFlagProgramChunks = 1 << 5;
constexpr int32_t kFlagIsSynth = 1 << 8;
constexpr int32_t kFlagCanDoubleReplacing = 1 << 12;

// The effect record the entry point returns; 192 bytes on x86-64.
struct Effect {
    int32_t magic;                            // kEffectMagic
    DispatcherProc dispatcher;                // every opcode below
    ProcessProc process;                      // accumulating process, deprecated in 2.4
    SetParameterProc setParameter;            // normalised 0..1
    GetParameterProc getParameter;            // normalised 0..1
    int32_t numPrograms;                      // program slots
    int32_t numParams;                        // parameters
    int32_t numInputs;                        // audio inputs
    int32_t numOutputs;                       // audio outputs
    int32_t flags;                            // kFlag*
    intptr_t reserved1;                       // host's, 0
    intptr_t reserved2;                       // host's, 0
    int32_t initialDelay;                     // latency in frames
    int32_t realQualities;                    // unused, 0
    int32_t offQualities;                     // unused, 0
    float ioRatio;                            // unused, 1
    void* object;                             // the plug-in's own pointer (the wrapper)
    void* user;                               // the host's own pointer
    int32_t uniqueID;                         // four characters, first in the high byte
    int32_t version;                          // plug-in version
    ProcessProc processReplacing;             // float, replacing
    ProcessDoubleProc processDoubleReplacing; // double, replacing
    char future[56];                          // reserved, zero
};

// Dispatcher opcodes (host -> plug-in).
enum EffectOpcode : int32_t {
    kEffOpen = 0,
    kEffClose = 1,
    kEffSetProgram = 2,
    kEffGetProgram = 3,
    kEffSetProgramName = 4,
    kEffGetProgramName = 5,
    kEffGetParamLabel = 6,
    kEffGetParamDisplay = 7,
    kEffGetParamName = 8,
    kEffSetSampleRate = 10,
    kEffSetBlockSize = 11,
    kEffMainsChanged = 12,
    kEffEditGetRect = 13,
    kEffEditOpen = 14,
    kEffEditClose = 15,
    kEffEditIdle = 19,
    kEffGetChunk = 23,
    kEffSetChunk = 24,
    kEffProcessEvents = 25,
    kEffCanBeAutomated = 26,
    kEffString2Parameter = 27,
    kEffGetProgramNameIndexed = 29,
    kEffGetInputProperties = 33,
    kEffGetOutputProperties = 34,
    kEffGetPlugCategory = 35,
    kEffSetBypass = 44,
    kEffGetEffectName = 45,
    kEffGetVendorString = 47,
    kEffGetProductString = 48,
    kEffGetVendorVersion = 49,
    kEffCanDo = 51,
    kEffGetTailSize = 52,
    kEffGetVstVersion = 58,
    kEffEditKeyDown = 59,
    kEffEditKeyUp = 60,
    kEffBeginSetProgram = 67,
    kEffEndSetProgram = 68,
    kEffStartProcess = 71,
    kEffStopProcess = 72,
    kEffBeginLoadBank = 75,
    kEffBeginLoadProgram = 76,
    kEffSetProcessPrecision = 77,
    kEffGetNumMidiInputChannels = 78,
    kEffGetNumMidiOutputChannels = 79,
};

// Host callback opcodes (plug-in -> host).
enum HostOpcode : int32_t {
    kHostAutomate = 0,
    kHostVersion = 1,
    kHostGetTime = 7,
    kHostIOChanged = 13,
    kHostGetVendorString = 32,
    kHostGetProductString = 33,
    kHostGetVendorVersion = 34,
    kHostUpdateDisplay = 42,
    kHostBeginEdit = 43,
    kHostEndEdit = 44,
};

constexpr int32_t kPlugCategorySynth = 2;
constexpr int32_t kProcessPrecision32 = 0;
constexpr int32_t kProcessPrecision64 = 1;

// Text field sizes in bytes, terminator included.
constexpr int kProgramNameSize = 24;
constexpr int kParamTextSize = 32; // the common extended size; the letter of the interface says 8
constexpr int kEffectNameSize = 32;
constexpr int kVendorStringSize = 64;
constexpr int kProductStringSize = 64;

// Events handed to kEffProcessEvents.
constexpr int32_t kEventTypeMidi = 1;

struct Event {
    int32_t type;        // kEventTypeMidi or another kind
    int32_t byteSize;    // bytes after these two fields
    int32_t deltaFrames; // sample offset within the coming block
    int32_t flags;
    char data[16];
};

struct MidiEvent {
    int32_t type;        // kEventTypeMidi
    int32_t byteSize;    // 24
    int32_t deltaFrames; // sample offset within the coming block
    int32_t flags;       // 1 = realtime
    int32_t noteLength;  // frames, 0 = unknown
    int32_t noteOffset;  // frames into the note
    char midiData[4];    // status, data 1, data 2, 0
    char detune;         // cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A list of event pointers; the host allocates it with as many pointers as numEvents says.
struct Events {
    int32_t numEvents;
    intptr_t reserved;
    Event* events[2];
};

// Time information (kHostGetTime); the value argument asks for the fields flagged below.
constexpr int32_t kTimeTransportPlaying = 1 << 1;
constexpr int32_t kTimePpqPositionValid = 1 << 9;
constexpr int32_t kTimeTempoValid = 1 << 10;

struct TimeInfo {
    double samplePosition; // frames since the song start
    double sampleRate;     // Hz
    double nanoSeconds;    // system time
    double ppqPosition;    // quarter notes since the song start
    double tempo;          // beats per minute
    double barStartPosition;
    double cycleStartPosition;
    double cycleEndPosition;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags; // kTime*
};

// Editor rectangle (kEffEditGetRect), in pixels.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Output pin description (kEffGetOutputProperties).
constexpr int32_t kPinIsActive = 1 << 0;
constexpr int32_t kPinIsStereo = 1 << 1;

struct PinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// What a host is about to load (kEffBeginLoadBank, kEffBeginLoadProgram).
struct PatchChunkInfo {
    int32_t version;
    int32_t pluginUniqueID;
    int32_t pluginVersion;
    int32_t numElements;
    char future[48];
};

static_assert(sizeof(void*) == 8, "laid out for 64-bit hosts");
static_assert(sizeof(Effect) == 192);
static_assert(offsetof(Effect, numPrograms) == 40);
static_assert(offsetof(Effect, reserved1) == 64);
static_assert(offsetof(Effect, object) == 96);
static_assert(offsetof(Effect, uniqueID) == 112);
static_assert(offsetof(Effect, processReplacing) == 120);
static_assert(offsetof(Effect, processDoubleReplacing) == 128);
static_assert(sizeof(MidiEvent) == 32);
static_assert(offsetof(Events, events) == 16);
static_assert(sizeof(TimeInfo) == 88);
static_assert(sizeof(PinProperties) == 128);

} // namespace VstAbi
