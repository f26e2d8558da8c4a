#pragma once
// The two consoles every diagnostic goes through, and the modal message box.
#include <cstdarg>
#include <cstdint>
#include <string>

#define ZX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// printf-style console. Implementations distribute one formatted text per call.
struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual void OutputV(const char* format, va_list args) = 0;
    void Output(const char* format, ...) ZX_PRINTF(2, 3);
};

enum class ConsoleKind : uint8_t { Program = 0, Debug = 1 };

class TConsole : public tagIConsole {
public:
    constexpr explicit TConsole(ConsoleKind kind) : m_kind(kind) {}
    void OutputV(const char* format, va_list args) override;

private:
    ConsoleKind m_kind;
};

// The debug console carries the runner's traces; the program console what the game prints.
extern tagIConsole* DebugConsole;
extern tagIConsole* ProgramConsole;

// Log files named by "-output" (program console) and "-debugoutput" (debug console); empty for none.
extern std::string OutputLogFile;
extern std::string DebugOutputLogFile;

// Formats like vsnprintf into a std::string, however long the text.
std::string FormatText(const char* format, va_list args);

// Modal message box titled with the window's caption; returns the box's answer. The hook (set
// by the start-up) runs first, so that a game in full screen shows its window for the box.
int ShowMessageBox(const char* text);
void ShowMessageBox_SetBeforeShow(void (*hook)());
// Every console line is also handed to the hook (the debug form's messages); null for none.
void Console_SetLineHook(void (*hook)(const char* text));
// Every console line also goes to the remote debugger's relay while it is set; null for none.
void Console_SetRelayHook(void (*hook)(const char* text));
