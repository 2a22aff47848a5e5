#pragma once

// Shared pieces of the graphics tests: a small instrument with three parameters, bitmap strips
// made in memory and registered as resources, and where snapshots go.

#include "platform/graphics/IBitmapCache.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/lice/PngCodec.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace graphics_test {

enum Param { kCutoff = 0, kMix = 1, kMode = 2, kParamCount = 3 };

inline IPlugConfig Config()
{
    IPlugConfig config;
    config.effectName = "Test";
    config.paramCount = kParamCount;
    config.presetCount = 1;
    return config;
}

// Counts the user edits that reach the instrument.
class TestPlug : public IPlugBase {
public:
    TestPlug() : IPlugBase(Config())
    {
        GetParam(kCutoff)->InitDouble("Cutoff", 1000.0, 20.0, 20000.0, 1.0, "Hz");
        GetParam(kMix)->InitDouble("Mix", 0.5, 0.0, 1.0, 0.01, "");
        GetParam(kMode)->InitDouble("Mode", 0.0, 0.0, 4.0, 1.0);
    }
    void ApplyParameterChange(int index) override { changes.push_back(index); }

    std::vector<int> changes;
};

// A vertical strip of frames, each frame filled with its own colour (frame k: red = 40 k).
inline LiceBitmap Strip(int width, int frameHeight, int frames)
{
    LiceBitmap strip(width, frameHeight * frames);
    for (int y = 0; y < strip.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            strip.SetPixel(x, y,
                           0xff000000u | static_cast<uint32_t>((y / frameHeight) * 40) << 16 |
                               0x00000080u);
        }
    }
    return strip;
}

// Registers PNG bytes under an id; the bytes live until the process ends.
inline void RegisterPng(int id, std::vector<unsigned char> bytes, const char* name = "test.png")
{
    static std::deque<std::vector<unsigned char>> kept;
    static std::deque<ResourceEntry> entries;
    kept.push_back(std::move(bytes));
    entries.push_back({id, kept.back().data(), kept.back().size(), name});
    RegisterResourceTable(&entries.back(), 1);
}

inline std::string SnapshotPath(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() / "groxwenlo-graphics";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

} // namespace graphics_test
