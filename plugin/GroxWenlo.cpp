/*
 * Sets up the instrument: its identity for the host, its parameters, its processing units and its
 * factory presets. The constructor first prepares the internal units, then builds the factory bank
 * and declares the parameters from the first program. It then wires the voice manager to the MIDI
 * receiver, stores each factory program as a preset chunk and creates the view. Last, it recalls
 * preset 0 so every unit starts from that program. NotifyHostIdentified builds a line naming the
 * host and the format under the instance lock.
 */
#include "plugin/GroxWenlo.h"

#include "plugin/ParameterTable.h"
#include "programs/FactoryBank.h"
#include "programs/SynthProgram.h"

#include <cmath>

namespace {

// Packs four characters big-endian into one 32-bit code, with the first character in the top byte:
// ('A','B','C','D') gives 0x41424344.
constexpr int32_t FourCharCode(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

} // namespace

IPlugConfig GroxWenlo::Identity(PlugFormat format)
{
    IPlugConfig config;
    config.effectName = VersionInfo::kEffectName;
    config.productName = "";
    config.makerName = VersionInfo::kMakerName;
    config.uniqueId = FourCharCode('a', 'r', 't', 'o');
    config.makerId = FourCharCode('V', 'r', 'L', 'n');
    config.version = VersionInfo::kVersionCode;
    config.paramCount = kParamCount;
    config.presetCount = kPresetCount;
    config.channelIO = "0-1 0-2";
    config.usesStateChunks = true;
    config.isInstrument = true;
    config.receivesMidi = true;
    config.latency = 0;
    config.format = format;
    config.sampleRate = 44100.0;
    config.blockSize = 1024;
    return config;
}

GroxWenlo::GroxWenlo(PlugFormat plugFormat, GraphicsMaker maker)
    : IPlugBase(Identity(plugFormat)), format(plugFormat), graphicsMaker(maker),
      waves(std::make_unique<Vorelan::WaveformProvider>(
          Vorelan::WaveformProvider::DefaultBaseFolder())),
      stage1(distortionData), stage2(distortionData)
{
    ResetScope();
    // Units and curves must exist before the bank is built, since the preset values below read
    // stage1's distortion.
    InitPlugInternals();

    // The bank must not be empty, because front() is read.
    std::vector<Vorelan::SynthProgram> bank = Vorelan::BuildFactoryPrograms();
    // The first factory program replaces the defaults that InitPlugInternals set.
    program = bank.front().values;

    // The editor's panel builders would declare these just before placing their controls; the
    // table keeps that order.
    for (Panel panel : ParameterTable::kPanelOrder)
        ParameterTable::DeclarePanel(*this, panel, program);

    // The voice manager registers its note handling with the receiver before the control-change
    // listener is added.
    voiceManager.RegisterWith(midiReceiver);
    // Controllers are taken in and change nothing.
    midiReceiver.AddControlChangeListener(nullptr, [](void*, int32_t, int32_t, double) {});

    // Each preset chunk holds the value count as an int32, followed by that many doubles, and is
    // stored under the program's name.
    for (const Vorelan::SynthProgram& factory : bank) {
        std::vector<double> values = factory.ToPresetValues(stage1.distortion);
        IStateChunk chunk;
        chunk.PutInt32(static_cast<int32_t>(values.size()));
        for (double v : values)
            chunk.PutDouble(v);
        StorePresetFromChunk(factory.name, chunk);
    }

    // The view is made only after all parameters and presets exist.
    view = std::make_unique<GroxWenloView>(*this, format, graphicsMaker);

    // Every unit takes program 0's settings now, not only the voices that read the block: a
    // host that never recalls a preset hears program 0 as it is meant to sound.
    RecallPreset(0);
    // The editor opens showing that program: its display catches up once now.
    EditorTick();
}

GroxWenlo::~GroxWenlo() = default;

void GroxWenlo::InitPlugInternals()
{
    // Clears any peak reset or curve operation left pending from an earlier initialisation.
    peakResetRequest.store(false);
    curveOperationRequest.store(kNoCurveOperation);

    VoiceManagerLinks links;
    links.program = &program;
    links.pitchEnvelope = &pitchEnvelope;
    links.pitchBendRecord = pitchBend;
    links.waves = waves.get();
    links.hostTempo = &voiceTempo;
    // The links hold pointers into this object's own members, so those members must outlive the
    // voice manager's use of them.
    voiceManager.Attach(links);

    // The wave provider is initialised before oscillators are built from it.
    waves->Init();
    waves->BuildOscillators();

    // These defaults hold until the constructor copies in the first factory program.
    program.SetDefaults();

    stage1.PrepareCurves();
    stage2.PrepareCurves();
    filterUnit.CreateFilters(distortionData);
    subFilterUnit.CreateFilters(distortionData);
    bandLimiter.CreateFilters(); // mode 0: built and kept, never processed
    outputSaturator.AssignCurve(distortionData);

    subGain.SetKeep(Vorelan::kSmoothKeep1ms);
    balance.SetKeep(Vorelan::kSmoothKeep1ms);
    volume.SetKeep(Vorelan::kSmoothKeep1ms);
    bypassAll.SetKeep(0.988);
    dryWet.SetKeep(0.99);

    // The sweep display starts flat at zero.
    for (double& point : sweepDisplay)
        point = 0.0;

    levelFollower.SetTimes(0.01, 0.5);

    ParameterTable::DeclareReserved(*this);
}

void GroxWenlo::NotifyHostIdentified()
{
    static const char* const kHostNames[] = {
        "Unknown",    "Reaper",     "ProTools",   "Cubase",
        "Nuendo",     "Sonar",      "Vegas",      "FLStudio",
        "Samplitude", "Live",       "Unknown",    "Unknown",
        "Unknown",    "VSTScanner", "AULab",      "Forte",
        "Chainer",    "Audition",   "Orion",      "Unknown",
        "SAWStudio",  "Logic",      "GarageBand", "DigitalPerformer",
        "Standalone", "AudioMulch", "StudioOne",  "VST3PluginTestHost",
        "Ardour",     "Renoise",    "OpenMPT"};
    const int code = HostId();
    // Codes outside the table, negative or past its end, fall back to "Unknown", as do several
    // slots inside it.
    const char* host = (code >= 0 && code < static_cast<int>(std::size(kHostNames)))
                           ? kHostNames[code]
                           : "Unknown";
    // Any format other than standalone or VST3 is reported as VST.
    const char* word = format == PlugFormat::kStandalone ? "Standalone"
                       : format == PlugFormat::kVst3     ? "VST3"
                                                         : "VST";
    // hostLine is written under the instance lock, the same lock the renderer holds while
    // processing.
    std::lock_guard guard(GetInstanceLock());
    hostLine = std::string(word) + " Plugin Host: " + host + " (LINUX 64-bit)";
}
