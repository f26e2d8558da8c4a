/*
 * Turns a command line into the global Switches and drives the runner through one pass of
 * start-up, play and shutdown. ParseCommandLine comes first, since the later phases read what it
 * set. PreInitRunner then installs the report hooks and readies the subsystems that need no game
 * file, and StartRunner loads the game, opens the window and graphics, and ends in
 * LoadAndPrepareGame. The outcome is held in g_started, which Runner_Started reports.
 * ShutdownRunner takes the pass down but leaves the switches and file names alone, so a restart
 * can use them again until CommandLine_Free.
 */
#include "Zorvex.h"

#include <cstdlib>
#include <cstring>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Base/EmbeddedImage.h"
#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Buffer/VertexBuffer.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Fold.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Debug/Dialog_Async.h"
#include "Files/Debug/Profiler.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Model.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"
#include "Files/IO/Http_Client.h"
#include "Files/IO/IO_Input.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Path/Path_Main.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Run/Run_Score.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Runner/Runner.h"
#include "Files/Runner/Runner_Textures.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Steam/steam_init.h"
#include "Files/Support/Support_CRC32.h"
#include "Files/Support/Win32/Support_TempDirectoryM.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"
#include "Win32/MainWindow.h"
#include "Win32/SaveFolders.h"
#include "Win32/ZorvexM.h"

namespace {

// Written by StartRunner alone. It is false before the first start, while a start is under way and
// after a failed one.
bool g_started;

// Replaces a managed block that *block owns. The old block is freed before the copy is made, so
// text must not point into it.
void ReplaceText(char** block, const char* text) {
    MemoryManager::Free(*block);
    *block = String_Duplicate(text);
}

// Acts on one option; its arguments are the tokens after it (the empty text at the end of the
// line). Returns the position after what it read.
int ParseOption(const char* option, int position, const char* text) {
    // Names are compared exactly, case included, so "-vanillagfx" is not "-vanillaGFX". A token
    // that matches nothing falls through with the position unchanged and is skipped.
    SCommandLineSwitches& s = Switches;
    if (std::strcmp(option, "-debug") == 0) {
        // Counts only while no game path is set, so the order matters: "-debug -game a" turns
        // debug mode on, while "-game a -debug" does not.
        if (!GetGamePath()) Switches_SetDebugMode(true);
    } else if (std::strcmp(option, "-trace") == 0) {
        s.trace = true;
    } else if (std::strcmp(option, "-ext") == 0) {
        s.noExternalCalls = true;
    } else if (std::strcmp(option, "-noerrors") == 0) {
        s.noErrorDialog = true;
    } else if (std::strcmp(option, "-oldexec") == 0) {
        s.useVM = false;
    } else if (std::strcmp(option, "-noaudio") == 0) {
        s.noAudio = true;
    } else if (std::strcmp(option, "-inawindow") == 0) {
        s.inAWindow = true;
    } else if (std::strcmp(option, "-game") == 0) {
        position = NextCommandLineToken(position, text);
        SetGamePath(CommandLineToken());
    } else if (std::strcmp(option, "-exit") == 0 || std::strcmp(option, "-dir") == 0) {
        // The argument is read and dropped. Without this step the main loop would take it for an
        // option of its own.
        position = NextCommandLineToken(position, text);
    } else if (std::strcmp(option, "-record") == 0) {
        position = NextCommandLineToken(position, text);
        s.record = true;
        // "-record" and "-playback" share this one file name but set separate flags: "-record a
        // -playback b" leaves both flags on and the name "b".
        ReplaceText(&s.recordFile, CommandLineToken());
    } else if (std::strcmp(option, "-steam") == 0) {
        s.steamSandbox = true;
    } else if (std::strcmp(option, "-software") == 0) {
        s.softwareVertices = true;
    } else if (std::strcmp(option, "-intel") == 0) {
        s.adapterWorkarounds = true;
    } else if (std::strcmp(option, "-audiodebug") == 0) {
        // Accepted; it has no effect.
    } else if (std::strcmp(option, "-networkdebug") == 0) {
        s.networkDebug = true;
    } else if (std::strcmp(option, "-vanillaGFX") == 0) {
        s.vanillaGraphics = true;
    } else if (std::strcmp(option, "-playback") == 0) {
        position = NextCommandLineToken(position, text);
        s.playback = true;
        ReplaceText(&s.recordFile, CommandLineToken());
    } else if (std::strcmp(option, "-output") == 0) {
        position = NextCommandLineToken(position, text);
        OutputLogFile = CommandLineToken();
    } else if (std::strcmp(option, "-debugoutput") == 0) {
        position = NextCommandLineToken(position, text);
        DebugOutputLogFile = CommandLineToken();
    } else if (std::strcmp(option, "-profiledump") == 0) {
        position = NextCommandLineToken(position, text);
        ReplaceText(&s.profileDumpFile, CommandLineToken());
        // Takes two arguments: "-profiledump out.txt 5" stores the name "out.txt" and the count 5.
        // A count that is missing or not a number becomes 0, as atoi gives.
        position = NextCommandLineToken(position, text);
        s.profileDumpCount = std::atoi(CommandLineToken());
    }
    return position;
}

void StartDebugServer() {
    // Without debug mode NewDebugger is switched on here and the server is started. In debug mode
    // the server is started only if NewDebugger was already on. Nothing here clears the flag
    // again, so it carries over to a later pass.
    if (GameHeader_DebuggerOff()) return;
    if (!Switches.debugMode)
        NewDebugger = true;
    else if (!NewDebugger)
        return;
    // A server left from an earlier pass is kept, and no second socket is opened.
    if (DebugServer_Exists()) return;
    ProgramConsole->Output("Start debug server\n");
    // The socket, the link and the power-saving change follow only once the server listens. A
    // failure is logged and the server closed, but start-up goes on, because nothing is returned
    // to LoadGame.
    if (DebugServer_Listen()) {
        DebuggerCreateIPSocket();
        DebuggerLink_SetActive(true);
        Platform_PowerSaveEnable(false);
    } else {
        ProgramConsole->Output("Failed to create debug server\n");
        DebugServer_Close();
    }
}

}  // namespace

