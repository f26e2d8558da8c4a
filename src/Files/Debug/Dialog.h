#pragma once
// The player's prompts: modal ones that block the main thread until they close, and the file
// dialogs. The callers pass the window's caption and have already turned '#' into line breaks.
#include <string>

// Texts going into a dialog are cut to this many bytes (at a character boundary).
constexpr size_t kDialogTextMax = 8193;

// true on OK with text set to the entered text (kept whole), false on Cancel.
bool InputQuery_Modal(const char* caption, const char* prompt, const char* defaultText, std::string* text);
// 1 for Yes, 0 for No.
int Question_Modal(const char* caption, const char* question);
// The error dialog over a shown text; 1 for Abort, 0 for Ignore.
int Dialog_ErrorModal(const char* text, bool canIgnore);

// An open or save dialog for a file name. filter alternates descriptions and patterns separated
// by '|'; a save dialog proposes the extension of the first pattern. true with the chosen path
// (UTF-8, absolute), false on Cancel. The current folder is the same afterwards.
bool Dialog_FileName(bool save, const char* filter, const char* defaultName, const char* folder, const char* title,
                     std::string* path);

// text cut to at most max bytes, never inside a UTF-8 character; null reads as empty.
std::string Dialog_CutText(const char* text, size_t max);
// The extension a save dialog proposes for the filter: the text after the first '.' of its first
// pattern, up to a ';'; empty when that has wildcards or there is no pattern.
std::string Dialog_DefaultExtension(const char* filter);
