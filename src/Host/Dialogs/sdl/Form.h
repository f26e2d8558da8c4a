#pragma once
// The small form of the text queries, logins, file dialogs and the modeless messages and
// questions: a window of its own with a prompt, the kind's text fields and buttons (OK and
// Cancel, OK alone, Yes and No). Enter is the first button, Escape and the close box the last,
// Tab moves between the fields. The form takes its window's events as they arrive, so it can
// stay open while the game's own pump empties the event queue.
#include <memory>
#include <optional>

#include "Host/Dialogs/HostDialogs.h"

namespace HostDialogs {

class Form {
public:
    // Shows the form; null when there is no display to show it on or no font to draw it with.
    static std::unique_ptr<Form> Open(const Request& request);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Handles what reached the form since the last call and draws it, without waiting; the
    // answer once the player gives one.
    std::optional<Answer> Serve();

private:
    struct State;
    explicit Form(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Runs the form until it closes; the caller waits meanwhile. Nothing when it cannot be shown.
std::optional<Answer> RunForm(const Request& request);

}  // namespace HostDialogs
