#pragma once
// The scripted answer source of the dialogs (see HostDialogs.h).
#include <optional>

#include "Host/Dialogs/HostDialogs.h"

namespace HostDialogs {

// The next scripted answer for the request, or nothing once the lines are used up.
std::optional<Answer> NextScripted(const Request& request);
// The answer of a dialog that cannot be shown or answered: Cancel, No, Ignore, or Abort where
// Ignore is not offered; a line on standard error says which dialog it was.
Answer Cancelled(const Request& request, const char* why);

}  // namespace HostDialogs
