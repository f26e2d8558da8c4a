// The dialog form on a real X server (Xvfb): xdotool types into its fields and answers with
// Enter, Tab and Escape.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Host/Dialogs/HostDialogs.h"
#include "Host/Window/HostWindow.h"

extern char** environ;

namespace {

int g_failures = 0;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++g_failures;
}

// xdotool types the text into the window, then presses the keys (xdotool's type takes every
// argument after it as text, so the keys are a second command).
pid_t TypeThenPress(const char* title, const std::string& text, const std::string& keys) {
    // The search can meet a window that goes away while it reads it (X's BadWindow ends xdotool
    // before it types anything): it searches again, and gives the window a moment to take the focus.
    std::string find = std::string("xdotool search --sync --name ") + title + " windowfocus --sync";
    std::string script = "for try in 1 2 3 4 5; do " + find + " && break; sleep 0.2; done; sleep 0.3; xdotool type --delay 40 '" +
                         text + "' && xdotool key --delay 40 " + keys;
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

intptr_t GameProc(HostWindow::Handle, uint32_t, uintptr_t, intptr_t) { return 0; }

void Reap(pid_t pid) {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
}

}  // namespace

int main() {
    if (!HostWindow::StartVideo()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // The form opens beside the game's window, as in a game.
    HostWindow::Handle game = HostWindow::CreateWindow(
        {"zorvex-game", 0, HostWindow::kCentred, HostWindow::kCentred, 80, 60, GameProc});
    HostWindow::ShowWindow(game);
    HostDialogs::Request query;
    query.kind = HostDialogs::Kind::InputQuery;
    query.caption = "zorvex-query";
    query.text = "Your name?";
    query.value = "x";
    pid_t typist = TypeThenPress("zorvex-query", "bob", "BackSpace Return");
    HostDialogs::Answer answer = HostDialogs::Run(query);
    Reap(typist);
    std::fprintf(stderr, "query answered\n");
    Expect(answer.result == 1 && answer.text == "xbo", "the query answers the typed text, got '" + answer.text + "'");

    // Each form gets a title of its own: xdotool's search could still find the closed one.
    query.caption = "zorvex-cancel";
    typist = TypeThenPress("zorvex-cancel", "zz", "Escape");
    answer = HostDialogs::Run(query);
    Reap(typist);
    std::fprintf(stderr, "query cancelled\n");
    Expect(answer.result == 0, "Escape cancels the query");

    HostDialogs::Request login;
    login.kind = HostDialogs::Kind::Login;
    login.caption = "zorvex-login";
    typist = TypeThenPress("zorvex-login", "ann", "Tab p numbersign w Return");
    answer = HostDialogs::Run(login);
    Reap(typist);
    Expect(answer.result == 1 && answer.text == "ann" && answer.password == "p#w",
           "the login answers name and password, got '" + answer.text + "' '" + answer.password + "'");

    // A modeless query stays open while the game's pump goes on emptying the event queue; the
    // typed answer arrives through a later pump.
    query.caption = "zorvex-modeless";
    query.value = "";
    bool answered = false;
    HostDialogs::Open(query, [&](const HostDialogs::Answer& given) {
        answered = true;
        answer = given;
    });
    typist = TypeThenPress("zorvex-modeless", "abc", "Return");
    int frames = 0;
    for (; frames < 2000 && !answered; ++frames) {
        HostDialogs::Pump();
        HostWindow::Message message;
        while (HostWindow::PeekMessage(&message)) HostWindow::DispatchMessage(message);
        usleep(10000);
    }
    Reap(typist);
    Expect(answered && answer.result == 1 && answer.text == "abc",
           "the modeless query answers the typed text, got '" + answer.text + "'");
    Expect(frames > 10, "the game's frames go on while the modeless query is open, " + std::to_string(frames));
    HostWindow::DestroyWindow(game);
    HostWindow::StopVideo();
    return g_failures == 0 ? 0 : 1;
}
