/*
 * Formats each console text once and hands it on in a fixed order: line hook, relay hook, standard
 * output, then the log file chosen by the console's kind. Both consoles share the two hooks.
 * Message boxes run their own hook before the window layer shows them.
 */
#include "Files/Base/VCL.h"

#include <cstdio>

#include "Host/Window/HostWindow.h"

namespace {

// Constant initialisation has both console objects ready before any dynamic initialiser runs.
constinit TConsole g_debugConsole(ConsoleKind::Debug);
constinit TConsole g_programConsole(ConsoleKind::Program);

void AppendToLogFile(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    // Opened and closed for every text, so the log survives however the process ends.
    FILE* file = std::fopen(path.c_str(), "a+");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace

tagIConsole* DebugConsole = &g_debugConsole;
tagIConsole* ProgramConsole = &g_programConsole;
std::string OutputLogFile;
std::string DebugOutputLogFile;

std::string FormatText(const char* format, va_list args) {
    va_list measure;
    // Measuring uses up a va_list, so it works on a copy and leaves args fresh for the second
    // pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Covers empty output as well as a formatting error, which vsnprintf reports as a negative
    // length.
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is the string's own terminator, overwritten with another zero.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void tagIConsole::Output(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    OutputV(format, args);
    va_end(args);
}

namespace {
void (*g_lineHook)(const char* text) = nullptr;
void (*g_relayHook)(const char* text) = nullptr;
}  // namespace

void Console_SetLineHook(void (*hook)(const char* text)) { g_lineHook = hook; }
void Console_SetRelayHook(void (*hook)(const char* text)) { g_relayHook = hook; }

void TConsole::OutputV(const char* format, va_list args) {
    if (!format) return;
    std::string text = FormatText(format, args);
    if (g_lineHook) g_lineHook(text.c_str());
    if (g_relayHook) g_relayHook(text.c_str());
    std::fwrite(text.data(), 1, text.size(), stdout);
    AppendToLogFile(m_kind == ConsoleKind::Debug ? DebugOutputLogFile : OutputLogFile, text);
    std::fflush(stdout);
}

namespace {
void (*g_beforeMessageBox)() = nullptr;
}  // namespace

void ShowMessageBox_SetBeforeShow(void (*hook)()) { g_beforeMessageBox = hook; }

int ShowMessageBox(const char* text) {
    if (g_beforeMessageBox) g_beforeMessageBox();
    return HostWindow::ShowMessageBox(text, HostWindow::Caption());
}
