// Real key presses from xdotool under an X server reach the window procedure as the same
// messages that SDL's own queue produces in the unit tests.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Host/Window/HostWindow.h"

extern char** environ;

using namespace HostWindow;

namespace {

// Entries such as "down 65" in order of arrival, repeats kept; RecordingProc adds them while main
// dispatches messages.
std::vector<std::string> g_seen;

intptr_t RecordingProc(HostWindow::Handle, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message == WM_KEYDOWN) g_seen.push_back("down " + std::to_string(wParam));
    if (message == WM_KEYUP) g_seen.push_back("up " + std::to_string(wParam));
    if (message == WM_CHAR) g_seen.push_back("char " + std::to_string(wParam));
    return 0;
}

// Takes the vector by value because it appends the null that ends an argument list. The program is
// looked up in PATH, and -1 means that it did not start.
pid_t Spawn(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return -1;
    return pid;
}

bool Contains(const std::string& entry) {
    for (const std::string& seen : g_seen)
        if (seen == entry) return true;
    return false;
}

}  // namespace

int main() {
    if (!HostWindow::StartVideo()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    HostWindow::Handle window = HostWindow::CreateWindow(
        {"zorvex-xkeys", 0, HostWindow::kCentred, HostWindow::kCentred, 160, 120, RecordingProc});
    HostWindow::ShowWindow(window);
    // Runs beside the loop below: search --sync waits for the window to appear, and the keys
    // arrive while main pumps messages.
    pid_t typist = Spawn({"xdotool", "search", "--sync", "--name", "zorvex-xkeys", "windowfocus", "--sync",
                          "key", "--delay", "40", "a", "shift+b", "Return", "F5"});
    if (typist < 0) {
        std::fprintf(stderr, "xdotool could not be started\n");
        return 1;
    }

    // Key codes and characters differ: a is key 65 but character 97, while shift+b sends 16 for
    // Shift, then key 66 and character 66. Only presence is tested, so order and extra messages do
    // not matter.
    const std::vector<std::string> expected = {"down 65", "char 97", "up 65",  "down 16", "down 66", "char 66",
                                               "down 13", "char 13", "down 116", "up 116"};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HostWindow::Message message;
    bool complete = false;
    while (!complete && std::chrono::steady_clock::now() < deadline) {
        while (HostWindow::PeekMessage(&message)) HostWindow::DispatchMessage(message);
        // Worked out afresh on every pass, so the loop ends as soon as the last missing entry is
        // seen, or after 20 seconds.
        complete = true;
        for (const std::string& entry : expected) complete = complete && Contains(entry);
        usleep(5000);
    }
    int status = 0;
    // Collects the finished child so that it does not stay behind as a zombie.
    waitpid(typist, &status, 0);
    HostWindow::DestroyWindow(window);
    HostWindow::StopVideo();

    for (const std::string& seen : g_seen) std::printf("%s\n", seen.c_str());
    if (!complete) {
        std::fprintf(stderr, "not every expected message arrived\n");
        return 1;
    }
    return 0;
}
