/*
 * Shows a request as a small SDL window with a prompt, text fields and buttons. Open lays the form
 * out, creates the window and adds an event watch, which collects the form's events in a queue as
 * they arrive. Serve is called again and again: it takes the queue, lets Handle edit the fields or
 * give an answer, and redraws after events. RunForm repeats Serve until there is an answer, for
 * callers that wait.
 */
#include "Host/Dialogs/sdl/Form.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Host/Dialogs/FitText.h"
#include "Host/Dialogs/sdl/Painter.h"

namespace HostDialogs {

namespace {

constexpr int kWidth = 420, kMargin = 12, kLine = 20, kFieldHeight = 24;
constexpr int kButtonWidth = 80, kButtonHeight = 26;
// 420 - 2 * 12 = 396 pixels, the widest a prompt row may be.
constexpr int kTextWidth = kWidth - 2 * kMargin;

struct Field {
    std::string label;
    std::string text;
    bool secret;
};

struct Button {
    const char* label;
    int result;
};

// CR, LF and CR LF each end one line, so "a\r\nb\rc" gives three lines. An empty text gives one
// empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Steps over the UTF-8 continuation bytes (10xxxxxx), so that a row is never cut inside a
// character. The index must lie inside the text.
size_t NextCharacter(const std::string& text, size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// The line broken into rows no wider than width: after the last blank that fits, or inside a
// word longer than a row. A row holds at least one character.
std::vector<std::string> Wrap(Painter& painter, const std::string& line, int width) {
    std::vector<std::string> rows;
    size_t start = 0;
    // The body runs before the test, so an empty line still gives one empty row.
    do {
        int used = 0;
        size_t end = start, blank = std::string::npos;
        while (end < line.size()) {
            size_t next = NextCharacter(line, end);
            int advance = painter.Width(line.substr(end, next - end));
            // The first character of a row is taken even when it is wider than the row; otherwise
            // start would not move and the loop would not end.
            if (used + advance > width && end > start) break;
            if (line[end] == ' ') blank = end;
            used += advance;
            end = next;
        }
        // Goes back to the last blank only when the line goes on. A blank at the row's very start
        // does not count, as breaking there would leave the row empty.
        if (end < line.size() && blank != std::string::npos && blank > start) end = blank;
        rows.push_back(line.substr(start, end - start));
        // Drops the one blank at the break: "hello world" broken after "hello" goes on with
        // "world".
        start = end < line.size() && line[end] == ' ' ? end + 1 : end;
    } while (start < line.size());
    return rows;
}

// Removes the trailing continuation bytes and then the byte that leads them, so Backspace takes a
// whole UTF-8 character.
void DropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

// Nobody sees a window of the "offscreen" and "dummy" drivers, so a form there would wait for an
// answer that cannot come.
bool HaveDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The window an event is for; 0 for events of no window.
uint32_t WindowOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        // SDL gives no window the id 0, so Watch passes these events over.
        default: return 0;
    }
}

}  // namespace

struct Form::State {
    Request request;
    Font font;
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    std::vector<std::string> rows;  // the prompt as drawn
    int promptHeight = 0, fieldsTop = 0;
    std::vector<Field> fields;
    std::vector<std::pair<SdlRect, Button>> buttons;  // the default first, the escape last
    std::string complaint;
    size_t focus = 0;
    bool dirty = true;
    // The form's events, taken as they arrive, whoever empties the queue.
    std::mutex lock;
    std::deque<SDL_Event> events;

    ~State() {
        if (window) {
            // The watch holds a pointer to this State and has to go before the State does.
            SDL_DelEventWatch(Watch, this);
            SDL_DestroyWindow(window);
        }
    }

    // SDL may call this on whichever thread adds an event, hence the lock. The event is copied
    // because the pointer is good only during the call; SDL ignores what a watch returns.
    static int Watch(void* self, SDL_Event* event) {
        auto* state = static_cast<State*>(self);
        if (WindowOf(*event) == state->windowId) {
            std::lock_guard<std::mutex> hold(state->lock);
            state->events.push_back(*event);
        }
        return 1;
    }

