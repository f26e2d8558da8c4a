// Messages, questions and text prompts, modal and asynchronous, and the file-name dialogs.
// Every prompt is titled with the window's caption; '#' in a text becomes a line break (in a
// copy: the game's own string stays as it is).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Debug/Dialog.h"
#include "Files/Debug/Dialog_Async.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Host/Window/HostWindow.h"

namespace {

using Args = ScriptValue*;

// Null text is treated as empty, so the callers can pass a script string's pointer without testing
// it.
std::string Lines(const char* text) {
    std::string copy = text ? text : "";
    Text_HashToNewline(copy.data());
    // Built anew from the C string, so the length ends at the first zero byte even if the
    // replacement has shortened the text in place.
    return copy.c_str();
}

// A real as the prompts show it: with two decimals when fractional is given and the number
// has a fraction, else whole.
std::string RealText(double number, bool twoDecimals) {
    // snprintf cuts what does not fit and still ends the text with a zero: 1e100 written whole has
    // 101 digits, of which 63 are kept.
    char text[64];
    std::snprintf(text, sizeof text, twoDecimals ? "%.2f" : "%.0f", number);
    return text;
}

// A text argument: a string's text, or a real written whole or with two decimals.
std::string ArgumentText(const ScriptValue& value, bool decimalsForFractions, bool alwaysDecimals) {
    if (value.Kind() == VALUE_STRING) return Lines(value.str);
    double number = Value_Number(value);
    bool fraction = number != std::trunc(number);
    // With decimals for fractions, 3 becomes "3" and 3.5 becomes "3.50"; with alwaysDecimals set,
    // 3 becomes "3.00".
    return RealText(number, alwaysDecimals || (decimalsForFractions && fraction));
}

// The default of get_integer and the asynchronous queries: a string, or the rounded real.
std::string RoundedDefault(const ScriptValue& value) {
    if (value.Kind() == VALUE_STRING) return Lines(value.str);
    // A real such as 2.7 is offered as "3", whereas a string default is shown as written, number
    // or not.
    return std::to_string(Value_Rounded(value));
}

const char* Caption() { return HostWindow::Caption(); }

// Modal prompts keep an attached debugger's link alive while they wait.
struct KeepAlive {
    // Read once, before the constructor body runs, so the stop matches the start even if a
    // debugger connects or drops out while the prompt is open.
    bool on = Debugger_IsConnected();
    KeepAlive() {
        if (on) Debugger_StartKeepAlive();
    }
    ~KeepAlive() {
        if (on) Debugger_StopKeepAlive();
    }
    // A copy would run the destructor too and stop the keep-alive a second time.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
};

void SetText(ScriptValue& result, const std::string& text) { ScriptValue_SetString(result, String_Duplicate(text.c_str())); }

// Guards the callers that read str directly, which is meaningful just for string values.
bool AllStrings(Args args, int count) {
    for (int i = 0; i < count; ++i)
        if (args[i].Kind() != VALUE_STRING) return false;
    return true;
}

void FileName(ScriptValue& result, Args args, bool save, bool extended) {
    // With an argument that is not a string, no dialog opens, the result stays as passed in and
    // the input is not cleared.
    if (!AllStrings(args, extended ? 4 : 2)) return;
    std::string path;
    // The last two arguments are touched only in the extended form, because the short built-ins
    // are registered with two; null stands in for them.
    bool chosen = Dialog_FileName(save, args[0].str, args[1].str, extended ? args[2].str : nullptr,
                                  extended ? args[3].str : nullptr, &path);
    // A chosen path is recorded in the list for its direction, open or save; a cancelled dialog
    // records nothing.
    if (chosen && save) LoadSave_AddSaveName(path.c_str());
    if (chosen && !save) LoadSave_AddOpenName(path.c_str());
    // Cancelling gives an empty string, so a script can tell it from a chosen path.
    SetText(result, chosen ? path : std::string());
    IO_Clear();
}

}  // namespace

void Interaction_ShowMessage(const char* text) {
    {
        // The inner block ends the keep-alive as soon as the box closes, before the input is
        // cleared.
        KeepAlive keepAlive;
        ShowMessageBox(text);
    }
    // The key or click that closed the box must not reach the game as its own input.
    IO_Clear();
}

