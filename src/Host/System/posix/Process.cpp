/*
 * Starts child processes and tells when they have ended. Spawn records each new pid in g_children,
 * and a pid leaves that list once waitpid no longer reports it as running. OpenUrl is a Spawn of
 * the desktop's opener for a few address schemes.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <strings.h>

#include "Host/System/HostSystem.h"

extern char** environ;

namespace HostSystem {

namespace {

// Children not yet reaped; those nobody waits for are collected at the next spawn.
std::vector<int> g_children;

void ReapFinished() {
    // waitpid gives 0 only while the child runs; a pid (now reaped) or an error both drop the
    // entry.
    std::erase_if(g_children, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
    ReapFinished();
    if (program.empty()) return -1;
    std::vector<char*> argv;
    // The array points into the caller's strings, which outlive the spawn call; the null added
    // last ends the list.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child, so this process keeps its own working directory.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    g_children.push_back(pid);
    return pid;
}

bool ProcessFinished(int pid) {
    auto known = std::find(g_children.begin(), g_children.end(), pid);
    // A pid not in the list was reaped earlier or never started here, and counts as finished.
    if (known == g_children.end()) return true;
    if (waitpid(pid, nullptr, WNOHANG) == 0) return false;
    g_children.erase(known);
    return true;
}

bool OpenUrl(const std::string& url) {
    // Only web and mail addresses are handed to the desktop; never files or other schemes.
    bool allowed = strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0 ||
                   strncasecmp(url.c_str(), "mailto:", 7) == 0;
    return allowed && Spawn("xdg-open", {url}, "") >= 0;
}

}  // namespace HostSystem
