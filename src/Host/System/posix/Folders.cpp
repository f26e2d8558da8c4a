/*
 * Finds the per-user data, configuration and temporary folders from environment variables, and the
 * program path and working directory from the system. Folders taken from variables go through
 * FullPath, which makes them absolute and tidy.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "Host/System/HostSystem.h"

namespace HostSystem {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG rule: the variable when it holds an absolute path, else a folder under home.
std::string XdgFolder(const char* variable, const char* underHome) {
    std::string value = Variable(variable);
    // A relative value is ignored as if unset, and the folder under HOME is used instead.
    if (!value.empty() && value[0] == '/') return FullPath(value);
    std::string home = Variable("HOME");
    if (home.empty() || home[0] != '/') return "";
    return FullPath(home + "/" + underHome);
}

}  // namespace

std::string LocalDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string RoamingDataFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string TempBaseFolder() {
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
        std::string value = Variable(name);
        if (!value.empty()) return FullPath(value);
    }
    return "/tmp";
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length;
    // failure gives an empty string.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

}  // namespace HostSystem