int Interaction_AskQuestion(const char* caption, const char* text) {
    int answer;
    {
        KeepAlive keepAlive;
        // The answer is kept in a variable so that the keep-alive can end and the input can be
        // cleared before it is returned.
        answer = Question_Modal(caption, text);
    }
    IO_Clear();
    return answer;
}

void F_ShowMessage(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The temporary string lives until the end of the whole statement, so its pointer stays valid
    // while the box is open.
    Interaction_ShowMessage(ArgumentText(args[0], true, false).c_str());
    ScriptValue_SetReal(result, 1);
}

void F_ShowMessageAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::string text = ArgumentText(args[0], true, false);
    // The result is what the dialog call returns at once, not the player's answer, and the input
    // is cleared without waiting for one.
    ScriptValue_SetReal(result, Dialog_MessageAsync(Caption(), text.c_str()));
    IO_Clear();
}

void F_ShowQuestion(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Interaction_AskQuestion(Caption(), ArgumentText(args[0], true, false).c_str()));
}

void F_ShowQuestionAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::string text = ArgumentText(args[0], true, false);
    ScriptValue_SetReal(result, Dialog_QuestionAsync(Caption(), text.c_str()));
    IO_Clear();
}

void F_GetString(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::string prompt = ArgumentText(args[0], true, false);
    // Numbers are written with two decimals here even when whole: a default of 3 is offered as
    // "3.00", while a prompt of 3 reads "3".
    std::string fallback = ArgumentText(args[1], true, true);
    std::string text;
    bool ok;
    {
        KeepAlive keepAlive;
        ok = InputQuery_Modal(Caption(), prompt.c_str(), fallback.c_str(), &text);
    }
    // Cancelling gives empty text and not the default that was offered.
    SetText(result, ok ? text : std::string());
    IO_Clear();
}

void F_GetInteger(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::string prompt = ArgumentText(args[0], true, false);
    std::string fallback = RoundedDefault(args[1]);
    std::string text;
    bool ok;
    {
        KeepAlive keepAlive;
        ok = InputQuery_Modal(Caption(), prompt.c_str(), fallback.c_str(), &text);
    }
    // atof reads the leading number, so "12abc" gives 12, "abc" gives 0 and "2.5" keeps its
    // fraction. Cancelling returns the rounded default.
    ScriptValue_SetReal(result, ok ? std::atof(text.c_str()) : double(Value_Rounded(args[1])));
    IO_Clear();
}

namespace {

// Serves the string and the integer query alike: the dialog does not learn which was asked for.
// Unlike the modal prompts, it leaves the input state alone.
void QueryAsync(ScriptValue& result, Args args) {
    // A string default without text opens no dialog and leaves the result as it was passed in.
    if (args[1].Kind() == VALUE_STRING && !args[1].str) return;
    std::string prompt = ArgumentText(args[0], true, false);
    std::string fallback = RoundedDefault(args[1]);
    ScriptValue_SetReal(result, Dialog_InputQueryAsync(Caption(), prompt.c_str(), fallback.c_str()));
}

}  // namespace

void F_GetStringAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { QueryAsync(result, args); }
void F_GetIntegerAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { QueryAsync(result, args); }

void F_GetLoginAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Both arguments must be strings, or the call does nothing; a string with a null pointer is
    // accepted and passed on as empty text.
    if (!AllStrings(args, 2)) return;
    ScriptValue_SetReal(result, Dialog_LoginAsync(args[0].str ? args[0].str : "", args[1].str ? args[1].str : ""));
}

void F_ShowError(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The second argument counts as true from 0.5 upwards, the same threshold as in
    // keyboard_set_numlock.
    Code_ReportError(Value_Text(args[0]), Value_Number(args[1]) >= 0.5);
}

// The two flags choose the direction and the form: save or open first, then whether arguments 2
// and 3 are read.
void F_GetOpenFilename(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { FileName(result, args, false, false); }
void F_GetOpenFilenameExt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { FileName(result, args, false, true); }
void F_GetSaveFilename(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { FileName(result, args, true, false); }
void F_GetSaveFilenameExt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { FileName(result, args, true, true); }
