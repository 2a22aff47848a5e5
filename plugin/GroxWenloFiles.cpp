/*
 * Saves and loads program text files and distortion-curve CSV files, and asks the editor for curve
 * file paths. Program values and the curve are copied out or applied under the instance lock,
 * while reading, parsing and writing happen outside it. ApplyLoadedProgram sets every parameter
 * before applying any, then runs tempo sync and finally the file's curve. Public file calls return
 * a crt::FileResult whose reason explains a failure; an out-of-memory exception becomes such a
 * failure naming the file.
 */
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "controls/IVlHostInfoText.h"
#include "engine/distortion/CurveTextParser.h"
#include "engine/oscillators/WaveformProvider.h"
#include "platform/crt/AtomicFileWriter.h"
#include "platform/crt/RegularFileReader.h"
#include "platform/graphics/IGraphics.h"
#include "programs/CurveCsvFile.h"
#include "programs/SynthProgram.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>

namespace {

crt::FileResult OutOfMemory(const std::string& path)
{
    // Only the file's name, not its full path, goes into the reason.
    return crt::FileResult::Failure("There is not enough memory for \"" + crt::FileNameOf(path) +
                                    "\".");
}

} // namespace

crt::FileResult GroxWenlo::SaveProgramFile(const std::string& path)
{
    // An empty path is refused before anything is copied.
    if (path.empty())
        return crt::FileResult::Failure("No file was chosen.");
    // A bad_alloc from building any of the strings or the program becomes a failure result instead
    // of escaping.
    try {
        Vorelan::SynthProgram current;
        std::string curveText;
        {
            // Name, values and curve text are copied under one lock, so all three come from the
            // same moment.
            std::lock_guard guard(GetInstanceLock());
            current.name = GetPresetName(GetCurrentPresetIndex());
            current.values = program;
            curveText = stage1.distortion.CurveToText();
        }
        // The wave text is built outside the lock, from the first oscillator's waveform value in
        // the copy.
        const std::string waveText =
            waves->WaveformToText(current.GetParameter(ParamId::kOscWaveform1));
        // A write that fails half-way leaves any earlier file at the path as it was.
        return crt::AtomicFileWriter::Write(path, current.ToText(curveText, waveText));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

crt::FileResult GroxWenlo::LoadProgramFile(const std::string& path)
{
    try {
        Vorelan::SynthProgram loaded;
        std::string curveText;
        crt::FileResult read = loaded.LoadTextFile(path, curveText);
        // A failed read is returned as it is, before anything in the instrument changes.
        if (!read)
            return read;
        // A curve line with fewer values than the curve has points is ignored.
        std::array<double, kCurvePoints> curve{};
        Vorelan::CurveTextParser parser(curve.data(), kCurvePoints);
        parser.Feed(curveText);
        // Only exactly kCurvePoints values count as a curve; with fewer, a null curve is passed
        // and the distortion type's own curve stays.
        const bool hasCurve = parser.Finish() == kCurvePoints;

        {
            std::lock_guard guard(GetInstanceLock());
            // The program is applied and then stored into the current preset under the file's
            // name, all in one locked step.
            ApplyLoadedProgram(loaded.values, hasCurve ? curve.data() : nullptr);
            ModifyCurrentPreset(loaded.name);
        }
        // Outside the lock: the host may call back into the instance from the notification.
        NotifyPresetsChanged();
        return crt::FileResult::Success();
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

void GroxWenlo::ApplyLoadedProgram(const Vorelan::ProgramValues& loaded, const double* curve)
{
    std::lock_guard guard(GetInstanceLock());
    program = loaded;
    // Every value is in place before any is applied, and links and tempo sync wait until all
    // are: no value of the file overwrites another while it loads (as for a saved state).
    for (int id = 0; id < kParamCount; ++id) {
        // Ids with no slot (a negative result) take 0.
        const int slot = Vorelan::ProgramValues::SlotOfId(id);
        const double x = slot < 0 ? 0.0 : loaded[slot];
        // The sub-oscillator slot holds the parameter's real value (up to 1.259); taking it as
        // normalised would scale it by 1.259 on every load.
        if (id == ParamId::kBassLayerAmount)
            GetParam(id)->Set(x);
        else
            GetParam(id)->SetNormalized(x);
    }
    // While loadingState is set, ApplyEffectParameter skips the phaser tempo sync; it is applied
    // once after the loop instead.
    loadingState = true;
    for (int id = 0; id < kParamCount; ++id)
        ApplyParameterChange(id);
    loadingState = false;
    // RefreshTempoSync recomputes the LFO rates from the host tempo now that every sync choice is
    // loaded.
    RefreshTempoSync();
    ApplyPhaserTempoSync(Slot(ParamId::kPhaserTempoSync));

    // After the parameters: selecting the distortion type chose its table, which the file's
    // curve replaces.
    if (curve != nullptr)
        for (Vorelan::DistortionStage* stage : {&stage1, &stage2}) {
            Vorelan::TransferCurve* current = stage->distortion.CurrentCurve();
            // A stage without a current curve is skipped, and the copy stops at the smaller of
            // kCurvePoints and the curve's own count.
            if (current == nullptr)
                continue;
            for (int i = 0; i < kCurvePoints && i < current->count; ++i)
                current->base[i] = curve[i];
        }
    RefreshCurveDisplay();
    RedrawParamControls();
}

crt::FileResult GroxWenlo::LoadCurveCsv(const std::string& path)
{
    try {
        std::array<double, kCurvePoints> points{};
        // The file is read into a local array before locking, so a failed read changes no curve.
        crt::FileResult read = Vorelan::CurveCsvFile::Read(path, points.data(), kCurvePoints);
        if (!read)
            return read;
        std::lock_guard guard(GetInstanceLock());
        Vorelan::TransferCurve* current = stage1.distortion.CurrentCurve();
        // The file's points go only into a curve of exactly kCurvePoints points.
        if (current == nullptr || current->count != kCurvePoints)
            return crt::FileResult::Failure("The distortion has no curve to load into.");
        std::copy(points.begin(), points.end(), current->base.data);
        // Stage 2 takes stage 1's curve, so both stages stay alike.
        stage2.distortion.CopyCurveFrom(&stage1.distortion);
        RefreshCurveDisplay();
        return crt::FileResult::Success();
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

crt::FileResult GroxWenlo::SaveCurveCsv(const std::string& path)
{
    try {
        std::string text;
        {
            std::lock_guard guard(GetInstanceLock());
            text = stage1.distortion.CurveToText();
        }
        // Empty curve text is refused only for a csv name; for any other name Write's own result
        // is returned.
        if (text.empty() && Vorelan::CurveCsvFile::IsCsvName(path))
            return crt::FileResult::Failure("The distortion has no curve to save.");
        return Vorelan::CurveCsvFile::Write(path, text);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

std::string GroxWenlo::UserFileFolder()
{
    std::string folder = Vorelan::WaveformProvider::DefaultBaseFolder();
    if (!folder.empty()) {
        // A dialog that cannot start there starts at the nearest folder that exists.
        std::error_code error;
        // Errors are ignored through the error code; the folder path is returned even when
        // creating it fails.
        std::filesystem::create_directories(folder, error);
    }
    return folder;
}

void GroxWenlo::ShowFileNotice(const std::string& text)
{
    view->ShowNotice(text);
}

void GroxWenlo::ImportCurveFile()
{
    // Action 0 loads a chosen file, action 1 saves to it.
    AskForCurveFile(0);
}

void GroxWenlo::ExportCurveFile()
{
    AskForCurveFile(1);
}

void GroxWenlo::AskForCurveFile(int action)
{
    IGraphics* graphics = Graphics();
    // Without an editor, the failure is only recorded in lastCurveFileResult; no dialog opens.
    if (graphics == nullptr) {
        lastCurveFileResult = crt::FileResult::Failure("The editor is not open.");
        return;
    }
    if (curveFileFolder.empty())
        curveFileFolder = UserFileFolder();
    graphics->AskForFile(action, curveFileFolder, "csv", [this, action](const std::string& path) {
        if (path.empty()) {
            // An empty path means nothing was chosen: it counts as success and shows no notice.
            lastCurveFileResult = crt::FileResult::Success();
            return;
        }
        curveFileFolder = IGraphics::FolderOf(path);
        lastCurveFileResult = action == 0 ? LoadCurveCsv(path) : SaveCurveCsv(path);
        // Success shows an empty notice; failure shows the reason.
        ShowFileNotice(lastCurveFileResult ? std::string() : lastCurveFileResult.reason);
    });
}
