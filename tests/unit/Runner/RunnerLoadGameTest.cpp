/*
 * Runs the start-up loader on a real folder in /tmp and checks what it takes from options.ini, the
 * debug file and the game file. Only the path of data.win is handed over; the other two are found
 * beside it. The test scans the loaded image itself afterwards, and only then checks the header.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Files/Option/OptionsIni.h"
#include "Zorvex.h"
#include "Files/Runner/DebugInfo.h"
#include "Files/Runner/GameHeader.h"
#include "Win32/SaveFolders.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

namespace fs = std::filesystem;

class RunnerLoadGameTest : public GameFileTest {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/zorvex-game-XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // The loaded game is released first, while its path and folder still exist.
        GameFileTest::TearDown();
        SetGamePath(nullptr);
        // Clears the debug and trace switches that options.ini turned on.
        Switches = {};
        fs::remove_all(m_dir);
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the loader opens the file.
        std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             std::streamsize(bytes.size()));
    }
    fs::path m_dir;
};

TEST_F(RunnerLoadGameTest, ReadsOptionsIniDebugFileAndGameFile) {
    std::vector<uint8_t> game = MakeGame();
    Write("data.win", game);
    // The last number of debugIP, 6510, is the port that overrides NewDebugger=0.
    std::ofstream(m_dir / "options.ini") << "[DEFAULT]\nOrientPortrait=0\nDebug=1\nTrace=2\nNewDebugger=0\ndebugIP=10.0.0.5:7000:6510\n";
    GameFileWriter debug;
    WriteDebugInfo(debug, {{{1}}, {"src"}, {}});
    Write("data.vndebug", debug.Finish());
    SetGamePath((m_dir / "data.win").c_str());

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(RunnerLoadGame());
    // Kept in a variable so that the capture ends before an assertion can leave the test.
    bool scanned = ScanGameData(g_GameFile.image.Base(), g_GameFile.image.Size());
    std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(scanned) << console;
    std::string path = (m_dir / "data.win").string();
    EXPECT_NE(console.find("Checking if INIFile " + (m_dir / "options.ini").string() + " Exists\n"), std::string::npos)
        << console;
    EXPECT_NE(console.find("debugIP=10.0.0.5:7000 Port=6510\n"), std::string::npos);
    EXPECT_NE(console.find("Loaded File " + path + "(" + std::to_string(game.size()) + ")\nIFF wad found\n"),
              std::string::npos);
    // The figure is the file size plus a fixed 128.
    EXPECT_EQ(g_GameFile.memoryFigure, game.size() + 128);
    EXPECT_FALSE(OptionsIni.orientPortrait);
    // Not named in options.ini, so switching portrait off must leave it on.
    EXPECT_TRUE(OptionsIni.orientLandscape);
    EXPECT_TRUE(NewDebugger);  // a port turns the link on after the key
    EXPECT_TRUE(Switches.debugMode);
    EXPECT_EQ(Switches.debugOverlayFlags, 2);
    EXPECT_TRUE(Switches.trace);
    EXPECT_STREQ(DebugInfo_GetSource(0), "src");
    EXPECT_STREQ(g_GameHeader.gameName, "TestGame");
}

// The loader returns to the start-up, which stops there; the process is not ended from inside.
TEST_F(RunnerLoadGameTest, MissingGameFileFailsTheLoad) {
    SetGamePath((m_dir / "absent.win").c_str());
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(RunnerLoadGame());
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("FAILED to load File "), std::string::npos) << console;
}

}  // namespace
