#include "Win32/SaveFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

namespace {

char* g_gamePath;

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

const char* GetGamePath() { return g_gamePath; }

void SetGamePath(const char* path) {
    MemoryManager::Free(g_gamePath);
    g_gamePath = String_Duplicate(path);
}

const char* GetGameDirectory() {
    static std::string folder;
    folder = g_gamePath ? FolderOf(g_gamePath) : FolderOf(GetProgramPath());
    return folder.c_str();
}

const char* GetSaveDirectory() {
    static std::string folder;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data == '/')
        folder = std::string(data) + "/zorvex/";
    else if (home && *home)
        folder = std::string(home) + "/.local/share/zorvex/";
    else
        return nullptr;
    return folder.c_str();
}

const char* GetProgramPath() {
    static std::string path = [] {
        char buffer[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }();
    return path.c_str();
}
