#include "engine/voice/OscFilterUnit.h"

#include "engine/core/SimdLevel.h"

#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

using Vorelan::IVlFilter;
using Vorelan::OscFilterUnit;

TEST(OscFilterUnit, TypeValuesSelectSlots)
{
    struct Case {
        double x;
        int slot;
    };
    const Case cases[] = {
        {0.0, 0}, {0.12, 0}, {0.25, 1}, {0.5, 1},   {0.75, 3},
        {1.0, 4}, {-0.5, 0}, {1.3, 0},  {1e300, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OscFilterUnit::SlotForType(c.x), c.slot) << c.x;

    OscFilterUnit unit;
    EXPECT_EQ(unit.GetLeftFilter(), &unit.Bank1().cascadeLowPass);
    EXPECT_EQ(unit.GetRightFilter(), &unit.Bank2().biquadHighPass);
    EXPECT_EQ(unit.GetRightTypeValue(), 0.75);
    unit.SelectLeftType(0.5);
    unit.SelectRightType(1.0);
    EXPECT_EQ(unit.GetLeftFilter(), &unit.Bank1().cascadeHighPass);
    EXPECT_EQ(unit.GetRightFilter(), &unit.Bank2().biquadLowPass);
    EXPECT_EQ(unit.Bank2().cascadeBandPass.mode, 2);
    unit.ConfigureModes();
    EXPECT_EQ(unit.GetLeftFilter(), &unit.Bank1().cascadeLowPass);
    EXPECT_EQ(unit.GetLeftTypeValue(), 0.0);
}

TEST(OscFilterUnit, BalanceMorphsFromLeftToRight)
{
    // Left cascade high-pass, right Butterworth low-pass; compare against lone copies.
    for (double balance : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(balance);
        OscFilterUnit unit;
        unit.SelectLeftType(0.25);
        unit.SelectRightType(1.0);
        unit.SetBalanceTarget(balance);
        Vorelan::VlFilterPaulKellett left;
        left.SetMode(1);
        Vorelan::BiquadTweakedButterworthLP<double> right;
        crt::CrtRandom random(9);
        double b = 0.0;
        for (int n = 0; n < 3000; ++n) {
            const double x = crt::WhiteNoise(random);
            const double l = left.Process(x, 0.3, 0.5);
            const double r = right.Process(x, 0.3, 0.5);
            b = 0.99 * b + 0.01 * balance;
            const double y = unit.ProcessSample(x, 0.3, 0.5);
            ASSERT_NEAR(y, (1.0 - b) * l + b * r, 1e-12) << n;
            if (n > 2500) {
                ASSERT_NEAR(y, (1.0 - balance) * l + balance * r, 1e-9) << n;
            }
        }
    }
}

TEST(OscFilterUnit, ResetAndSampleRateClearEveryFilterButNotTheBalance)
{
    OscFilterUnit unit;
    unit.SetBalanceTarget(0.5);
    for (int n = 0; n < 500; ++n)
        unit.ProcessSample(std::sin(n * 0.1) + 0.5, 0.5, 0.5);
    const double balance = unit.GetBalance();
    unit.SetSampleRate(48000.0);
    EXPECT_EQ(unit.GetSampleRate(), 48000.0);
    EXPECT_EQ(unit.Bank1().biquadLowPass.sampleRate, 48000.0);
    EXPECT_EQ(unit.Bank2().cascadeBandPass.sampleRate, 48000.0);
    EXPECT_EQ(unit.Bank1().cascadeLowPass.stage4, 0.0);
    EXPECT_EQ(unit.Bank2().biquadHighPass.y1, 0.0);
    EXPECT_EQ(unit.GetBalance(), balance);

    // After a reset the filters answer as fresh ones at the same rate would (with the same
    // balance).
    OscFilterUnit fresh;
    fresh.SetSampleRate(48000.0);
    fresh.SnapBalance(0.5);
    unit.Reset();
    unit.SnapBalance(0.5);
    for (int n = 0; n < 100; ++n) {
        const double x = std::cos(n * 0.05) + 0.1;
        EXPECT_EQ(unit.ProcessSample(x, 0.4, 0.3), fresh.ProcessSample(x, 0.4, 0.3));
    }
}

TEST(OscFilterUnit, CopiesPointIntoTheirOwnBanks)
{
    OscFilterUnit a;
    a.SelectLeftType(0.75);
    a.SelectRightType(0.25);
    OscFilterUnit b(a);
    EXPECT_EQ(b.GetLeftFilter(), &b.Bank1().biquadHighPass);
    EXPECT_EQ(b.GetRightFilter(), &b.Bank2().cascadeHighPass);
    OscFilterUnit c;
    c = a;
    EXPECT_EQ(c.GetLeftFilter(), &c.Bank1().biquadHighPass);
    std::vector<OscFilterUnit> three(3);
    three.push_back(a);
    EXPECT_EQ(three[3].GetRightFilter(), &three[3].Bank2().cascadeHighPass);
}

TEST(OscFilterUnit, NonFiniteBalanceNeverLatches)
{
    OscFilterUnit unit;
    unit.SetBalanceTarget(std::numeric_limits<double>::quiet_NaN());
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(std::isfinite(unit.ProcessSample(std::sin(n * 0.2) + 0.1, 0.5, 0.5)));
    unit.SetBalanceTarget(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(unit.ProcessSample(0.5, 0.5, 0.5)));
    EXPECT_TRUE(std::isfinite(unit.GetBalance()));
}

TEST(OscFilterUnit, TypeNames)
{
    const char* names[] = {"Paul Kellett LP", "Paul Kellett HP", "Paul Kellett BP",
                           "Butterworth HP", "Butterworth LP"};
    const char* shortNames[] = {"PK LP", "PK HP", "PK BP", "BW HP", "BW LP"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Vorelan::OscFilterTypeName(i), names[i]);
        EXPECT_EQ(Vorelan::OscFilterTypeShortName(i), shortNames[i]);
    }
    for (int i : {-1, 5, 1000}) {
        EXPECT_EQ(Vorelan::OscFilterTypeName(i), "Unknown Filter");
        EXPECT_EQ(Vorelan::OscFilterTypeShortName(i), "Unknown");
    }
}

