#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Base/Timing.h"
#include "GameWriter/ChunkLayouts.h"
#include "Platform/MemoryManager.h"
#include "Win32/PlayerRun.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the game: the pump of the frame's wait asks for another game during the first
// pass (as player_run does) and closes the window during the second. Pumps count while the
// frame loop runs. The clock moves only while the runner waits, so every frame waits and pumps
// however slow the machine is.
int g_stage, g_pumps;
std::string g_nextGame;
int64_t g_clock;

int64_t ScriptedNow() { return g_clock; }
void ScriptedSleep(int64_t us) { g_clock += us; }

void ScriptedPump() {
    g_clock += 1000;
    PumpMessages();
    if (RunFlag != 1 || ++g_pumps < 30) return;
    if (g_stage == 0) PlayerRun_Request(g_nextGame.c_str(), nullptr);
    // The quit ends the frame loop with this frame.
    PostQuit();
    PumpMessages();
    g_stage += 1;
    g_pumps = 0;
}

int Count(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int count = 0;
    for (std::string l; std::getline(in, l);) count += l == line;
    return count;
}

TEST(Restart, APlayerRunRequestRunsEveryPhaseAgainAndLeavesNothingBehind) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    char pattern[] = "/tmp/zorvex-restart-XXXXXX";
    fs::path folder = mkdtemp(pattern);
    fs::path first = folder / "first.win", second = folder / "second game.win";
    for (const fs::path& game : {first, second}) {
        GameFileWriter writer;
        HeaderSpec header;
        header.roomOrder = {0};
        WriteGeneralHeader(writer, header);
        WriteOptions(writer, OptionsSpec{});
        WriteRooms(writer, {RoomSpec{}}, true);
        std::vector<uint8_t> bytes = writer.Finish();
        std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    g_nextGame = second.string();
    fs::path previous = fs::current_path();
    fs::current_path(folder);

    TimingHost host = Timing_DefaultHost();
    host.now = ScriptedNow;
    host.sleepUs = ScriptedSleep;
    host.pumpMessages = ScriptedPump;
    TimingHost saved = Timing_SetHost(host);
    uint32_t blocks = MemoryManager::BlockCount();
    std::string firstPath = first.string();
    const char* argv[] = {"zorvex", "-game", firstPath.c_str()};

    ::testing::internal::CaptureStdout();
    int status = ZorvexMain(3, const_cast<char**>(argv));
    std::string output = ::testing::internal::GetCapturedStdout();

    Timing_SetHost(saved);
    fs::current_path(previous);
    fs::remove_all(folder);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_stage, 2);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "every pass frees what it made";
    EXPECT_EQ(Count(output, "RunnerLoadGame: " + firstPath), 1) << output;
    EXPECT_EQ(Count(output, "RunnerLoadGame: " + second.string()), 1) << output;
    for (const char* phase : {"Get Resolution", "Create Window", "Init Graphics", "IO Init",
                              "VM Init", "Do The Work", "Run_Start"})
        EXPECT_EQ(Count(output, phase), 2) << phase;
    EXPECT_EQ(Switches.useVM, true);
}

}  // namespace
