/*
 * Checks how the general header, the options chunk and the debug information turn into globals,
 * across format versions and both options layouts. Each game is built by the writer and loaded
 * through the fixture, while debug files go straight to LoadDebugInfo. Switches, the function
 * registry, the save folder name, the window colour and the environment are shared by the whole
 * process. Tests therefore set a known state before loading, and the fixtures undo the switches
 * they touch.
 */
#include <stdlib.h>

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Option/Option.h"
#include "Files/Runner/DebugInfo.h"
#include "Zorvex.h"
#include "Files/Runner/GameHeader.h"
#include "Win32/SaveFolders.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// Which optional header fields a format version is expected to carry; a false field means the
// loader has to supply its own value.
struct HeaderCase {
    uint8_t version;
    bool caption;
    // When false, the loaded flags are expected to have all 64 bits set.
    bool featureFlagsFromFile;
    bool steamId;
};

class HeaderVersion : public GameFileTest, public ::testing::WithParamInterface<HeaderCase> {
protected:
    // The pre-scan registers the built-ins into an empty registry, as in a new process.
    void SetUp() override { Function_FreeAll(); }
    void TearDown() override {
        // The registry depends on the Steam flag of the header just loaded, so it is emptied and
        // the switch cleared before another test builds its own.
        Function_FreeAll();
        Switches.steamSandbox = false;
        SetSaveFolderName(nullptr, false);
        GameFileTest::TearDown();
    }
};

TEST_P(HeaderVersion, ReadsTheFieldsOfItsVersionAndTheRoomOrderFromItsWord) {
    HeaderSpec spec;
    spec.version = GetParam().version;
    spec.windowWidth = 800;
    spec.windowHeight = 600;
    spec.windowFlags = kHeaderResizable | kHeaderSteam;
    spec.featureFlags = 0x4;
    spec.steamAppId = 4242;
    // Out of numeric order on purpose of the check: a sorted list or room indexes in place of the
    // file's words would not match.
    spec.roomOrder = {2, 0, 1};
    ASSERT_TRUE(Load(MakeGame(spec)));
    const SGameHeader& h = g_GameHeader;
    EXPECT_EQ(h.formatVersion, spec.version);
    EXPECT_STREQ(h.configName, "Default");
    EXPECT_STREQ(h.displayName, "Test Game");
    EXPECT_EQ(h.steam, spec.version >= 8);  // older headers have no window flags
    // The Steam flag sandboxes the game as "-steam" does: no external-call built-ins.
    int32_t index;
    EXPECT_EQ(Switches.steamSandbox, spec.version >= 8);
    EXPECT_EQ(Function_Find("external_call", &index), spec.version < 8);
    EXPECT_EQ(Function_Find("external_define8", &index), spec.version < 8);
    if (spec.version >= 8) {
        EXPECT_EQ(h.windowWidth, 800);
        EXPECT_EQ(h.windowFlags, kHeaderResizable | kHeaderSteam);
    }
    // The caption stays null, not empty, for versions without one.
    EXPECT_EQ(h.caption != nullptr, GetParam().caption);
    EXPECT_EQ(h.featureFlags, GetParam().featureFlagsFromFile ? 0x4 : ~uint64_t{0});
    EXPECT_EQ(h.steamAppId, GetParam().steamId ? 4242 : 0);
    ASSERT_EQ(h.roomOrderCount, 3);
    // The order is kept as little-endian words in the file's bytes, so entries are read with
    // ReadU32; byte offset 8 is the third entry, which is 1.
    EXPECT_EQ(ReadU32(h.roomOrder), 2u);
    EXPECT_EQ(ReadU32(h.roomOrder + 8), 1u);
}

