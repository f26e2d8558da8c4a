#pragma once
// The player's dialogs: messages, questions, text queries, logins, the error dialog and the
// file-name dialogs, shown modally (the caller waits for the answer) or modelessly (the answer
// arrives through Pump while the game runs). Texts are UTF-8.
//
// When the environment variable ZORVEX_DIALOG_ANSWERS names a file, no dialog window opens:
// the file, read once on first use, holds one answer a line in the order the dialogs open
// ("ok", "ok TEXT", "cancel", "yes", "no", "login NAME PASSWORD", "abort", "ignore",
// "file PATH"). Once its lines are used up, or when there is no display and no answer file,
// every dialog cancels (Cancel, No, Ignore, or Abort where Ignore is not offered) and says so on
// standard error.
#include <cstdint>
#include <functional>
#include <string>

namespace HostDialogs {

enum class Kind : uint8_t { Message, Question, InputQuery, Login, Error, OpenFile, SaveFile };

struct Request {
    Kind kind = Kind::Message;
    std::string caption;
    std::string text;      // the message, question or prompt; the error text
    std::string value;     // the default text of a query, the user name of a login, the file name
    std::string password;  // a login's password shown at first
    bool canIgnore = false;  // the error dialog offers Ignore
    // File dialogs: the filter alternates descriptions and patterns separated by '|'.
    std::string filter;
    std::string folder;
    std::string defaultExtension;  // added to a saved name that has none
};

struct Answer {
    // 1 for OK, Yes and Abort; 0 for Cancel, No and Ignore.
    int result = 0;
    std::string text;  // the entered text, the user name or the chosen path
    std::string password;
};

// True when ZORVEX_DIALOG_ANSWERS names an answer file: no dialog window opens then.
bool Scripted();

// Runs the dialog to its end; the caller's thread waits meanwhile.
Answer Run(const Request& request);
// Opens the dialog without waiting; answered is called from Pump once the player answers. A
// scripted answer is taken when the dialog opens and given at the next Pump.
void Open(const Request& request, std::function<void(const Answer&)> answered);
// Serves the open modeless dialogs (keys, buttons, scripted answers).
void Pump();
// Closes the modeless dialogs without an answer.
void CloseAll();

// The checks of a file dialog's path field: false (with a line for the player) when an open
// dialog names no existing file or a save dialog names no existing folder. The chosen path is
// made absolute, and the default extension is added to a save name without one.
bool CheckPath(const Request& request, std::string* path, std::string* complaint);

}  // namespace HostDialogs
