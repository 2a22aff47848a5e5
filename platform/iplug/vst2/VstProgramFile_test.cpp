/*
 * Tests VstProgramFile with SineTestPlug in a temporary folder. One test checks every header field
 * and the chunk bytes of a saved file. Another shows that a load lands in the current slot with
 * the file's name. A third spoils a good file one field at a time and checks that nothing changes.
 */
#include "platform/iplug/vst2/VstProgramFile.h"

#include "platform/crt/testing/TempFolder.h"
#include "platform/iplug/testing/SineTestPlug.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using crt_testing::ReadFile;
using crt_testing::TempFolder;

namespace {

// Decodes big-endian integers independently of the code under test, so an encoding mistake in that
// code cannot cancel itself out here.
int32_t BigEndianAt(const std::string& bytes, size_t pos)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[pos + i]);
    return static_cast<int32_t>(v);
}

// Overwrites four bytes in place, most significant byte first, without changing the file's length.
void PutBigEndianAt(std::string& bytes, size_t pos, int32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<char>(static_cast<uint32_t>(value) >> (24 - 8 * i));
}

IStateChunk StateOf(IPlugBase& plug)
{
    IStateChunk chunk;
    plug.WriteStateChunk(chunk);
    return chunk;
}

} // namespace

TEST(VstProgramFile, HeaderIsBigEndianAroundTheProgramChunk)
{
    TempFolder folder;
    SineTestPlug plug;
    // The stored name is longer than the 28-byte field, so truncation is exercised.
    plug.RecallPreset(1); // "Loud and very long preset name here": longer than the name field
    ASSERT_TRUE(VstProgramFile::Save(plug, folder / "loud.fxp"));
    const std::string file = ReadFile(folder / "loud.fxp");

    const int stateBytes = SineTestPlug::kStateBytes;
    // The chunk is an 8-byte program tag and version followed by the state. With a hypothetical
    // 100-byte state, the chunk would be 108 bytes and the file 168.
    const int chunkBytes = 8 + stateBytes; // program tag and version, then the state
    ASSERT_EQ(file.size(), static_cast<size_t>(60 + chunkBytes));
    EXPECT_EQ(file.substr(0, 4), "CcnK");
    EXPECT_EQ(BigEndianAt(file, 4), static_cast<int32_t>(file.size() - 8));
    EXPECT_EQ(file.substr(8, 4), "FPCh");
    EXPECT_EQ(BigEndianAt(file, 12), 1);
    EXPECT_EQ(file.substr(16, 4), "SnTs");
    EXPECT_EQ(BigEndianAt(file, 20), 0x00010002);
    EXPECT_EQ(BigEndianAt(file, 24), SineTestPlug::kParams);
    // Truncation keeps 27 characters so the NUL still fits in 28 bytes.
    EXPECT_EQ(std::string(file.c_str() + 28), "Loud and very long preset n"); // 27 bytes + NUL
    EXPECT_EQ(BigEndianAt(file, 56), chunkBytes);
    EXPECT_EQ(file.substr(60, 4), "gpWG"); // the wrapper's little-endian program tag 'GWpg'
    const IStateChunk state = StateOf(plug);
    // The state starts at 68: the 60-byte header plus the chunk's 8-byte prefix.
    EXPECT_EQ(file.substr(68), std::string(reinterpret_cast<const char*>(state.Data()),
                                           static_cast<size_t>(state.Size())));
}

TEST(VstProgramFile, LoadTakesStateAndNameIntoTheCurrentSlot)
{
    TempFolder folder;
    SineTestPlug source;
    // A distinctive gain and name that the target's own presets do not carry.
    source.GetParam(SineTestPlug::kGain)->Set(0.77);
    source.SetPresetName(0, "Mine");
    ASSERT_TRUE(VstProgramFile::Save(source, folder / "mine.fxp"));

    SineTestPlug target;
    // The target starts in slot 2 to show that a load keeps the current index instead of jumping
    // to the source's slot 0.
    ASSERT_TRUE(target.RecallPreset(2));
    ASSERT_TRUE(VstProgramFile::Load(target, folder / "mine.fxp"));
    EXPECT_EQ(target.GetParam(SineTestPlug::kGain)->Value(), 0.77);
    EXPECT_EQ(target.GetCurrentPresetIndex(), 2);
    EXPECT_EQ(target.GetPresetName(2), "Mine");
    IStateChunk stored;
    ASSERT_TRUE(target.GetPresetChunk(2, stored));
    // The load also stores the state into the slot, so the slot's chunk equals the live state.
    EXPECT_TRUE(stored == StateOf(target));
}

TEST(VstProgramFile, DamagedFilesChangeNothing)
{
    TempFolder folder;
    SineTestPlug source;
    source.GetParam(SineTestPlug::kGain)->Set(0.77);
    ASSERT_TRUE(VstProgramFile::Save(source, folder / "good.fxp"));
    const std::string good = ReadFile(folder / "good.fxp");

    // Each case spoils one thing. The first cases fail header checks in file order. The last two
    // damage only the chunk's tags, so the header passes and only the instrument's refusal can
    // reject them.
    const struct {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* reason;
    } cases[] = {
        {"empty", [](std::string& f) { f.clear(); }, "not a VST program file"},
        {"header only", [](std::string& f) { f.resize(59); }, "not a VST program file"},
        {"cut chunk", [](std::string& f) { f.pop_back(); }, "size does not match"},
        {"extra byte", [](std::string& f) { f.push_back('\0'); }, "size does not match"},
        {"magic", [](std::string& f) { f[0] = 'X'; }, "not a VST program file"},
        {"bank", [](std::string& f) { f.replace(8, 4, "FBCh"); }, "not a VST program file"},
        {"values", [](std::string& f) { f.replace(8, 4, "FxCk"); }, "parameter values"},
        {"version", [](std::string& f) { PutBigEndianAt(f, 12, 2); }, "format version"},
        {"other plug-in", [](std::string& f) { f.replace(16, 4, "Othr"); }, "another plug-in"},
        {"chunk size", [](std::string& f) { PutBigEndianAt(f, 56, BigEndianAt(f, 56) - 1); },
         "chunk size"},
        {"negative chunk size", [](std::string& f) { PutBigEndianAt(f, 56, -1); }, "chunk size"},
        {"program tag", [](std::string& f) { f[60] ^= 1; }, "cannot load"},
        {"state tag", [](std::string& f) { f[68] ^= 1; }, "cannot load"},
    };
    SineTestPlug target;
    // Slot 1 carries the long name, which is checked after every case to confirm the preset was
    // not renamed.
    ASSERT_TRUE(target.RecallPreset(1));
    const IStateChunk before = StateOf(target);
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the good file, so only one defect is present at a
        // time.
        std::string file = good;
        c.spoil(file);
        crt_testing::WriteFile(folder / "bad.fxp", file);
        const crt::FileResult result = VstProgramFile::Load(target, folder / "bad.fxp");
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos)
            << c.what << ": " << result.reason;
        EXPECT_TRUE(StateOf(target) == before) << c.what;
        EXPECT_EQ(target.GetPresetName(1), "Loud and very long preset name here") << c.what;
    }
    // A missing file and a folder both fail at the read, and a save into a missing folder fails at
    // the write.
    EXPECT_FALSE(VstProgramFile::Load(target, folder / "missing.fxp"));
    EXPECT_FALSE(VstProgramFile::Load(target, folder.path));
    EXPECT_FALSE(VstProgramFile::Save(target, folder / "no/such/folder.fxp"));
    EXPECT_TRUE(StateOf(target) == before);
}