// The block form gives the samples of the sample form, for every pair of types, with a moving
// cutoff, held stretches, silence, non-finite inputs and more frames than one internal piece.
TEST(OscFilterUnit, ProcessBlockMatchesProcessSample)
{
    constexpr int kFrames = 300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> input(kFrames), cutoff(kFrames);
    crt::CrtRandom random(5);
    for (int i = 0; i < kFrames; ++i) {
        input[i] = i >= 100 && i < 120 ? 0.0 : random.Next() / 16384.0 - 1.0;
        cutoff[i] = i < 150 ? 0.3 + 0.25 * std::sin(0.05 * i) : 0.42;
    }
    input[30] = nan;
    input[200] = std::numeric_limits<double>::infinity();
    cutoff[60] = nan;
    const double types[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    // A balance on its way, and held at either end (where the other side rests).
    for (double balance : {0.4, 0.0, 1.0})
        for (double left : types) {
            for (double right : types) {
                OscFilterUnit perSample, perBlock;
                for (OscFilterUnit* unit : {&perSample, &perBlock}) {
                    unit->SelectLeftType(left);
                    unit->SelectRightType(right);
                    unit->SnapBalance(balance == 0.4 ? 0.0 : balance);
                    unit->SetBalanceTarget(balance);
                }
                std::vector<double> output = input;
                perBlock.ProcessBlock(output.data(), cutoff.data(), 0.6, output.data(), kFrames);
                for (int i = 0; i < kFrames; ++i)
                    ASSERT_EQ(output[i], perSample.ProcessSample(input[i], cutoff[i], 0.6))
                        << balance << ": " << left << " " << right << " frame " << i;
            }
        }
}

// Several units at once on the baseline kernels: each unit's own run bit for bit, through every
// pairing of the five types (cascades and Butterworth sections sharing lanes, more sections than
// one group holds, a unit alone whose groups have a lane or two in use), a moving balance, and at
// 48 kHz (the cascades' coefficients mapped to the rate in their lanes). Every other pass builds
// its lanes in one set of pass lanes kept throughout, whose groups earlier passes made for other
// pairings.
TEST(OscFilterUnit, ProcessUnitsMatchesEachUnitsOwnRun)
{
    struct Restore {
        ~Restore() { Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma); }
    } restore;
    Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kBaseline);
    const auto kept = OscFilterUnit::MakePassLanes();
    const double types[][2] = {{0.0, 0.75}, {1.0, 0.25}, {0.5, 0.0}, {0.75, 1.0}, {1.0, 1.0}};
    // A fast cutoff designs every sample, as ProcessSample does; a slow one takes the control
    // rate, as each unit's ProcessBlock over the same pieces does.
    for (bool slow : {false, true})
        for (double rate : {44100.0, 48000.0}) {
            for (int first = 0; first < 10; ++first) {
                const int count = first < 5 ? 3 : 1;
                OscFilterUnit laned[OscFilterUnit::kMostUnits], own[OscFilterUnit::kMostUnits];
                for (int u = 0; u < OscFilterUnit::kMostUnits; ++u) {
                    for (OscFilterUnit* unit : {&laned[u], &own[u]}) {
                        unit->SetSampleRate(rate);
                        unit->SelectLeftType(types[(first + u) % 5][0]);
                        unit->SelectRightType(types[(first + 2 * u) % 5][1]);
                        unit->SnapBalance(0.2 * u);
                        // The last unit's balance holds still: its settled mix.
                        unit->SetBalanceTarget(u == 2 ? 0.4 : 1.0 - 0.3 * u);
                    }
                }
                constexpr int kFrames = 300;
                constexpr int kPiece = 61; // odd: the interleaving's frame left over
                std::vector<double> in[3], cut[3], got[3];
                for (int u = 0; u < 3; ++u) {
                    for (int i = 0; i < kFrames; ++i) {
                        in[u].push_back(i % 50 < 5 ? 0.0 : std::sin(0.05 * i * (u + 1)));
                        cut[u].push_back(0.5 + 0.45 * std::sin((slow ? 0.0005 : 0.01) * i + u));
                    }
                    got[u].resize(kFrames);
                }
                OscFilterUnit* units[] = {&laned[0], &laned[1], &laned[2]};
                const double resonances[] = {0.3, 0.9, 0.0};
                for (int start = 0; start < kFrames; start += kPiece) {
                    const int n = std::min(kPiece, kFrames - start);
                    const double* ins[] = {in[0].data() + start, in[1].data() + start,
                                           in[2].data() + start};
                    const double* cuts[] = {cut[0].data() + start, cut[1].data() + start,
                                            cut[2].data() + start};
                    double* outs[] = {got[0].data() + start, got[1].data() + start,
                                      got[2].data() + start};
                    OscFilterUnit::ProcessUnits(units, count, ins, cuts, resonances, outs, n,
                                                start % (2 * kPiece) == 0 ? kept.get() : nullptr);
                }
                for (int u = 0; u < count; ++u) {
                    std::vector<double> want(kFrames);
                    for (int start = 0; start < kFrames; start += kPiece) {
                        const int n = std::min(kPiece, kFrames - start);
                        if (slow) {
                            own[u].ProcessBlock(in[u].data() + start, cut[u].data() + start,
                                                resonances[u], want.data() + start, n);
                        } else {
                            for (int i = start; i < start + n; ++i)
                                want[i] = own[u].ProcessSample(in[u][i], cut[u][i], resonances[u]);
                        }
                    }
                    for (int i = 0; i < kFrames; ++i)
                        ASSERT_EQ(got[u][i], want[i])
                            << (slow ? "slow" : "fast") << " rate " << rate << " pairing " << first
                            << " unit " << u << " frame " << i;
                }
            }
        }
}

