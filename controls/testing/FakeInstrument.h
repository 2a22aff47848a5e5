/*
 * A test double for IVlInstrument. Each request is recorded in a public member: a list of pages
 * shown, tempo syncs, curve operations, file paths, counters or the last audition. Each query
 * returns a public member that the test sets beforehand. Program values live in a map and read as
 * 0 for ids never stored. Saving and loading record the path and both answer fileResult.
 */
#pragma once

#include "controls/IVlInstrument.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace controls_testing {

// Records what the controls ask of the instrument.
class FakeInstrument : public IVlInstrument {
public:
    // Pages are recorded as 0 for synth, 1 for scope and 2 for about. Showing a page does not
    // change page, which is what CurrentPage returns.
    void ShowSynthPage() override { pagesShown.push_back(0); }
    void ShowScopePage() override { pagesShown.push_back(1); }
    void ShowAboutPage() override { pagesShown.push_back(2); }
    int CurrentPage() const noexcept override { return page; }
    void TempoSyncFromGui(int kind, double multiplier) override
    {
        syncs.emplace_back(kind, multiplier);
    }
    void RequestCurveOperation(int code) override { curveOperations.push_back(code); }
    void RequestPeakReset() override { ++peakResets; }
    // Only the last audition is kept; earlier requests are overwritten.
    void RequestAudition(int note, int kind) noexcept override
    {
        auditionNote = note;
        auditionKind = kind;
    }
    double PeakLeft() const noexcept override { return peakLeft; }
    double PeakRight() const noexcept override { return peakRight; }
    bool IsProcessingActive() const noexcept override { return processing; }
    double FollowerLevel(bool left) const noexcept override
    {
        return left ? levelLeft : levelRight;
    }
    // Counts each call; the eye's idle tests read decays to see whether a decay was asked for.
    void DecayFollowerIdle() override { ++decays; }
    double ProgramValue(int id) const noexcept override
    {
        const auto found = program.find(id);
        return found == program.end() ? 0.0 : found->second;
    }
    // Storing the same id again replaces its value.
    void StoreProgramValue(int id, double value) override { program[id] = value; }
    crt::FileResult SaveProgramFile(const std::string& path) override
    {
        savedFiles.push_back(path);
        return fileResult;
    }
    crt::FileResult LoadProgramFile(const std::string& path) override
    {
        loadedFiles.push_back(path);
        return fileResult;
    }
    std::string UserFileFolder() override { return userFolder; }
    void ShowFileNotice(const std::string& text) override { notices.push_back(text); }
    void ImportCurveFile() override { ++curveImports; }
    void ExportCurveFile() override { ++curveExports; }

    // Set by the test to steer CurrentPage, for example 2 to put the eye on the about page.
    int page = 0;
    std::vector<int> pagesShown;
    std::vector<std::pair<int, double>> syncs;
    std::vector<int> curveOperations;
    int peakResets = 0;
    int auditionNote = 0;
    int auditionKind = 0;
    double peakLeft = 0.0;
    double peakRight = 0.0;
    // Answers IsProcessingActive, which the eye checks before decaying.
    bool processing = false;
    double levelLeft = 0.0;
    double levelRight = 0.0;
    int decays = 0;
    std::map<int, double> program;
    crt::FileResult fileResult;           // what the file calls answer
    std::vector<std::string> savedFiles;  // paths given to SaveProgramFile
    std::vector<std::string> loadedFiles; // paths given to LoadProgramFile
    std::string userFolder;
    std::vector<std::string> notices;
    int curveImports = 0; // ImportCurveFile calls
    int curveExports = 0; // ExportCurveFile calls
};

} // namespace controls_testing
