#pragma once
// The small form of the text queries, logins and file dialogs: a window of its own with a prompt,
// one or two text fields and OK and Cancel. Enter is OK, Escape is Cancel, Tab moves between the
// fields.
#include <optional>

#include "Host/Dialogs/HostDialogs.h"

namespace HostDialogs {

// Runs the form until it closes; nothing when there is no display to show it on or no font to
// draw it with.
std::optional<Answer> RunForm(const Request& request);

}  // namespace HostDialogs
