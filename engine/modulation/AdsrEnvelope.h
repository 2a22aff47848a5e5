#pragma once

#include "engine/core/OnePoleSmoother.h"

#include <cstdint>
#include <string>

namespace Vorelan {

// Attack-decay-sustain-release generator with exponential segments. Each segment steps
// level = coef * level + base towards a target beyond its end value (1 + attackRatio for the
// attack, sustain - ratio for the decay, -ratio for the release), so one curve setting bends
// every segment from nearly linear (large ratio) to strongly exponential (small ratio).
//
// Times are normalised 0..1; a segment lasts time * timeScale * sampleRate samples. The setters
// take the instrument's normalised parameter values: they clamp to 0..1 and ignore non-finite
// values, so the level is always finite and every segment ends.
//
// Lifecycle: constructed with the voice or the instrument; SetSampleRate from the sample-rate
// reset; the setters from the parameter application; Trigger, Release and NextSample from the
// render. Thread: a voice's envelopes are set under the instance lock and stepped on the audio
// thread under the same lock; the instrument's display envelopes are set under the lock and
// drawn on the GUI thread (RenderDisplay).
class AdsrEnvelope {
public:
    enum Stage : int32_t { kIdle = 0, kAttack = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

    static constexpr int kDisplayPoints = 116;
    // The least time a release takes from any level to 0. A release from a low level (a drum's
    // tail) or a release time of 0 would otherwise end the sound within a few samples.
    static constexpr double kShortestReleaseSeconds = 0.005;
    // The shortest release's target ratio: aimed at -1 times its start level it falls almost
    // straight, with no steep first milliseconds.
    static constexpr double kShortestReleaseRatio = 1.0;

    explicit AdsrEnvelope(std::string name);

    // Thread: any, under the instance lock (parameter application, sample-rate reset).
    // Normalised segment times, 0..1.
    void SetAttack(double x) noexcept;
    void SetDecay(double x) noexcept;
    void SetRelease(double x) noexcept;
    // Sustain level, 0..1; the held level glides to it through the sustain smoother.
    void SetSustain(double x) noexcept;
    // The "Duration" parameter 0..1: timeScale = 5 * max(0.001, x) seconds per normalised time
    // of 1; the segments keep their normalised times and are set again.
    void SetTimeScale(double x) noexcept;
    // Curve 0..1: attackRatio = 20 x^3 + 1.98e-6, decayReleaseRatio = 4 x^3 + 1.98e-6.
    void SetCurve(double x) noexcept;
    // Hz. Keeps the normalised times, so segment lengths in seconds stay the same at any rate.
    // A non-positive or non-finite rate is ignored.
    void SetSampleRate(double rate) noexcept;

    // Thread: audio, under the instance lock. Note-on: attack from level 0.
    void Trigger() noexcept
    {
        stage = kAttack;
        level = 0.0;
    }
    // Thread: audio, under the instance lock. Note-off: release from the current level, unless
    // idle or already releasing. The release takes its set time from that level, but never less
    // than kShortestReleaseSeconds: a sound cut off faster than that clicks.
    void Release() noexcept;
    // Idle at level 0 with the settings kept; afterwards it runs like a fresh envelope.
    void Reset() noexcept
    {
        stage = kIdle;
        level = 0.0;
        sustainSmoother.SnapTo(0.0);
    }

    // Thread: audio, under the instance lock. One step; returns the new level 0..1.
    double NextSample() noexcept;
    // Thread: audio, under the instance lock. frames steps in one call: levels[i] is the level
    // before step i (GetLevel() then NextSample(), i times over), bit for bit.
    void RunLevels(double* levels, int frames) noexcept;
    // True while RunLevels gives GetLevel() for every frame and leaves the envelope as it is:
    // idle, or held in the sustain at its smoother's fixed point.
    bool HoldsLevel() const noexcept
    {
        if (stage == kSustain)
            return level == sustainSmoother.value &&
                   sustainSmoother.keep * level + sustainSmoother.take * sustain == level;
        return stage != kAttack && stage != kDecay && stage != kRelease;
    }

    // Thread: GUI, under the instance lock. The display curve: kDisplayPoints values, the three
    // segments' normalised times each mapped onto a third of the width, times scale.
    void RenderDisplay(double* out, double scale) const noexcept;

    int32_t GetStage() const noexcept { return stage; }
    bool IsIdle() const noexcept { return stage == kIdle; }
    double GetLevel() const noexcept { return level; }
    double GetSustain() const noexcept { return sustain; }
    double GetAttackSamples() const noexcept { return attackSamples; }
    double GetDecaySamples() const noexcept { return decaySamples; }
    double GetReleaseSamples() const noexcept { return releaseSamples; }
    double GetAttackRatio() const noexcept { return attackRatio; }
    double GetDecayReleaseRatio() const noexcept { return decayReleaseRatio; }
    double GetSampleRate() const noexcept { return sampleRate; }
    double GetTimeScale() const noexcept { return timeScale; }
    double GetCurve() const noexcept { return curve; }
    const std::string& GetName() const noexcept { return name; }

    // Per-sample multiplier of a segment of n samples aimed past its end by ratio r:
    // exp(-ln((1 + r) / r) / n), or 0 (a jump in one step) when n <= 0.
    static double Coefficient(double n, double r) noexcept;

private:
    void UpdateAttack() noexcept;
    void UpdateDecayAndRelease() noexcept;
    // The step of the running release, from the current level: the set release where it lasts
    // at least kShortestReleaseSeconds, else the shortest release.
    void AimRelease() noexcept;

    int32_t stage = kIdle; // Stage
    double level = 0.0;    // current output, 0..1

    double attackTime = 0.0;  // normalised 0..1
    double decayTime = 0.0;   // normalised 0..1
    double releaseTime = 0.0; // normalised 0..1

    double attackSamples = 0.0;     // attackTime * timeScale * sampleRate
    double decaySamples = 0.0;      // decayTime * timeScale * sampleRate
    double releaseSamples = 0.0;    // releaseTime * timeScale * sampleRate
    double attackCoef = 0.0;        // Coefficient(attackSamples, attackRatio)
    double decayCoef = 0.0;         // Coefficient(decaySamples, decayReleaseRatio)
    double releaseCoef = 0.0;       // Coefficient(releaseSamples, decayReleaseRatio)
    double sustain = 1.0;           // sustain level, 0..1
    double attackRatio = 0.0;       // attack aims at 1 + attackRatio
    double decayReleaseRatio = 0.0; // decay aims at sustain - ratio, release at -ratio
    double attackBase = 0.0;        // (1 + attackRatio) * (1 - attackCoef)
    double decayBase = 0.0;         // (sustain - decayReleaseRatio) * (1 - decayCoef)
    double releaseBase = 0.0;       // -decayReleaseRatio * (1 - releaseCoef)
    double releaseStepCoef = 0.0;   // the running release's multiplier (AimRelease)
    double releaseStepBase = 0.0;   // the running release's base (AimRelease)
    bool releaseStretched = false;  // the running release is the shortest one, not the set one
    double sampleRate = 44100.0;    // Hz
    double timeScale = 0.2;         // seconds for a normalised time of 1
    double curve = 0.3;             // curve setting 0..1
    std::string name;               // "Volume Envelope", "Filter Envelope", ...

    // Glide of the held level towards the sustain setting (keep 0.99, 2.3 ms at 44.1 kHz); moves
    // only in the sustain stage.
    OnePoleSmoother sustainSmoother;
};

} // namespace Vorelan