// State a pass keeps in its lanes between passes reaches a copy, an assigned unit and, when the
// lanes go, the unit itself: each goes on as a unit whose passes never kept any, bit for bit.
TEST(OscFilterUnit, StateKeptInLanesReachesCopiesAndStaysWhenTheLanesGo)
{
    constexpr int kPiece = 16;
    constexpr int kPieces = 8;
    std::vector<double> input(kPiece * kPieces), cutoff(kPiece * kPieces);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = std::sin(0.07 * static_cast<double>(i));
        cutoff[i] = 0.4 + 0.3 * std::sin(0.01 * static_cast<double>(i));
    }
    OscFilterUnit kept, plain;
    for (OscFilterUnit* unit : {&kept, &plain}) {
        unit->SetSampleRate(48000.0);
        unit->SelectLeftType(0.0);  // cascade low-pass
        unit->SelectRightType(1.0); // Butterworth low-pass
        unit->SnapBalance(0.5);
    }
    const auto run = [&](OscFilterUnit& unit, int piece, OscFilterUnit::PassLanes* lanes) {
        OscFilterUnit* units[] = {&unit};
        const double* ins[] = {input.data() + piece * kPiece};
        const double* cuts[] = {cutoff.data() + piece * kPiece};
        const double res[] = {0.6};
        std::vector<double> out(kPiece);
        double* outs[] = {out.data()};
        OscFilterUnit::ProcessUnits(units, 1, ins, cuts, res, outs, kPiece, lanes);
        return out;
    };
    auto lanes = OscFilterUnit::MakePassLanes(2);
    OscFilterUnit::UseKeptLanes(*lanes, 1);
    for (int piece = 0; piece < 3; ++piece)
        EXPECT_EQ(run(kept, piece, lanes.get()), run(plain, piece, nullptr));
    OscFilterUnit copy(kept); // three pieces in
    OscFilterUnit assigned;
    EXPECT_EQ(run(kept, 3, lanes.get()), run(plain, 3, nullptr));
    assigned = kept; // four pieces in
    lanes.reset();
    for (int piece = 4; piece < kPieces; ++piece) {
        const std::vector<double> want = run(plain, piece, nullptr);
        EXPECT_EQ(run(kept, piece, nullptr), want) << piece;
        EXPECT_EQ(run(assigned, piece, nullptr), want) << piece;
    }
    OscFilterUnit again;
    again.SetSampleRate(48000.0);
    again.SelectLeftType(0.0);
    again.SelectRightType(1.0);
    again.SnapBalance(0.5);
    for (int piece = 0; piece < kPieces; ++piece) {
        const std::vector<double> want = run(again, piece, nullptr);
        if (piece >= 3) {
            EXPECT_EQ(run(copy, piece, nullptr), want) << piece;
        }
    }
}