// The versions stand on both sides of the changes: window flags between 7 and 8, the caption by
// 10, feature flags at 12 and the Steam id at 13. Version 14 checks that a later one keeps them
// all.
INSTANTIATE_TEST_SUITE_P(Versions, HeaderVersion,
                         ::testing::Values(HeaderCase{7, false, false, false}, HeaderCase{8, false, false, false},
                                           HeaderCase{10, true, false, false}, HeaderCase{11, true, false, false},
                                           HeaderCase{12, true, true, false}, HeaderCase{13, true, true, true},
                                           HeaderCase{14, true, true, true}),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

// The save folder takes the game's name, in the roaming data folder when the header asks.
TEST_F(GameFileTest, TheHeaderNamesTheSaveFolder) {
    struct Case {
        const char* gameName;
        uint32_t windowFlags;
        const char* folder;
    };
    std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_DATA_HOME", "/tmp/zorvex-local", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/zorvex-roaming", 1);
    // The games load one after another in the same process, so a folder name left over from the
    // previous game would show up as a mismatch. A header without a name falls back to the folder
    // "zorvex".
    for (Case c : {Case{"FirstGame", 0, "/tmp/zorvex-local/FirstGame/"},
                   Case{"SecondGame", 0, "/tmp/zorvex-local/SecondGame/"},
                   Case{"Roamer", kHeaderRoamingSaveArea, "/tmp/zorvex-roaming/Roamer/"},
                   Case{nullptr, 0, "/tmp/zorvex-local/zorvex/"}}) {
        HeaderSpec spec;
        spec.gameName = c.gameName;
        spec.windowFlags = c.windowFlags;
        ASSERT_TRUE(Load(MakeGame(spec)));
        EXPECT_STREQ(GetSaveDirectory(), c.folder);
        // TearDown runs only once, after the loop, so each game is released here before the next
        // load.
        FreeGameData();
    }
    // Drops the last name so that later tests do not inherit it.
    SetSaveFolderName(nullptr, false);
    for (auto [name, value] : {std::pair{"XDG_DATA_HOME", &oldData}, std::pair{"XDG_CONFIG_HOME", &oldConfig}}) {
        // A variable that had no value before the test is removed again, not left defined.
        if (value->empty()) unsetenv(name);
        else setenv(name, value->c_str(), 1);
    }
}

// Differs from MakeGame in taking the options; the version goes into the header, which also
// affects how the options are read.
std::vector<uint8_t> OptionsGame(const OptionsSpec& options, uint8_t version = 13) {
    GameFileWriter writer;
    HeaderSpec header;
    header.version = version;
    WriteGeneralHeader(writer, header);
    WriteOptions(writer, options);
    return writer.Finish();
}

// The parameter selects the options layout: true writes the new one, false the old one.
class Options : public GameFileTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        // The switch outlives the test and would keep full screen off in every later load.
        Switches.inAWindow = false;
        GameFileTest::TearDown();
    }
};

TEST_P(Options, BothLayoutsGiveTheSameOptionsAndConstants) {
    OptionsSpec spec;
    spec.newLayout = GetParam();
    spec.flags = kOptionFullScreen | kOptionAudioEngine | kOptionPauseWhenInactive | kOptionEveryErrorFatal;
    // Pairs of a value's number and its content: 5 is the window colour, 7 the resolution and 8
    // the frequency. Value 14 is written as 7 but expected back as 1, so it is reduced to on or
    // off.
    spec.values = {{5, 0x00FF00}, {7, 3}, {8, 2}, {14, 7}};
    // The first two constants also set the numeric version fields, here 2 and 5; the third has no
    // value and must stay null.
    spec.constants = {{"VersionMajor", "2"}, {"VersionMinor", "5"}, {"Empty", nullptr}};
    GR_Window_Set_Colour(0x123456);  // as an earlier game of the restart loop left it
    ASSERT_TRUE(Load(OptionsGame(spec)));
    EXPECT_EQ(GR_Window_Get_Colour(), 0x00FF00);
    const GameOptions& o = g_GameOptions;
    // The version 5 bit is masked out because the load may set it without it being in the spec.
    EXPECT_EQ(o.flags & ~kOptionVersion5, spec.flags);
    EXPECT_EQ(o.windowColour, 0x00FF00);
    EXPECT_EQ(o.resolution, 3);
    EXPECT_EQ(o.frequency, 2);
    EXPECT_EQ(o.value14, 1);
    ASSERT_EQ(o.constantCount, 3);
    EXPECT_STREQ(o.constantNames.Get(1), "VersionMinor");
    EXPECT_EQ(o.constantValues.Get(2), nullptr);
    EXPECT_EQ(o.versionMajor, 2);
    EXPECT_EQ(o.versionMinor, 5);
}

TEST_P(Options, InAWindowKeepsFullScreenOff) {
    OptionsSpec spec;
    spec.newLayout = GetParam();
    spec.flags = kOptionFullScreen;
    // Must be set before the load, which is where the full-screen flag is dropped.
    Switches.inAWindow = true;
    ASSERT_TRUE(Load(OptionsGame(spec)));
    EXPECT_FALSE(g_GameOptions.flags & kOptionFullScreen);
}

