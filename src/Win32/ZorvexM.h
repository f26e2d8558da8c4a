#pragma once
// The process entry: the command-line buffer and its tokens, the restart loop, the message
// pump, and the "@" file mover.
#include <cstdint>

constexpr int kCommandLineBufferSize = 8192;
constexpr int kCommandLineTokenSize = 4096;
constexpr int kMaxProgramParameters = 100;

// The command line ParseCommandLine reads: the process's own at start, the restart's after a
// player_run request (at most 8,191 characters and a NUL).
extern char CommandLineBuffer[kCommandLineBufferSize];

// The program parameters parameter_count and parameter_string read: every token read, in order
// (managed blocks; at most 100, later tokens are read but not kept).
struct SCommandLineArgs {
    int count;
    char* args[kMaxProgramParameters];
};
extern SCommandLineArgs CommandLineArgs;
void CommandLineArgs_Clear();

// 1 while the frame loop runs; cleared by WM_QUIT, by the frame ending the game, by the debugger.
extern uint8_t RunFlag;
// Set by PrepareRestart; the restart loop goes round again while it is set.
extern uint8_t RestartFlag;

// Writes the arguments into CommandLineBuffer as one command line: the program path first, each
// argument that is empty or holds a blank in double quotes.
void CommandLine_FromArgs(int argc, char** argv);
// Reads one token of text from position into the token buffer and appends a copy to the program
// parameters; returns the position of the character that ended it. Characters 1 to 32 separate
// tokens; a double quote toggles quoting and is not stored; a token is cut at 4,095 characters.
int NextCommandLineToken(int position, const char* text);
// The token the last NextCommandLineToken read.
const char* CommandLineToken();

// Rewrites CommandLineBuffer for a requested game and sets RestartFlag.
void PrepareRestart();

// Drains the window's message queue; every loop that waits or runs long calls it.
void PumpMessages();
// The start-up's loading of a game lies between these two. While it lasts, CloseRequested pumps
// the window messages and tells whether a close request (the window's close button, SIGTERM or
// SIGINT) has come since it began: loading stops there. Outside it, it is always false.
void Loading_Begin();
void Loading_End();
bool CloseRequested();
// Posts WM_QUIT to the main window: the frame loop ends at the next pump.
void PostQuit();

// Moves every plain file of the current folder whose name holds "@" into the folders the name
// spells, each "@" becoming a folder separator.
void MoveAtFiles();
// Returns whether the file was moved.
bool MoveAtFile(const char* name);

// The runner from its first instruction to its last; returns the process exit status.
int ZorvexMain(int argc, char** argv);
