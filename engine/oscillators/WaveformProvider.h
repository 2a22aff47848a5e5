#pragma once

#include "engine/oscillators/BandLimitedOscillator.h"
#include "platform/crt/CrtRandom.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Vorelan {

class BuiltInWaveTables;

constexpr int kWaveformCount = 41; // waveform numbers 0-40

// The name of waveform w ("Sine", "Sawtooth", ..., "User16"); any number outside 0-40 gives
// "Sine".
const char* WaveformName(int w) noexcept;

// The number of a waveform name, compared by exact length and bytes; the old names
// "LQ Noize 1".."LQ Noize 3" and "Wavescape" are understood too. Any other text gives 0.
int WaveformIndexFromName(std::string_view name) noexcept;

// The 41 oscillator waveforms of the instrument: the built-in tables, five shapes made by rule
// and sixteen user slots, each turned into a band-limited oscillator that the voices' cursors
// read. Lifecycle: construct, Init, BuildOscillators (all on the creating thread); afterwards
// everything is read only, by the voices on the audio thread and by the previews and the text
// on the GUI thread.
class WaveformProvider {
public:
    static constexpr int kUserSlotCount = 16; // waveforms 25-40
    static constexpr int kUserFileCount = 10; // "user01.raw" .. "user10.raw" fill slots 1-10
    static constexpr int kFirstUserWaveform = 25;
    static constexpr int kPreviewLength = 105;
    static constexpr int64_t kMaxRawWaveBytes = 1 << 20; // larger user files are refused

    // User waves from the user data folder ($XDG_DATA_HOME/GroxWenlo, else
    // ~/.local/share/GroxWenlo).
    WaveformProvider();
    // User waves from baseFolder + "/waveforms/"; an empty base folder reads no user files.
    explicit WaveformProvider(std::string baseFolder);
    virtual ~WaveformProvider();
    WaveformProvider(const WaveformProvider&) = delete;
    WaveformProvider& operator=(const WaveformProvider&) = delete;

    // Synthesises the built-in and default user tables, loads the user wave files and
    // normalises. Thread: the creating thread, once, before BuildOscillators.
    void Init();
    // Band-limits the tables of waveforms 0, 2, 3, 5, 6, 7 and 10-40. Thread: as Init.
    void BuildOscillators();

    // Reads "user01.raw" .. "user10.raw" into user slots 1-10 (a file that is missing or bad
    // leaves the slot's default wave), then peak-normalises slots 1-13 to 0.998777.
    // Thread: as Init (called by it).
    void LoadUserWaves();
    // Reads a headerless file of little-endian doubles into table (4096 values): the first
    // 4096 of a file of 32768 bytes or more, else the n whole samples stretched linearly to
    // 4096. Returns false and leaves table untouched when the path is not a regular file of
    // 8 bytes up to kMaxRawWaveBytes, cannot be read whole, or holds a non-finite sample.
    // Uses the provider's read buffer. Thread: as Init.
    bool LoadRawWave(const std::string& path, double* table);

    // 4096 numbers of waveform WaveformFromValue(v), "%.10f" joined by ",". Thread: GUI.
    std::string WaveformToText(double v) const;
    // 105 samples of one cycle of waveform WaveformFromValue(v), starting at phaseOffset
    // cycles (the oscillator's start phase value - 0.5). Thread: GUI.
    void RenderPreview(double v, double phaseOffset, double* out) const;

    // The band-limited oscillator of waveform w (clamped to 0-40) for a cursor to read.
    // Thread: any, after BuildOscillators.
    const BandLimitedOscillator* Oscillator(int w) const noexcept;
    // The table waveform w is band-limited from, after Init: the built-in tables and the user
    // slots; null for the shapes made by rule and the noises.
    const double* SourceTable(int w) const noexcept;

    // floor(40 v + 0.5), clamped to 0-40; NaN gives 0.
    static int WaveformFromValue(double v) noexcept;
    // The user data folder, or empty when neither XDG_DATA_HOME nor HOME is usable.
    static std::string DefaultBaseFolder();

private:
    const std::string folderName = "waveforms"; // under the base folder
    BandLimitedOscillator oscillators[kWaveformCount];
    std::string baseFolder;                     // user data folder; empty reads no files
    std::unique_ptr<BuiltInWaveTables> builtIn; // tables of waveforms 0 and 10-24
    std::unique_ptr<double[]> userTables;       // 16 x 4096, user slots 1-16
    std::unique_ptr<double[]> readBuffer;       // 4096 doubles, one raw file

    mutable std::mutex noiseMutex;      // leaf lock over noiseRandom; never taken on audio
    mutable crt::CrtRandom noiseRandom; // white noise of previews and text, GUI side
};

} // namespace Vorelan
