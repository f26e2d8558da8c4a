#include <SDL.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Host/Dialogs/Answers.h"
#include "Host/Dialogs/HostDialogs.h"
#include "Host/Dialogs/sdl/Form.h"

namespace HostDialogs {

namespace {

enum ButtonId : int { kNo = 0, kYes = 1, kCopy = 2, kClear = 3 };

// A dialog opened without waiting: its scripted answer, or the form it is shown in.
struct Modeless {
    Request request;
    std::function<void(const Answer&)> answered;
    std::optional<Answer> scripted;
    std::unique_ptr<Form> form;
};
std::deque<Modeless> g_open;

bool HaveDisplay() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Line breaks as the message box draws them: a lone carriage return becomes a line feed.
std::string Lines(const std::string& text) {
    std::string lines = text;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == '\r' && (i + 1 == lines.size() || lines[i + 1] != '\n')) lines[i] = '\n';
    return lines;
}

// Shows an SDL message box; the pressed button's id, or -1 when no box could be shown.
int Box(const std::string& caption, const std::string& text, const std::vector<SDL_MessageBoxButtonData>& buttons,
        uint32_t flags) {
    if (!HaveDisplay()) return -1;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption.c_str();
    std::string shown = Lines(text);
    data.message = shown.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

constexpr uint32_t kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr uint32_t kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

// The error dialog: Copy puts the text on the clipboard and Clear empties the shown text; both
// keep the dialog open.
Answer ErrorBox(const Request& request) {
    std::string text = request.text;
    std::vector<SDL_MessageBoxButtonData> buttons = {{kReturn, kYes, "Abort"}};
    if (request.canIgnore) buttons.push_back({kEscape, kNo, "Ignore"});
    buttons.push_back({0, kCopy, "Copy"});
    buttons.push_back({0, kClear, "Clear"});
    for (;;) {
        int pressed = Box(request.caption, text, buttons, SDL_MESSAGEBOX_ERROR);
        if (pressed < 0) return Cancelled(request, "no display");
        if (pressed == kCopy) {
            if (!text.empty()) SDL_SetClipboardText(text.c_str());
            continue;
        }
        if (pressed == kClear) {
            text = " ";
            continue;
        }
        Answer answer;
        answer.result = pressed == kYes ? 1 : 0;
        return answer;
    }
}

Answer Shown(const Request& request) {
    switch (request.kind) {
        case Kind::Message: {
            int pressed = Box(request.caption, request.text, {{kReturn | kEscape, kYes, "OK"}}, SDL_MESSAGEBOX_INFORMATION);
            if (pressed < 0) return Cancelled(request, "no display");
            return Answer{1, "", ""};
        }
        case Kind::Question: {
            int pressed = Box(request.caption, request.text, {{kReturn, kYes, "Yes"}, {kEscape, kNo, "No"}},
                              SDL_MESSAGEBOX_INFORMATION);
            if (pressed < 0) return Cancelled(request, "no display");
            return Answer{pressed == kYes ? 1 : 0, "", ""};
        }
        case Kind::Error: return ErrorBox(request);
        default: {
            std::optional<Answer> answer = RunForm(request);
            return answer ? *answer : Cancelled(request, "no display");
        }
    }
}

}  // namespace

Answer Run(const Request& request) {
    if (!Scripted()) return Shown(request);
    std::optional<Answer> answer = NextScripted(request);
    if (!answer) return Cancelled(request, "no answers left");
    if ((request.kind == Kind::OpenFile || request.kind == Kind::SaveFile) && answer->result == 1) {
        std::string complaint;
        if (!CheckPath(request, &answer->text, &complaint)) return Cancelled(request, complaint.c_str());
    }
    return *answer;
}

void Open(const Request& request, std::function<void(const Answer&)> answered) {
    Modeless dialog{request, std::move(answered), std::nullopt, nullptr};
    if (Scripted()) dialog.scripted = Run(request);
    g_open.push_back(std::move(dialog));
}

namespace {

// The answer of an open dialog, if it has one yet. The first dialog is shown in a form that
// stays open across pumps; where no form can be shown it is run to its end at once.
std::optional<Answer> Poll(Modeless& dialog) {
    if (dialog.scripted) return dialog.scripted;
    if (!dialog.form) {
        dialog.form = Form::Open(dialog.request);
        if (!dialog.form) return Run(dialog.request);
    }
    return dialog.form->Serve();
}

}  // namespace

void Pump() {
    while (!g_open.empty()) {
        std::optional<Answer> answer = Poll(g_open.front());
        if (!answer) return;  // still open: the game goes on meanwhile
        std::function<void(const Answer&)> answered = std::move(g_open.front().answered);
        g_open.pop_front();
        answered(*answer);
    }
}

void CloseAll() { g_open.clear(); }

}  // namespace HostDialogs
