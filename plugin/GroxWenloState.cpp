#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kCountBytes = 4;
constexpr int kCurveOffset = kCountBytes;
constexpr int kParamOffset = kCurveOffset + 8 * GroxWenlo::kCurvePoints; // 4100

double ReadDoubleAt(const IStateChunk& chunk, int pos) noexcept
{
    double value = 0.0;
    chunk.GetDouble(value, pos);
    return value;
}

} // namespace

bool GroxWenlo::WriteStateChunk(IStateChunk& chunk)
{
    std::lock_guard guard(GetInstanceLock());
    chunk.PutInt32(kStateValueCount);
    const Vorelan::TransferCurve* curve = stage1.distortion.CurrentCurve();
    for (int i = 0; i < kCurvePoints; ++i)
        chunk.PutDouble(curve != nullptr && i < curve->count ? curve->base[i] : 0.0);
    return SerializeParams(chunk);
}

int GroxWenlo::ReadStateChunk(const IStateChunk& chunk, int pos)
{
    std::lock_guard guard(GetInstanceLock());

    // A state is taken whole or not at all: a short, miscounted or non-finite one would
    // otherwise half-overwrite the patch that is playing.
    if (pos < 0 || chunk.BytesFrom(pos) < kStateBytes)
        return -1;
    int32_t count = 0;
    chunk.GetInt32(count, pos);
    if (count != kStateValueCount)
        return -1;
    std::array<double, kCurvePoints> curve{};
    for (int i = 0; i < kCurvePoints; ++i) {
        curve[static_cast<size_t>(i)] = ReadDoubleAt(chunk, pos + kCurveOffset + 8 * i);
        if (!std::isfinite(curve[static_cast<size_t>(i)]))
            return -1;
    }
    for (int id = 0; id < kParamCount; ++id)
        if (!std::isfinite(ReadDoubleAt(chunk, pos + kParamOffset + 8 * id)))
            return -1;

    // The new values reach the program block before any of them is applied, so link and
    // tempo-sync propagation see the loaded links, not the ones of the program before.
    for (int id = 0; id < Vorelan::ProgramValues::kIdsWithSlot; ++id)
        StoreSlot(id, GetParam(id)->Clamp(ReadDoubleAt(chunk, pos + kParamOffset + 8 * id)));

    // The stored values already hold what links and tempo sync made of them; those run once
    // the whole state is in, so no value of the state overwrites another while it loads.
    loadingState = true;
    const int end = UnserializeParams(chunk, pos + kParamOffset);
    loadingState = false;
    if (end < 0)
        return -1;
    RefreshTempoSync();

    // Only now: applying "Distortion Type" selected its table, which the stored curve replaces.
    for (Vorelan::DistortionStage* stage : {&stage1, &stage2}) {
        Vorelan::TransferCurve* current = stage->distortion.CurrentCurve();
        if (current == nullptr)
            continue;
        for (int i = 0; i < kCurvePoints && i < current->count; ++i)
            current->base[i] = std::clamp(curve[static_cast<size_t>(i)], -1.0, 1.0);
    }
    // The curve editor and the preview show the loaded curve at the editor's next tick.
    MarkDisplayChanged(kCurveDisplay);
    return end;
}

bool GroxWenlo::CompareStateChunk(const IStateChunk& chunk, int pos)
{
    std::lock_guard guard(GetInstanceLock());
    if (pos < 0 || chunk.BytesFrom(pos) < kStateBytes)
        return false;
    const Vorelan::TransferCurve* curve = stage1.distortion.CurrentCurve();
    for (int i = 0; i < kCurvePoints; ++i) {
        const double mine = curve != nullptr && i < curve->count ? curve->base[i] : 0.0;
        double theirs = 0.0;
        chunk.GetDouble(theirs, pos + kCurveOffset + 8 * i);
        // The curve compares bit for bit, as saved: -0.0 differs from 0.0 and a NaN from itself.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        if (std::memcmp(&mine, &theirs, sizeof mine) != 0)
            return false;
    }
    return CompareParamState(chunk, pos + kParamOffset);
}
