/*
 * Keeps the one shared caption; a pointer from Caption holds only until SetCaption changes it.
 */
#include <string>

#include "Host/Window/HostWindow.h"

namespace HostWindow {

namespace {
std::string g_caption;
}

const char* Caption() { return g_caption.c_str(); }

void SetCaption(const char* caption) { g_caption = caption ? caption : ""; }

}  // namespace HostWindow
