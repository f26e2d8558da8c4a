/*
 * The game and save folder getters rebuild a static string on each call, so a returned pointer
 * holds only until the same getter is called again. SetGamePath and SetSaveFolderName change the
 * state that the next call reads.
 */
#include "Win32/SaveFolders.h"

#include <string>

#include "Files/Base/Common.h"
#include "Host/System/HostSystem.h"
#include "Platform/MemoryManager.h"

namespace {

char* g_gamePath;
std::string g_saveName = "zorvex";
bool g_roaming;

}  // namespace

const char* GetGamePath() { return g_gamePath; }

// The argument must not be the pointer GetGamePath returned, since that block is freed before the
// copy is made.
void SetGamePath(const char* path) {
    MemoryManager::Free(g_gamePath);
    g_gamePath = String_Duplicate(path);
}

const char* GetGameDirectory() {
    static std::string folder;
    if (!g_gamePath) {
        // Before a game is known, files are looked for beside the program.
        std::string program = GetProgramPath();
        folder = program.substr(0, program.find_last_of('/') + 1);
        return folder.c_str();
    }
    std::string path = g_gamePath;
    // A backslash counts only when there is no slash. /games/a/data.win gives /games/a/, and
    // /data.win gives an empty part that becomes /.
    size_t separator = path.find_last_of('/');
    if (separator == std::string::npos) separator = path.find_last_of('\\');
    folder = separator == std::string::npos ? "" : path.substr(0, separator);
    folder += '/';
    return folder.c_str();
}

const char* GetSaveDirectory() {
    static std::string folder;
    std::string base = g_roaming ? HostSystem::RoamingDataFolder() : HostSystem::LocalDataFolder();
    if (base.empty()) return nullptr;
    folder = base + (base.back() == '/' ? "" : "/") + g_saveName + "/";
    return folder.c_str();
}

const char* GetProgramPath() {
    static std::string path = HostSystem::ProgramPath();
    return path.c_str();
}

void SetSaveFolderName(const char* name, bool roaming) {
    g_roaming = roaming;
    std::string folder = name ? name : "";
    // The cast keeps bytes of 128 and up, negative in a signed char, from counting as control
    // characters.
    for (char& c : folder)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
    g_saveName = folder.empty() || folder == "." || folder == ".." ? "zorvex" : folder;
}
