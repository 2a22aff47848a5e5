#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/Phase.h"
#include "engine/core/StereoBuffer.h"

#include <array>

namespace Vorelan {

// Six-stage phaser of the "Modulation FX": per channel six first-order all-pass stages with one
// shared coefficient, swept by a sine, the chain's last output fed back into its input. The dry
// signal passes at full level; the chain's output is added, scaled by the smoothed depth times
// fadeGain.
//
// The sweep range is the all-pass delay term d in [440, 1600] / (0.5 * 44100), computed once at
// construction: after a rate change the sweep's range in Hz scales with the rate (by design)
// until the rate knob is set again, and even then only the sweep speed follows.
//
// Thread: setters from the parameter application, SetSampleRate from the sample-rate reset,
// ProcessFrame and ProcessBlock from the render; all under the instance lock.
class Phaser : public AudioProcessingUnit {
public:
    using Frame = std::array<double, 2>; // left, right

    Phaser();

    // Stores the rate only (the sweep increment keeps its value until SetRate). A rate that is
    // not a positive finite number is ignored.
    void SetSampleRate(double rate) override;

    // Setters take normalised values 0..1 (clamped); a value that is not finite is ignored.
    void SetDepth(double v) noexcept;
    // Feedback v * 0.999, so the loop gain stays below 1.
    void SetFeedback(double v) noexcept;
    // Sweep of 20 * v Hz at the rate the unit holds now: increment v / rate * 2 pi * 20.
    void SetRate(double v) noexcept;

    // One frame through both channels; also advances the sweep and the crossfade.
    Frame ProcessFrame(Frame in) noexcept;

    // The effect chain's use of ProcessFrame over a block, in place: skipped whole (sweep and
    // crossfade stand still) when fully bypassed or when the depth is exactly 0, or when frames
    // exceeds the block's allocation. The sweep's sine is exact every 16 frames and rotated
    // between, so the output stays within about 1e-14 of ProcessFrame's.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when the chains are at rest (every state and feedback
    // memory exactly 0), so that the output is silence too, moves the sweep, the depth
    // smoothing and the crossfade on as ProcessBlock would over `frames` frames and returns
    // true, the block left as it is; otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    // True when the chain skips the phaser for a block.
    bool IsSkipped() const noexcept { return IsFullyBypassed() || depth == 0.0; }

    // Stage states, feedback memories, sweep phase and depth smoothing back to a fresh unit's;
    // a running crossfade jumps to its end. Settings stay.
    void Reset() noexcept;
    // Reset, then the depth at its target (the state of a reset instrument).
    void ResetSettled() noexcept
    {
        Reset();
        smoothedDepth.SnapTo(depth);
    }

    double GetSweepMinimum() const noexcept { return sweepMinimum; }
    double GetSweepMaximum() const noexcept { return sweepMaximum; }
    double GetSweepPhase() const noexcept { return sweepPhase; }
    double GetFeedback() const noexcept { return feedback; }

private:
    struct AllPassStage {
        double coefficient = 0.0; // k = (1 - d) / (1 + d)
        double state = 0.0;       // z, one sample of memory
    };
    static constexpr int kStages = 6;

    // Runs x through the six stages, last of the array first; returns the sixth output.
    static double RunChain(AllPassStage (&stages)[kStages], double k, double x) noexcept;
    bool ChainsAtRest() const noexcept;                   // every stage's state exactly 0
    double SweepCoefficient(double phase) const noexcept; // k at a sweep phase
    double CoefficientOfSine(double sine) const noexcept; // k where the sweep's sine is `sine`

    AllPassStage leftStages[kStages];               // left channel's all-pass chain
    AllPassStage rightStages[kStages];              // right channel's all-pass chain
    double sweepMinimum = 440.0 / (0.5 * 44100.0);  // lower bound of d
    double sweepMaximum = 1600.0 / (0.5 * 44100.0); // upper bound of d
    double feedback = 0.5;                          // last output fed back, 0..0.999
    double sweepPhase = 0.0;                        // radians, [0, 2 pi)
    double sweepIncrement = kTwoPi * 2.0 / 44100.0; // radians per frame, a 2 Hz sweep
    double depth = 0.0;                             // wet level target, 0..1
    OnePoleSmoother smoothedDepth{kSmoothKeep1ms, kSmoothTake1ms}; // the depth applied
    double feedbackLimit = 0.999; // the feedback knob is scaled by this

    // The chains' outputs fed back one frame of 44.1 kHz later at every rate (a whole number of
    // frames and a straight line to the next), so that the notches stay where 44.1 kHz has them.
    static constexpr int kHistory = 8; // outputs kept: delays up to 7 frames (308 kHz)
    Frame FedBack() const noexcept;    // the output one 44.1 kHz frame ago
    void Remember(double left, double right) noexcept;
    bool HistoryAtRest() const noexcept;   // every kept output exactly 0
    std::array<Frame, kHistory> history{}; // past outputs, history[newest] the last
    int newest = 0;                        // index of the last output
    int delayFrames = 1;                   // whole frames of the delay, 1..7
    double delayFraction = 0.0;            // the part of a frame beyond them, 0..1
};

} // namespace Vorelan
