#pragma once
// The command-line options and the fixed orders in which the runner brings every subsystem up
// and takes it down again.

// What the command line switched on. ParseCommandLine resets the first group on every parse;
// the rest keep the values of an earlier parse (a restart keeps them).
struct SCommandLineSwitches {
    // Reset by every parse.
    bool debugMode = false;  // "-debug": the in-runner debug window and the debug overlay
    int debugOverlayFlags = 0;  // 2 shows the overlay
    bool noExternalCalls = false;  // "-ext": external DLL functions are not called
    bool useVM = true;  // cleared by "-oldexec": the tree interpreter runs the code
    bool noAudio = false;  // "-noaudio"
    bool inAWindow = false;  // "-inawindow": the game's full-screen option is forced off
    bool record = false;  // "-record"
    bool playback = false;  // "-playback"
    // Kept across parses.
    bool trace = false;  // "-trace": trace output of the virtual machine
    bool noErrorDialog = false;  // "-noerrors": run-time errors are not shown in the error dialog
    bool steamSandbox = false;  // "-steam": the external-call built-ins and constants are not registered
    bool softwareVertices = false;  // "-software": software vertex processing
    bool adapterWorkarounds = false;  // "-intel": clears drawn as a quad, a fresh vertex buffer per flush
    bool networkDebug = false;  // "-networkdebug"
    bool vanillaGraphics = false;  // "-vanillaGFX": no adapter work-around detection
    char* recordFile = nullptr;  // "-record" or "-playback" file (managed block), the later wins
    char* profileDumpFile = nullptr;  // "-profiledump" file (managed block) and count
    int profileDumpCount = 0;
};
extern SCommandLineSwitches Switches;

// Debug mode on or off; on, it also shows the debug overlay and hooks the physics assertions.
void Switches_SetDebugMode(bool on);

// Reads the options of a command line; every token also becomes a program parameter.
void ParseCommandLine(const char* text);
// Frees what the command line left (parameters, file names) when the process ends.
void CommandLine_Free();

// Start-up and shutdown, once per pass of the restart loop.
bool PreInitRunner();
void StartRunner();
bool LoadAndPrepareGame();
void StopGame();
void ShutdownRunner();
// Whether the last StartRunner got the game running.
bool Runner_Started();
