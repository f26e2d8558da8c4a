/*
 * Checks that the program and debug consoles print to standard output and also append to the log
 * files named by two global paths. Each fixture test works in its own temporary folder, sets the
 * paths it needs and captures standard output around the calls. The message box test stands apart
 * and runs in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/Base/VCL.h"

namespace {

namespace fs = std::filesystem;

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/zorvex-console-XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // The paths are globals that outlive the test; left set, they would point later output
        // into a removed folder.
        OutputLogFile.clear();
        DebugOutputLogFile.clear();
        fs::remove_all(m_dir);
    }
    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as empty text.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_dir;
};

TEST_F(Console, EachConsoleAppendsToItsOwnLogFile) {
    OutputLogFile = m_dir / "program.log";
    DebugOutputLogFile = m_dir / "debug.log";
    // The temporary stream closes at the end of the statement, so this line is on disk before the
    // console appends.
    std::ofstream(OutputLogFile) << "earlier run\n";

    ::testing::internal::CaptureStdout();
    ProgramConsole->Output("score %d\n", 42);
    DebugConsole->Output("Get Resolution\n");
    // Nothing is added between calls, so two pieces form one line.
    ProgramConsole->Output("%s", "piece ");
    ProgramConsole->Output("%s\n", "joined");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "score 42\nGet Resolution\npiece joined\n");

    EXPECT_EQ(Read(OutputLogFile), "earlier run\nscore 42\npiece joined\n");
    EXPECT_EQ(Read(DebugOutputLogFile), "Get Resolution\n");
}

TEST_F(Console, PercentSignsInValuesArriveUnchanged) {
    OutputLogFile = m_dir / "program.log";
    ::testing::internal::CaptureStdout();
    // Formatting the finished text a second time would interpret these signs, and %n would even
    // write to memory.
    ProgramConsole->Output("saved %s\n", "100%s_%d%n.txt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "saved 100%s_%d%n.txt\n");
    EXPECT_EQ(Read(OutputLogFile), "saved 100%s_%d%n.txt\n");
}

TEST_F(Console, LongTextsAreNotCut) {
    OutputLogFile = m_dir / "program.log";
    std::string longText(10000, 'z');
    ::testing::internal::CaptureStdout();
    ProgramConsole->Output("%s\n", longText.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), longText + "\n");
    EXPECT_EQ(Read(OutputLogFile), longText + "\n");
}

TEST_F(Console, UnopenableLogFileStillReachesStdout) {
    // The parent folder does not exist, so opening the file fails.
    OutputLogFile = m_dir / "missing" / "program.log";
    ::testing::internal::CaptureStdout();
    ProgramConsole->Output("still here\n");
    // A null format prints nothing.
    ProgramConsole->Output(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "still here\n");
    EXPECT_FALSE(fs::exists(OutputLogFile));
}

TEST(ConsoleDeathTest, MessageBoxWithoutAWindowGoesToStandardError) {
    // Exit code 3 shows that the call returned instead of waiting or ending the process itself.
    EXPECT_EXIT(
        {
            ShowMessageBox("Unable to find game!!");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "Unable to find game!!");
}

}  // namespace