// Resets its group of switches even when text is null, but in that case the program parameters of
// the previous parse stay.
void ParseCommandLine(const char* text) {
    SCommandLineSwitches& s = Switches;
    s.debugMode = false;
    s.debugOverlayFlags = 0;
    s.noExternalCalls = false;
    s.useVM = true;
    s.noAudio = false;
    s.inAWindow = false;
    s.record = false;
    s.playback = false;
    if (!text) return;
    CommandLineArgs_Clear();
    int position = 0;
    while (text[position]) {
        // ParseOption may move the position further. For "-record a.rec -noaudio" this reads
        // "-record", ParseOption takes "a.rec" and returns the position behind it, and the next
        // round reads "-noaudio".
        position = NextCommandLineToken(position, text);
        position = ParseOption(CommandLineToken(), position, text);
    }
}

// Kept out of ShutdownRunner because the file names must outlive a restart. The flags and the
// count are not touched.
void CommandLine_Free() {
    CommandLineArgs_Clear();
    ReplaceText(&Switches.recordFile, nullptr);
    ReplaceText(&Switches.profileDumpFile, nullptr);
}

bool PreInitRunner() {
    // How the lower layers reach the window and the player: the fatal memory box, full screen
    // left first whenever a message box opens, and the device's fatal failures as script errors.
    MemoryManager::SetOutOfMemoryReport([] { HostWindow::ShowMessageBox("Out of Memory!", "Fatal Memory Error"); });
    ShowMessageBox_SetBeforeShow(GraphicsAPI_LeaveFullscreenForDialog);
    Console_SetLineHook(DebugForm_AppendMessage);
    GraphicsAPI_SetFatalReport([](const char* message) { Code_ReportError(message, true); });
    EmbeddedImage_SetTable();
    Timing_Init();
    IO_ClearPointerEvents();
    CRC32_Init();
    TempDirectory_Create();
    GR_Draw_Init();
    Constant_RegisterBuiltins();
    GR_View_Clear_All_Mappings();
    Particle_Init();
    RunGlobals_Init();
    Sound_StartUp();
    Variable_BuiltIn_Init();
    Path_Init();
    HighScore_Init();
    ActiveLists_Reset();
    PumpMessages();
    // No step above hands back a failure, so the result is true on every call.
    return true;
}

