/*
 * ZorvexMain folds the process arguments into CommandLineBuffer and then runs one game per turn of
 * its loop: find and parse the game path, start up, run frames and pump messages while RunFlag is
 * 1, shut down. A player_run request reaches the next turn through that same buffer, which
 * PrepareRestart rewrites before it sets RestartFlag. DS_FreeAll and Buffer_FreeAll run once,
 * after the loop.
 */
#include "Win32/ZorvexM.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"
#include "Win32/MainWindow.h"
#include "Win32/PlayerRun.h"
#include "Win32/SaveFolders.h"
#include "Zorvex.h"

char CommandLineBuffer[kCommandLineBufferSize];
uint8_t RestartFlag;

namespace {

char g_token[kCommandLineTokenSize];

// Appends text to the command-line buffer, keeping at most 8,191 characters.
void AppendToCommandLine(size_t& length, const char* text) {
    // length never passes 8,191, so this cannot wrap below zero; a full buffer gives room 0 and
    // further text is dropped.
    size_t room = kCommandLineBufferSize - 1 - length;
    size_t count = std::min(room, std::strlen(text));
    std::memcpy(CommandLineBuffer + length, text, count);
    length += count;
    CommandLineBuffer[length] = 0;
}

bool NeedsQuotes(const char* text) {
    if (!*text) return true;
    for (; *text; ++text)
        if (IsBlank(*text)) return true;
    return false;
}

void DefaultGamePath() {
    std::string path = GetProgramPath();
    // Cutting after the last slash keeps the slash: /opt/game/run becomes /opt/game/ and then
    // /opt/game/data.win. The path is set only if that file opens; otherwise the current game path
    // stays.
    path.erase(path.find_last_of('/') + 1);
    path += "data.win";
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        SetGamePath(path.c_str());
    }
}

void MakeGamePathAbsolute() {
    const char* path = GetGamePath();
    if (!path || !*path) return;
    // Passing an error code makes a failure leave the path as it was instead of throwing.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (!error) SetGamePath(absolute.lexically_normal().c_str());
}

// What is left in the queue when a run has shut down (its window's last messages, the quit it
// posted) belongs to that run; the next run's loading would take the quit for a close request.
void DropMessages() {
    HostWindow::Message message;
    while (HostWindow::PeekMessage(&message)) {}
}


}  // namespace

void CommandLine_FromArgs(int argc, char** argv) {
    size_t length = 0;
    CommandLineBuffer[0] = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) AppendToCommandLine(length, " ");
        bool quote = NeedsQuotes(argv[i]);
        if (quote) AppendToCommandLine(length, "\"");
        AppendToCommandLine(length, argv[i]);
        if (quote) AppendToCommandLine(length, "\"");
    }
}

// Quotes work anywhere in a token: "a b"c d yields a bc and stops at the blank before d. When only
// blanks are left, the token is empty and no parameter is added.
int NextCommandLineToken(int position, const char* text) {
    g_token[0] = 0;
    if (!text || !text[position]) return position;
    while (IsBlank(text[position])) ++position;
    if (!text[position]) return position;
    bool quoted = false;
    int length = 0;
    for (char c; (c = text[position]) != 0; ++position) {
        if (c == '"') {
            quoted = !quoted;
        } else if (IsBlank(c) && !quoted) {
            break;
        } else if (length < kCommandLineTokenSize - 1) {
            g_token[length++] = c;
        }
    }
    g_token[length] = 0;
    if (CommandLineArgs.count < kMaxProgramParameters)
        CommandLineArgs.args[CommandLineArgs.count++] = String_Duplicate(g_token);
    return position;
}

const char* CommandLineToken() { return g_token; }


void PrepareRestart() {
    const char* game = PlayerRun_Game();
    const char* returnGame = PlayerRun_ReturnGame();
    if (!game) return;
    // The paths are quoted so that paths with blanks come back as one token.
    if (returnGame) {
        std::snprintf(CommandLineBuffer, sizeof CommandLineBuffer, "-game \"%s\" -exit \"%s\"",
                      game, returnGame);
        std::printf("%s\n", CommandLineBuffer);
        std::fflush(stdout);
    } else {
        std::snprintf(CommandLineBuffer, sizeof CommandLineBuffer, "-game \"%s\"", game);
    }
    RestartFlag = 1;
    // game and returnGame point into the blocks freed here, so the clear must come after the
    // formatting. It also keeps the same request from causing another restart.
    PlayerRun_Clear();
}

int ZorvexMain(int argc, char** argv) {
    CommandLine_FromArgs(argc, argv);
    MoveAtFiles();
    do {
        // Cleared on every turn, so that only a new request brings about another one.
        RestartFlag = 0;
        DefaultGamePath();
        ParseCommandLine(CommandLineBuffer);
        MakeGamePathAbsolute();
        // A failed start leaves the loop at once and skips the shutdown steps, but the frees after
        // the loop still run.
        if (!PreInitRunner()) break;
        StartRunner();
        while (RunFlag == 1) {
            IO_SnapshotPointerEvents();
            DoAFrame();
            PumpMessages();
        }
        EndGame();
        StopGame();
        PostQuit();
        ShutdownRunner();
        DropMessages();
        PrepareRestart();
        RunGlobals_Free();
    } while (RestartFlag);
    DS_FreeAll();
    BufferAsync_Reset();
    Buffer_FreeAll();
    // A fatal run-time error ended the game: the process says so.
    int status = Runner_Started() && !Code_RunStopped ? 0 : 1;
    CommandLine_Free();
    HostWindow::StopVideo();
    return status;
}
