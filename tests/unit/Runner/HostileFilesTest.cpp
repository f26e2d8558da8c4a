// Game files that once broke the runner, kept under tests/data/Hostile: each is started as the
// process starts a game (first room, creation codes, create events, a frame) and shut down
// again. The sanitizers of the test build stop the test on any fault; a file may start or be
// refused, but the runner always comes back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Host/Window/HostWindow.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> HostileFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(ZORVEX_TEST_DATA) / "Hostile"))
        names.push_back(entry.path().filename().string());
    return names;
}

class HostileFile : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileFile, StartsOrIsRefusedAndShutsDown) {
    char pattern[] = "/tmp/zorvex-hostile-XXXXXX";
    fs::path root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    fs::path game = fs::path(ZORVEX_TEST_DATA) / "Hostile" / GetParam();
    ParseCommandLine(("-noerrors -game \"" + game.string() + "\"").c_str());
    ASSERT_TRUE(PreInitRunner());
    ::testing::internal::CaptureStdout();
    StartRunner();
    for (int frame = 0; frame < 2 && RunFlag == 1; ++frame) {
        IO_SnapshotPointerEvents();
        DoAFrame();
        PumpMessages();
    }
    EndGame();
    StopGame();
    ShutdownRunner();
    RunGlobals_Free();
    CommandLine_Free();
    HostWindow::StopVideo();
    ::testing::internal::GetCapturedStdout();
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(HostileFiles()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