TEST_P(Options, FormatVersion4LeavesTheVersion5OptionUnchanged) {
    OptionsSpec spec;
    spec.newLayout = GetParam();
    spec.flags = kOptionVersion5;
    // Starting from a cleared bit shows that the format 4 load ignores the bit set in its file;
    // the format 13 load then takes it over.
    g_GameOptions.flags &= ~kOptionVersion5;
    ASSERT_TRUE(Load(OptionsGame(spec, 4)));
    EXPECT_FALSE(g_GameOptions.flags & kOptionVersion5);
    FreeGameData();
    ASSERT_TRUE(Load(OptionsGame(spec, 13)));
    EXPECT_TRUE(g_GameOptions.flags & kOptionVersion5);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Options, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "New" : "Old"; });

TEST_F(GameFileTest, UnknownOptionsLayoutVersionKeepsTheDefaults) {
    OptionsSpec spec;
    // Matches neither known layout: the load still succeeds, but the flags written in the file are
    // not applied.
    spec.layoutVersion = 3;
    spec.flags = kOptionAudioEngine;
    // Any colour other than the default white, so that the reset during the load can be seen.
    GR_Window_Set_Colour(0x123456);
    ASSERT_TRUE(Load(OptionsGame(spec)));
    EXPECT_EQ(g_GameOptions.flags & kOptionAudioEngine, 0u);
    EXPECT_TRUE(g_GameOptions.flags & kOptionShowCursor);
    EXPECT_EQ(g_GameOptions.windowColour, 0xFFFFFF);
    EXPECT_EQ(GR_Window_Get_Colour(), 0xFFFFFF);
    EXPECT_EQ(g_GameOptions.value4, 100);
}

// Copies the bytes into a block from the memory manager, as Load does for game files; the tests do
// not free it themselves.
uint8_t* DebugBlock(const std::vector<uint8_t>& bytes) { return GameFileTest::Block(bytes); }

TEST_F(GameFileTest, DebugInformationGivesLinesSourcesAndInstanceTexts) {
    GameFileWriter writer;
    // The three lists are the line tables, the sources and the instance texts, indexed by code.
    // Code 0 has four lines, code 1 has none, and the last list covers code 0 only.
    WriteDebugInfo(writer, {{{3, 10, 20, 30}, {}}, {"x = 1;", ""}, {"hp = 5;"}});
    std::vector<uint8_t> bytes = writer.Finish();
    ::testing::internal::CaptureStdout();
    LoadDebugInfo(DebugBlock(bytes), uint32_t(bytes.size()));
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Process Chunk: DBGI   "), std::string::npos);
    uint32_t count;
    const uint8_t* lines = DebugInfo_GetLines(0, &count);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(count, 4u);
    // Each line is a 4-byte word, so byte 12 is the fourth entry, 30.
    EXPECT_EQ(ReadU32(lines + 12), 30u);
    EXPECT_EQ(DebugInfo_GetLines(1, &count), nullptr);
    EXPECT_STREQ(DebugInfo_GetSource(0), "x = 1;");
    EXPECT_EQ(DebugInfo_GetSource(1), nullptr);
    EXPECT_STREQ(DebugInfo_GetInstanceText(0), "hp = 5;");
    EXPECT_EQ(DebugInfo_GetInstanceText(1), nullptr);  // a shorter table: later codes get no text
}

TEST_F(GameFileTest, DamagedDebugInformationIsDropped) {
    GameFileWriter writer;
    WriteDebugInfo(writer, {{{1, 2}}, {"a"}, {"b"}});
    std::vector<uint8_t> bytes = writer.Finish();
    // The container header, the chunk header and one leading word put this at byte 20.
    WriteU32(bytes.data() + 8 + 8 + 4, 0x7FFFFFF0);  // the first line table's offset
    ::testing::internal::CaptureStdout();
    LoadDebugInfo(DebugBlock(bytes), uint32_t(bytes.size()));
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Debug file damaged: chunk DBGI"), std::string::npos) << console;
    uint32_t count;
    // One bad offset discards everything, including the source text that was not damaged.
    EXPECT_EQ(DebugInfo_GetLines(0, &count), nullptr);
    EXPECT_EQ(DebugInfo_GetSource(0), nullptr);
}

}  // namespace
