/*
 * Hands addresses to the host's opener and starts programs as separate processes, tidying the
 * program name first and, on request, polling until the process ends.
 */
#include "Files/Support/Win32/Support_ShellM.h"

#include <string>

#include "Files/Base/Timing.h"
#include "Host/System/HostSystem.h"
#include "Win32/ZorvexM.h"

bool Shell_Open(const char* file, const char*, const char*) {
    return file && HostSystem::OpenUrl(file);
}

bool Shell_Execute(const char* program, const char* parameters, const char* folder, bool wait) {
    if (!program) return false;
    std::string name = program;
    // A quoted program name is a path with blanks.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    // With its quotes gone, "C:\a b\x.exe" becomes C:/a b/x.exe here; the parameters are not
    // touched by this loop.
    for (char& c : name)
        if (c == '\\') c = '/';
    int pid = HostSystem::Spawn(name, HostSystem::SplitArguments(parameters ? parameters : ""), folder ? folder : "");
    if (pid < 0) return false;
    while (wait && !HostSystem::ProcessFinished(pid)) {
        PumpMessages();
        Timing_Sleep(50000);
    }
    return true;
}
