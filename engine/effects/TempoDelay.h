#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"
#include "engine/filters/VlFilterPaulKellett.h"

#include <cstdint>
#include <vector>

namespace Vorelan {

// Stereo feedback delay of one beat of the host tempo. The left and right times are the beat
// times 1 +- (spread - 0.5) * 0.25 (0.875 to 1.125 of a beat), rounded down to whole frames and
// capped at the line length; each feedback path runs through a four-stage one-pole low-pass
// (the "Dump"). The echoes are added on top of the input, which passes at full level.
//
// It has no bypass: the chain's dry/wet mix follows it.
//
// Thread: setters, SetSampleRate, GrowLines and ClearLines from the parameter application and
// the sample-rate reset; ProcessBlock (and SetTempo from the editor synchronisation inside the
// render) on the audio thread; all under the instance lock.
class TempoDelay : public AudioProcessingUnit {
public:
    TempoDelay();

    // Stores the rate, resizes both lines to four seconds at that rate (cleared, positions back
    // to 0) and clears the filters. A rate that is not a positive finite number is ignored.
    // Allocates.
    void SetSampleRate(double rate) override;

    // Grows both lines to at least frames doubles (the host's block length); reallocated lines
    // are cleared and the positions go back to 0. Allocates.
    void GrowLines(int frames);
    // Zeroes both lines over their whole length.
    void ClearLines() noexcept;

    // Setters take normalised values 0..1 (clamped); a value that is not finite is ignored.
    // Level of the echoes added to the output.
    void SetAmount(double x) noexcept;
    // Share of the delayed signal fed back into the line.
    void SetFeedback(double x) noexcept;
    // Low-pass coefficient of both feedback filters (resonance stays 0).
    void SetDamping(double x) noexcept;
    // Left time factor 1 + (x - 0.5) * 0.25, right 1 - (x - 0.5) * 0.25.
    void SetSpread(double x) noexcept;
    // Beats per minute. Only a finite tempo above 0 that differs from the stored one is taken;
    // 0, negative and non-finite tempos keep the last valid one.
    void SetTempo(double bpm) noexcept;

    // In place; frames beyond the block's allocation leave the block as it is.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when both lines hold only zeros, so that no echo comes
    // out, moves the positions on as ProcessBlock would over `frames` frames and returns true,
    // the block left as it is; otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    // Lines, positions and filter states cleared, as a fresh delay at this rate. Settings stay.
    void Reset() noexcept;

    // Delay of each channel in frames at the current tempo, spread and rate, in [1, line length].
    int64_t LeftLength() const noexcept;
    int64_t RightLength() const noexcept;
    int32_t GetLineLength() const noexcept { return lineLength; }
    double GetTempo() const noexcept { return tempo; }
    double GetBeatLength() const noexcept { return beatLength; }

private:
    // What is known of a line's silence: every frame from `end` on is exactly 0, and the last
    // `zeroWrites` writes, all at a delay of `length` frames, were exact zeros. A line is all
    // zeros when end is 0.
    struct LineQuiet {
        int64_t end = 0;
        int64_t zeroWrites = 0;
        int64_t length = 0;
    };
    // Takes note of a block's writes into a line: `frames` writes at a delay of `length` from
    // `start` on, the last nonzero one at index lastNonzero (-1: none).
    static void NoteWrites(LineQuiet& quiet, int64_t length, int64_t start, int frames,
                           int lastNonzero) noexcept;
    // Where a position stands after `frames` steps at a delay of `length`.
    static int64_t Advance(int64_t position, int64_t length, int frames) noexcept;
    // Beat length times factor times rate, rounded down, limited in double before it becomes an
    // integer so that a tiny tempo cannot overflow.
    int64_t LengthFor(double timeFactor) const noexcept;
    void AllocateLines(int32_t length);

    double beatLength = 0.5;         // s per beat, 60 / tempo
    double tempo = 120.0;            // beats per minute last taken
    double feedback = 0.5;           // 0..1
    double amount = 0.0;             // 0..1
    double spread = 0.5;             // knob 0..1
    double leftTimeFactor = 1.0;     // left delay = beat length * this
    double rightTimeFactor = 1.0;    // right delay = beat length * this
    int32_t lineLength = 1024;       // doubles in each line
    std::vector<double> leftLine;    // circular delay memory, lineLength doubles
    std::vector<double> rightLine;   // circular delay memory, lineLength doubles
    double lineSecondsFactor = 1.0;  // line length = 4 * trunc(rate * this)
    int64_t leftPosition = 0;        // read-and-write index, below lineLength
    int64_t rightPosition = 0;       // read-and-write index, below lineLength
    VlFilterPaulKellett leftFilter;  // damping of the left feedback path
    VlFilterPaulKellett rightFilter; // damping of the right feedback path
    LineQuiet leftQuiet;             // silence of leftLine
    LineQuiet rightQuiet;            // silence of rightLine
};

} // namespace Vorelan