    // The prompt, the fields and the buttons of the request's kind; the form's height.
    int Layout() {
        std::vector<std::string> prompt = Lines(request.text);
        std::vector<Button> labels = {{"OK", 1}, {"Cancel", 0}};
        switch (request.kind) {
            case Kind::Login:
                // Finish takes the first field as the text and the second as the password, so
                // their order matters.
                fields = {{"Username", request.value, false}, {"Password", request.password, true}};
                prompt.clear();
                break;
            case Kind::OpenFile:
            case Kind::SaveFile: {
                // The field starts with folder and name joined, such as "saves/a.sav", or with the
                // name alone when no folder is given.
                std::string start = request.folder;
                if (!start.empty()) start += '/';
                start += request.value;
                fields = {{"File name", start, false}};
                prompt = {request.filter.empty() ? std::string() : "Filter: " + request.filter};
                break;
            }
            case Kind::Message: labels = {{"OK", 1}}; break;
            case Kind::Question: labels = {{"Yes", 1}, {"No", 0}}; break;
            default: fields = {{"", request.value, false}}; break;
        }
        // The prompt area is one row high and grows with the rows its lines take.
        Painter painter(font.Face());
        std::vector<int> widths;
        for (const std::string& line : prompt) {
            widths.push_back(painter.Width(line));
            for (std::string& row : Wrap(painter, line, kTextWidth)) rows.push_back(std::move(row));
        }
        const int area = prompt.empty() ? 0 : kLine;
        promptHeight = std::max(area + Dialog_FitText(widths, kTextWidth, kLine, area).grow, int(rows.size()) * kLine);
        fieldsTop = kMargin + promptHeight + kLine;  // room for a complaint line
        // Each field takes 20 + 24 + 6 = 50 pixels for label, box and gap. Draw and Handle use the
        // same step to place and hit the boxes.
        int buttonsTop = fieldsTop + int(fields.size()) * (kLine + kFieldHeight + 6) + 6;
        // Aligned to the right: two buttons start at 420 - 2 * 92 = 236 and 328, and the second
        // ends at 408, one margin from the edge.
        int x = kWidth - int(labels.size()) * (kButtonWidth + kMargin);
        for (const Button& label : labels) {
            buttons.push_back({{x, buttonsTop, kButtonWidth, kButtonHeight}, label});
            x += kButtonWidth + kMargin;
        }
        return buttonsTop + kButtonHeight + kMargin;
    }

