// Cost of the filter designs: coefficient computation (paid per sample while a glide runs)
// and settled two-channel processing, in frames per second.
#include "platform/dsp/SmoothedFilterDesign.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Dsp;

namespace {

// Times the four listed design kinds two ways: recomputing a cascade at the kind's maximum order
// while the frequency moves every iteration, and running a settled design over 512 two-channel
// frames. The benchmark argument indexes kKinds, so DenseRange(0, 3) covers each entry once.
constexpr DesignKind kKinds[] = {DesignKind::RbjLowPass, DesignKind::ChebyshevILowPass,
                                 DesignKind::ButterworthBandPass, DesignKind::ButterworthBandShelf};

void BM_Compute(benchmark::State& state)
{
    const DesignKind kind = kKinds[state.range(0)];
    Params p = FilterDesign::DefaultParams(kind);
    // Order at its maximum, so the compute timing covers the largest cascade the kind builds.
    const int order = FilterDesign::Layout(kind).maxOrder;
    for (int i = 0; i < FilterDesign::Layout(kind).numParams; ++i)
        if (FilterDesign::Layout(kind).ids[i] == idOrder)
            p[i] = order;
    Cascade c;
    double f = 1000.0;
    for (auto _ : state) {
        p[1] = p[2] = f; // frequency sits at index 1 or 2
        // Sweeps 1000 to 5000 Hz in 1 Hz steps and then wraps, so neighbouring calls never see the
        // same frequency.
        f = f < 5000.0 ? f + 1.0 : 1000.0;
        FilterDesign::Compute(kind, p, c);
        benchmark::DoNotOptimize(c.stage[0].b0);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProcessSettled(benchmark::State& state)
{
    SmoothedFilterDesign d(kKinds[state.range(0)], StateForm::DirectFormII, 0);
    std::vector<double> l(512), r(512);
    for (auto _ : state) {
        for (int i = 0; i < 512; ++i)
            l[i] = r[i] = (i & 7) * 0.1 - 0.35;
        double* ch[2] = {l.data(), r.data()};
        d.Process(512, ch);
        benchmark::DoNotOptimize(l[511]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}

} // namespace

BENCHMARK(BM_Compute)->ArgName("kind")->DenseRange(0, 3);
BENCHMARK(BM_ProcessSettled)->ArgName("kind")->DenseRange(0, 3);