// A side at weight 0 (balance exactly 0 or 1, held) is not run: its filter keeps its state. When
// the balance moves off, it joins from its input's steady state: against a unit whose balance sat
// a hair off 0 or 1 (both sides running all along) the output stays within 0.0016 (cascades) and
// 2e-5 (Butterworth sections) of an input of 0.7 at its peak, where a cold filter joining would
// step by 0.034 and 0.007. Through the selectable types on the resting side, both ways, per unit
// and in the several-unit pass.
TEST(OscFilterUnit, SideAtWeightZeroRestsAndJoinsWithoutAStep)
{
    constexpr int kRestFrames = 11 * 64; // a piece's start
    constexpr int kFrames = 3000;
    constexpr int kPiece = 64;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> input(kFrames), cutoff(kFrames, 0.12);
    for (int i = 0; i < kFrames; ++i)
        input[i] = 0.2 + 0.5 * std::sin(2.0 * kPi * 110.0 * i / 44100.0);
    const double types[] = {0.0, 0.25, 0.75, 1.0};
    for (bool severalUnits : {false, true})
        for (int restingSide = 0; restingSide < 2; ++restingSide)
            for (double restingType : types) {
                const double activeType = 0.0;
                const double held = restingSide == 0 ? 1.0 : 0.0; // the balance that rests it
                OscFilterUnit resting, running;
                for (OscFilterUnit* unit : {&resting, &running}) {
                    unit->SetSampleRate(44100.0);
                    unit->SelectLeftType(restingSide == 0 ? restingType : activeType);
                    unit->SelectRightType(restingSide == 0 ? activeType : restingType);
                }
                resting.SnapBalance(held);
                running.SnapBalance(held == 0.0 ? 1e-15 : 1.0 - 1e-15);
                std::vector<double> got(kFrames), want(kFrames);
                for (int start = 0; start < kFrames; start += kPiece) {
                    if (start == kRestFrames) {
                        ASSERT_TRUE(restingSide == 0 ? resting.LeftResting()
                                                     : resting.RightResting());
                        const IVlFilter* side =
                            restingSide == 0 ? resting.GetLeftFilter() : resting.GetRightFilter();
                        // Never run: a cascade's stages as cleared.
                        if (const auto* c =
                                dynamic_cast<const Vorelan::VlFilterPaulKellett*>(side)) {
                            EXPECT_EQ(c->stage1, 0.0);
                            EXPECT_EQ(c->stage4, 0.0);
                        }
                        for (OscFilterUnit* unit : {&resting, &running})
                            unit->SetBalanceTarget(1.0 - held);
                    }
                    const int n = std::min(kPiece, kFrames - start);
                    for (auto [unit, out] :
                         {std::pair{&resting, &got}, std::pair{&running, &want}}) {
                        if (severalUnits) {
                            OscFilterUnit* units[] = {unit};
                            const double* ins[] = {input.data() + start};
                            const double* cuts[] = {cutoff.data() + start};
                            const double res[] = {0.3};
                            double* outs[] = {out->data() + start};
                            OscFilterUnit::ProcessUnits(units, 1, ins, cuts, res, outs, n);
                        } else {
                            unit->ProcessBlock(input.data() + start, cutoff.data() + start, 0.3,
                                               out->data() + start, n);
                        }
                    }
                }
                EXPECT_FALSE(resting.LeftResting() || resting.RightResting());
                double worst = 0.0;
                for (int i = kRestFrames; i < kFrames; ++i)
                    worst = std::max(worst, std::abs(got[i] - want[i]));
                EXPECT_LT(worst, 2.5e-3)
                    << (severalUnits ? "several units" : "one unit") << ", resting side "
                    << restingSide << " of type " << restingType;
            }
}