namespace {

// The start-up phases from reading the game file to the first room; false where one fails.
bool LoadGame() {
    // Fills g_GameFile.image, which the scan below walks. The window size is taken from the header
    // only after that scan.
    if (!RunnerLoadGame()) return false;
    DebugConsole->Output("Get Resolution\n");
    if (!ScanGameData(g_GameFile.image.Base(), g_GameFile.image.Size())) return false;
    TXTR_StartDecoding();
    DebugConsole->Output("Create Window\n");
    SHeaderWindow header = GameHeader_Window();
    // A failed window is only logged; InitGraphics decides whether start-up goes on.
    if (!CreateMainWindow(header.width, header.height))
        DebugConsole->Output("The game window could not be created\n");
    DebugConsole->Output("Init Graphics\n");
    if (!InitGraphics()) return false;
    DebugConsole->Output("IO Init\n");
    IO_Init();
    DebugConsole->Output("Process Messages\n");
    PumpMessages();
    DebugConsole->Output("Start Frame\n");
    GR_D3D_Start_Frame();
    DebugConsole->Output("Part Create Textures\n");
    Particle_CreateTextures();
    DebugConsole->Output("Debug Init Remote Interface\n");
    Debug_InitRemoteInterface();
    DebugConsole->Output("VM Init\n");
    // The switches are copied before any game code is loaded. Changing Switches.trace or
    // Switches.noErrorDialog later has no effect on these copies until the next start.
    VM_Trace = Switches.trace;
    Code_ShowErrors = !Switches.noErrorDialog;
    VM_Init();
    StartDebugServer();
    DebugConsole->Output("Create Score Form\n");
    Run_StartupHook();
    DebugConsole->Output("Create Load Form\n");
    DebugConsole->Output("Create Error Form\n");
    ErrorDialog_Init();
    DebugConsole->Output("Do The Work\n");
    return LoadAndPrepareGame();
}

}  // namespace

// Loading_End runs after a failed load too, so each Loading_Begin has its match. Callers learn the
// outcome from Runner_Started.
void StartRunner() {
    g_started = false;
    Loading_Begin();
    g_started = LoadGame();
    Loading_End();
}

bool Runner_Started() { return g_started; }

bool LoadAndPrepareGame() {
    // The fixed seed gives std::rand the same sequence on every start.
    std::srand(2101988);
    if (!LoadGameData()) {
        DebugConsole->Output("Failed to load the game\n");
        return false;
    }
    Variable_InitGlobals();
    DebugConsole->Output("PrepareGame()\n");
    if (!PrepareGame()) return false;
    // A close request that arrived during loading counts as a failed start: the main loop is not
    // begun and Runner_Started stays false.
    if (CloseRequested()) return false;
    DebugConsole->Output("Run_Start\n");
    MainLoop_Begin();
    return true;
}

// Ends input and sound and writes the profile while the profiler's data still exists; Sound_Free
// and Profiler_Free follow in ShutdownRunner.
void StopGame() {
    IO_Shutdown();
    Sound_Quit();
    Profiler_DumpIfEnabled();
}

// Must also work after a partial start: the seed writer in BytecodeTarget calls it after
// PreInitRunner and the loading of the game data, with no window created and no VM_Init.
void ShutdownRunner() {
    // Run from left to right, so the position in the table is the order of release. HighScore_Save
    // has to stay ahead of HighScore_Free, or there would be no scores left to write. The entries
    // return nothing, so none can stop those after it.
    static constexpr void (*kFinalisers[])() = {
        Dialog_FreeAll,     DebugForm_Free,      Http_AbortAll,       Platform_Shutdown,   Network_Shutdown,        Steam_Shutdown,          HighScore_Save,
        HighScore_Free,     GameLoad_Free,
        Constant_Free,      Function_FreeAll,    Arguments_Free,          Code_Phase4_Free,
        Code_Variable_Free, MotionGrid_FreeAll,  Room_FreeAll,            Instance_FreeAll,
        PersistentInstances_Free, Physics_FreeAll, ObjectLists_Free, Object_FreeAll,       Object_Shutdown,
        Particle_Shutdown,  Sprite_Shutdown,     Sprite_Free,             TempDirectory_Remove,
        VertexBuffer_FreeAll, VertexFormat_FreeAll, Model_FreeAll,      GraphicsAPI_Finish, Background_Free,        GR_Texture_Free_All,
        Script_Shutdown,    Variable_Free,       Font_Free,               GR_Text_Free_Default_Font,
        Library_FreeInitCode, Ini_CloseAtExit,  File_CloseAll,     TimeLine_Free,           FreeGameData,
        Sound_Free,         Profiler_Free,       GR_D3D_Shutdown,
    };
    for (auto* finaliser : kFinalisers) finaliser();
    // The window goes only after GraphicsAPI_Finish and GR_D3D_Shutdown have run from the table,
    // and the virtual machine goes last.
    DestroyMainWindow();
    VM_Free();
}
