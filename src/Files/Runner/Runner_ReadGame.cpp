/*
 * Settles which game file to run, asking the player when no path was given, and reads it whole
 * into g_GameFile.image. The path comes first because all else follows from it: its folder becomes
 * the working folder, and options.ini and the ".vndebug" file are looked for next to it. Either
 * side file may be absent without ending the load; a game file that cannot be read ends it with a
 * message.
 */
#include <cstring>
#include <string>

#include "Files/Base/IniFile.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/Dialog.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/LoadSave.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Runner/DebugInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Win32/SaveFolders.h"

namespace {

// path with everything from its last separator on replaced by "/options.ini" ('/' wins over any
// backslash); unchanged when it has neither.
std::string OptionsIniPath(const std::string& path) {
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(0, cut) + "/options.ini";
}

// path with everything from its last '.' on replaced by ".vndebug"; empty when it has no '.'.
std::string DebugFilePath(const std::string& path) {
    // "games/demo.win" gives "games/demo.vndebug".
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot) + ".vndebug";
}

void* ReadWhole(const char* path, bool throughSaveArea, int* size) {
    return throughSaveArea ? LoadSave_ReadSaveFile(path, size) : LoadSave_ReadBundleFile(path, size);
}

}  // namespace

bool AskForGameFile(std::string* path) {
    return Dialog_FileName(false, "All Files (*.*)|*.*", "", "", "", path);
}

bool RunnerLoadGame() {
    GameFile& file = g_GameFile;
    const char* given = GetGamePath();
    DebugConsole->Output("RunnerLoadGame: %s\n", given ? given : "");
    std::string chosen;
    // A null path and an empty one both count as not given.
    if (!given || !*given) {
        if (!AskForGameFile(&chosen)) {
            DebugConsole->Output("No game file given\n");
            ShowMessageBox("Unable to find game!!");
            return false;
        }
        SetGamePath(chosen.c_str());
        // Read again because given still holds the null or empty path from before the dialog.
        given = GetGamePath();
    }
    // The game's folder is the working folder that reads are resolved against.
    LoadSave_SetWorkingDirectory(GetGameDirectory());
    std::string resolved;
    // The bundle is tried first. Only when the file is not there is the path resolved in the save
    // area, and the flag then makes ReadWhole use the save reader for the debug file and the game
    // alike.
    if (LoadSave_BundleFileExists(given)) {
        resolved = LoadSave_ResolveReadPath(given);
    } else {
        resolved = LoadSave_ResolveSavePath(given);
        file.readThroughSaveArea = true;
    }
    DebugConsole->Output("RunnerLoadGame() - %s\n", resolved.c_str());
    // An empty result keeps the path that was set before.
    if (!resolved.empty()) SetGamePath(resolved.c_str());
    std::string path = GetGamePath();

    std::string ini = OptionsIniPath(path);
    DebugConsole->Output("Checking if INIFile %s Exists\n", ini.c_str());
    if (File_Exists(ini.c_str())) {
        // An ini object kept from an earlier load is deleted before its pointer is overwritten.
        delete file.optionsIni;
        file.optionsIni = IniFile::Open(ini.c_str(), true);
        IO_ReadVirtualKeysIni(file.optionsIni);
        ReadOptionsIni(file.optionsIni);
    } else {
        DebugConsole->Output("!!!!No INI File %s\n", ini.c_str());
    }

    std::string debug = DebugFilePath(path);
    int size = 0;
    if (!debug.empty() && File_Exists(debug.c_str())) {
        void* image = ReadWhole(debug.c_str(), file.readThroughSaveArea, &size);
        // A debug file that cannot be read is passed over, as the game can load without it.
        if (image) LoadDebugInfo(static_cast<uint8_t*>(image), uint32_t(size));
    }

    DebugConsole->Output("Reading File %s\n", path.c_str());
    // size may still hold the debug file's length.
    size = 0;
    auto* image = static_cast<uint8_t*>(ReadWhole(path.c_str(), file.readThroughSaveArea, &size));
    if (!image) {
        DebugConsole->Output("FAILED to load File %s\n", path.c_str());
        ShowMessageBox("Unable to find game!!");
        return false;
    }
    DebugConsole->Output("Loaded File %s(%d)\n", path.c_str(), size);
    file.memoryFigure = uint32_t(size) + 128;
    file.image.Set(image, uint32_t(size), "Game file");
    // The length test comes first so that a file shorter than four bytes is not read past its end.
    // A match only adds a log line; a file with neither mark loads as well.
    if (size >= 4 && (std::memcmp(image, "FORM", 4) == 0 || std::memcmp(image, "MROF", 4) == 0))
        DebugConsole->Output("IFF wad found\n");
    return true;
}
