#include "FuzzRunner.h"

#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>

#include "Files/Base/Timing.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Variable/Variable_Global.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

namespace {

std::filesystem::path g_root;
std::string g_game;
timer_t g_watchdog;

// Game code may loop for ever, as a game may; a run of the fuzzer may not. The watchdog stops
// the running code as a fatal error does, at its next branch.
constexpr int kRunSeconds = 1;
void StopRunningCode(int) { Code_RunStopped = true; }
void ArmWatchdog(int seconds) {
    itimerspec spec{};
    spec.it_value.tv_sec = seconds;
    timer_settime(g_watchdog, 0, &spec, nullptr);
}

// A fatal error of the game ends the process in a real run; here the next input starts afresh.
void ClearErrors() { Code_ErrorFlag = Code_ErrorsOff = Code_RunStopped = Code_QuietErrors = false; }

// "-ext": the libraries a game file names are loaded but their functions never called, since a
// made-up name could reach any function of the system's libraries with arguments of any shape.
void Begin() {
    ClearErrors();
    ParseCommandLine(("-noerrors -ext -game \"" + g_game + "\"").c_str());
    PreInitRunner();
}

void End() {
    ShutdownRunner();
    // The restart loop drops what the ended run left in the message queue.
    HostWindow::Message message;
    while (HostWindow::PeekMessage(&message)) {}
    RunGlobals_Free();
    // Containers and buffers outlive a restart; the process end frees them, and so does each input.
    DS_FreeAll();
    BufferAsync_Reset();
    Buffer_FreeAll();
    CommandLine_Free();
    ClearErrors();
}

// The frame waits pass on a clock of the fuzzer's own, which moves only while the runner waits:
// a run spends its time on the game, not asleep.
int64_t g_clock;
int64_t FuzzClock() { return g_clock; }
void FuzzSleep(int64_t us) { g_clock += us; }
void FuzzPump() {
    g_clock += 1000;
    PumpMessages();
}

}  // namespace

// Nobody answers a message box in a fuzz run, and asking the desktop for one starts a process
// each time: the runner's own fallback, a line on stderr, takes its place.
extern "C" int SDL_ShowSimpleMessageBox(uint32_t, const char*, const char*, void*) { return -1; }

void FuzzRunner_Init() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    char pattern[] = "/tmp/zorvex-fuzz-XXXXXX";
    g_root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
    setenv("TMPDIR", g_root.c_str(), 1);
    g_game = (g_root / "data.win").string();
    struct sigaction action {};
    action.sa_handler = StopRunningCode;
    sigaction(SIGUSR2, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGUSR2;
    timer_create(CLOCK_MONOTONIC, &event, &g_watchdog);
    // The runner's traces would drown the fuzzer's own output.
    std::freopen("/dev/null", "w", stdout);
    TimingHost host = Timing_DefaultHost();
    host.now = FuzzClock;
    host.sleepUs = FuzzSleep;
    host.pumpMessages = FuzzPump;
    Timing_SetHost(host);
}

const std::string& FuzzRunner_WriteGame(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(g_game.c_str(), "wb");
    if (file) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return g_game;
}

void FuzzRunner_Load() {
    Begin();
    if (RunnerLoadGame() && ScanGameData(g_GameFile.image.Base(), g_GameFile.image.Size()) && LoadGameData()) {
        Variable_InitGlobals();
        PrepareGame();
    }
    End();
}

void FuzzRunner_Start(int frames, void (*started)()) {
    Begin();
    ArmWatchdog(kRunSeconds);
    StartRunner();
    if (started && RunFlag == 1) started();
    for (int i = 0; i < frames && RunFlag == 1; ++i) {
        IO_SnapshotPointerEvents();
        DoAFrame();
        PumpMessages();
    }
    ArmWatchdog(0);
    EndGame();
    StopGame();
    End();
}
