// The two path resolvers that keep reads inside the game's folder and writes inside the save area.
#include <strings.h>

#include <string>
#include <vector>

#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Host/System/HostSystem.h"
#include "Win32/SaveFolders.h"

namespace {

std::string g_workingDirectory;
std::vector<std::string> g_openNames;
std::vector<std::string> g_saveNames;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// folder and the rest of full after prefix, joined with exactly one separator.
std::string Reroot(const std::string& folder, const std::string& full, const std::string& prefix) {
    std::string rest = full.substr(prefix.size());
    size_t skip = rest.find_first_not_of('/');
    rest = skip == std::string::npos ? "" : rest.substr(skip);
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + rest;
}

bool Chosen(const std::vector<std::string>& names, const std::string& full) {
    for (const std::string& name : names)
        if (strcasecmp(HostSystem::FullPath(name).c_str(), full.c_str()) == 0) return true;
    return false;
}

}  // namespace

void LoadSave_SetWorkingDirectory(const char* folder) { g_workingDirectory = folder ? folder : ""; }
const char* LoadSave_GetWorkingDirectory() { return g_workingDirectory.c_str(); }

void LoadSave_AddOpenName(const char* path) {
    if (path && *path) g_openNames.insert(g_openNames.begin(), path);
}

void LoadSave_AddSaveName(const char* path) {
    if (path && *path) g_saveNames.insert(g_saveNames.begin(), path);
}

std::string LoadSave_ResolveReadPath(const char* path) {
    if (!path || !*path) return "";
    std::string full = HostSystem::FullPath(path);
    std::string current = HostSystem::CurrentDirectory();
    std::string game = GetGameDirectory();
    std::string working = HostSystem::FullPath(g_workingDirectory);
    std::string result;
    if (StartsWith(full, current))
        result = StartsWith(full, game) ? full : Reroot(game, full, current);
    else if (StartsWith(full, working))
        result = Reroot(game, full, working);
    else
        return Chosen(g_openNames, full) ? full : "";
    // Bundled files may be named in another case than the game asks for.
    return HostSystem::FindCaseInsensitive(game, result);
}

std::string LoadSave_ResolveSavePath(const char* path) {
    if (!path || !*path) return "";
    std::string full = HostSystem::FullPath(path);
    bool chosen = Chosen(g_saveNames, full);
    const char* saveFolder = GetSaveDirectory();
    if (saveFolder) {
        std::string save = saveFolder;
        std::string current = HostSystem::CurrentDirectory();
        std::string working = HostSystem::FullPath(g_workingDirectory);
        // A path already in the save area keeps its place even when the save area lies inside
        // the current or working folder.
        std::string result;
        if (StartsWith(full, save)) result = full;
        else if (StartsWith(full, current)) result = Reroot(save, full, current);
        else if (StartsWith(full, working)) result = Reroot(save, full, working);
        if (!result.empty()) {
            if (chosen) DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
            return result;
        }
    }
    if (chosen) return full;
    DebugConsole->Output("Error! not allowing save with filename '%s'\n", full.c_str());
    return "";
}