    void Draw() {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || SDL_LockSurface(surface) != 0) return;
        Painter painter(font.Face());
        painter.Fill(surface, {0, 0, surface->w, surface->h}, 236);
        int y = kMargin;
        for (const std::string& row : rows) {
            painter.Text(surface, kMargin, y, row);
            y += kLine;
        }
        painter.Text(surface, kMargin, kMargin + promptHeight, complaint);
        for (size_t i = 0; i < fields.size(); ++i) {
            int top = fieldsTop + int(i) * (kLine + kFieldHeight + 6);
            painter.Text(surface, kMargin, top, fields[i].label);
            SdlRect box{kMargin, top + kLine, kWidth - 2 * kMargin, kFieldHeight};
            // The box is filled dark and then white one pixel further in, which leaves a frame,
            // darker for the field with the focus.
            painter.Fill(surface, box, i == focus ? 90 : 160);
            painter.Fill(surface, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, 255);
            std::string shown = fields[i].secret ? std::string(fields[i].text.size(), '*') : fields[i].text;
            int end = painter.Text(surface, box.x + 4, box.y + 4, shown);
            if (i == focus) painter.Fill(surface, {end + 1, box.y + 4, 1, kFieldHeight - 8}, 0);
        }
        for (const auto& [rect, button] : buttons) {
            painter.Fill(surface, rect, 120);
            painter.Fill(surface, {rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2}, 225);
            painter.Text(surface, rect.x + 10, rect.y + 5, button.label);
        }
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
    }

    // The answer of the button's result; nothing while a file dialog's path is refused.
    std::optional<Answer> Finish(int result) {
        Answer answer;
        answer.result = result;
        // Only an accepting button hands the fields over; after Cancel the text and password stay
        // empty.
        if (result == 1 && !fields.empty()) {
            answer.text = fields[0].text;
            if (fields.size() > 1) answer.password = fields[1].text;
            // The check works on the answer's copy of the path, so a refused path stays in the
            // field as typed.
            if ((request.kind == Kind::OpenFile || request.kind == Kind::SaveFile) &&
                !CheckPath(request, &answer.text, &complaint))
                return std::nullopt;  // the form stays open with the complaint shown
        }
        return answer;
    }

    std::optional<Answer> Handle(const SDL_Event& event) {
        // Enter gives the first button's result, Escape and the window's close button the last
        // one's. A message has a single button, so there Escape counts as OK.
        const int accept = buttons.front().second.result, escape = buttons.back().second.result;
        switch (event.type) {
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) return Finish(escape);
                break;
            case SDL_TEXTINPUT:
                // Typed characters come as text events, already in UTF-8 and with the keyboard
                // layout applied; key events serve only for editing and control.
                if (!fields.empty()) fields[focus].text += event.text.text;
                break;
            case SDL_KEYDOWN:
                switch (event.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: return Finish(accept);
                    case SDLK_ESCAPE: return Finish(escape);
                    case SDLK_TAB:
                        if (!fields.empty()) focus = (focus + 1) % fields.size();
                        break;
                    case SDLK_BACKSPACE:
                        if (!fields.empty()) DropLastCharacter(fields[focus].text);
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                for (const auto& [rect, button] : buttons)
                    if (rect.Contains(event.button.x, event.button.y)) return Finish(button.result);
                for (size_t i = 0; i < fields.size(); ++i) {
                    // The box lies below its label row. Only the height is compared, so a click
                    // beside a box picks its field too.
                    int top = fieldsTop + int(i) * (kLine + kFieldHeight + 6) + kLine;
                    if (event.button.y >= top && event.button.y < top + kFieldHeight) focus = i;
                }
                break;
            default: break;
        }
        return std::nullopt;
    }
};

Form::Form(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Form::~Form() = default;

std::unique_ptr<Form> Form::Open(const Request& request) {
    if (!HaveDisplay()) return nullptr;
    auto state = std::make_unique<State>();
    state->request = request;
    if (!state->font.Face()) return nullptr;
    // The layout comes before the window because it yields the window's height, and after the font
    // because it measures text.
    int height = state->Layout();
    std::string title = request.caption.empty() ? std::string(request.kind == Kind::SaveFile ? "Save" : "Open")
                                                : request.caption;
    state->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, height,
                                     SDL_WINDOW_SHOWN);
    if (!state->window) return nullptr;
    state->windowId = SDL_GetWindowID(state->window);
    // Watch compares against windowId, so the id is set first. The State keeps its address when
    // the unique_ptr moves into the Form.
    SDL_AddEventWatch(State::Watch, state.get());
    return std::unique_ptr<Form>(new Form(std::move(state)));
}

std::optional<Answer> Form::Serve() {
    State& s = *m_state;
    // Has SDL gather the pending input; Watch fills the form's queue during this call.
    SDL_PumpEvents();
    std::deque<SDL_Event> events;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // The queue is emptied under the lock but handled outside it, so Watch never waits for the
        // handling.
        events.swap(s.events);
    }
    for (const SDL_Event& event : events) {
        s.dirty = true;
        // The first answer ends the form, and the events after it are dropped.
        if (std::optional<Answer> answer = s.Handle(event)) return answer;
    }
    // The mark starts out set, so the first call paints the form before there is any event.
    if (s.dirty) s.Draw();
    s.dirty = false;
    return std::nullopt;
}

std::optional<Answer> RunForm(const Request& request) {
    std::unique_ptr<Form> form = Form::Open(request);
    if (!form) return std::nullopt;
    for (;;) {
        if (std::optional<Answer> answer = form->Serve()) return answer;
        // Everything else waits with the caller; a termination request cancels the form.
        SDL_Event event;
        // Sleeps until an event comes, at most 100 ms. The event taken here can be thrown away,
        // since Watch has already stored a copy if it was for the form. An empty Answer has result
        // 0, the same as Cancel.
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_QUIT) return Answer{};
    }
}

}  // namespace HostDialogs
