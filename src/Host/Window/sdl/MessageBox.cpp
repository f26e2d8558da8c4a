#include <SDL.h>

#include <cstdio>

#include "Host/Dialogs/HostDialogs.h"
#include "Host/Window/HostWindow.h"

namespace HostWindow {

int ShowMessageBox(const char* text, const char* caption) {
    // Scripted answers stand in for the player here too: the box takes its line.
    if (HostDialogs::Scripted()) {
        HostDialogs::Request request;
        request.caption = caption ? caption : "";
        request.text = text ? text : "";
        HostDialogs::Run(request);
        return 1;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) == 0) {
        return 1;
    }
    if (caption && *caption)
        std::fprintf(stderr, "%s: %s\n", caption, text);
    else
        std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    return 1;
}

}  // namespace HostWindow
