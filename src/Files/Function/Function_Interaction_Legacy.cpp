// Interaction built-ins that have no effect on this platform: dialogs it does not offer, the
// message styling, and the splash screens (whose settings are kept but read by nothing).
#include <cstdint>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Input.h"

namespace {

using Args = ScriptValue*;

// A built-in that says so on the debug console, sets its result and maybe clears the input.
struct Unsupported {
    // The script name under which Register enters the row.
    const char* name;
    // Handed to Function_Register; F_Unsupported itself reads none of its arguments.
    int32_t argCount;
    // Printed as it stands, so each text carries its own line break.
    const char* line;
    // What the script gets back. kNone leaves the result exactly as the caller passed it in.
    enum Result : uint8_t { kNone, kZero, kOne, kEmptyText } result;
    // Set for rows that stand in for a modal dialog, so the input state afterwards is the same as
    // after a dialog that was really shown.
    bool clearsInput;
};

// One entry point per table row, so that each built-in finds its own row by its index.
template <const Unsupported* Row>
void F_Unsupported(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // The text goes through "%s" and is not used as the format, so a percent sign in a row would
    // print as itself.
    DebugConsole->Output("%s", Row->line);
    switch (Row->result) {
        case Unsupported::kZero: ScriptValue_SetReal(result, 0); break;
        case Unsupported::kOne: ScriptValue_SetReal(result, 1); break;
        // A duplicate, as for the other string results, so that the result does not point at a
        // literal.
        case Unsupported::kEmptyText: ScriptValue_SetString(result, String_Duplicate("")); break;
        // Listed although it does nothing, so that the switch names each enumerator and a compiler
        // can warn when a new one is added.
        case Unsupported::kNone: break;
    }
    if (Row->clearsInput) IO_Clear();
}

// The rows are constants at namespace scope because their addresses serve as template arguments,
// which calls for objects with static storage.
constexpr Unsupported kShowInfo{"show_info", 0, "show_info(str) not supported\n", Unsupported::kNone, true};
// Loading would not have opened a dialog, so the input stays untouched here, unlike in the rows
// around it.
constexpr Unsupported kLoadInfo{"load_info", 1, "load_info(str) not supported\n", Unsupported::kZero, false};
// The one row that answers 1; the other numeric rows answer 0.
constexpr Unsupported kShowMessageExt{"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n",
                                      Unsupported::kOne, true};
constexpr Unsupported kShowMenu{"show_menu", 2, "show_menu(str,default) not implemented.\n", Unsupported::kZero, true};
constexpr Unsupported kShowMenuPos{"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n",
                                   Unsupported::kZero, true};
constexpr Unsupported kGetColor{"get_color", 1, "get_color(def) is not implemented\n", Unsupported::kZero, true};
// The two directory rows answer with empty text and not 0, so a script that handles the answer as
// a path still holds a string.
constexpr Unsupported kGetDirectory{"get_directory", 1, "get_directory(dname) not implemented.\n",
                                    Unsupported::kEmptyText, true};
constexpr Unsupported kGetDirectoryAlt{"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n",
                                       Unsupported::kEmptyText, true};

// From here on the rows style message boxes: they return nothing and leave the input alone, since
// no dialog would have appeared.
constexpr Unsupported kMessageBackground{"message_background", 1, "message_background(back) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageButton{"message_button", 1, "message_button(spr) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageTextFont{"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageButtonFont{"message_button_font", 4,
                                         "message_button_font(name,size,color,style) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageInputFont{"message_input_font", 4,
                                        "message_input_font(name,size,color,style) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageAlpha{"message_alpha", 1, "message_alpha(alpha) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageMouseColor{"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageInputColor{"message_input_color", 1, "message_input_color(col) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessagePosition{"message_position", 2, "message_position(x,y) not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageSize{"message_size", 2, "message_size(w,h)not impleneted\n", Unsupported::kNone, false};
constexpr Unsupported kMessageCaption{"message_caption", 2, "message_caption(show,str) not impleneted\n", Unsupported::kNone, false};

// Name, count and entry point come from the same row, so they cannot drift apart. A new built-in
// needs a row above and a Register line in one of the functions below.
template <const Unsupported* Row>
void Register() {
    Function_Register(Row->name, F_Unsupported<Row>, Row->argCount);
}

// The splash settings: stored for a splash screen this platform does not show.
struct SplashSettings {
    // All numbers are doubles so that one setter template can serve them, and they are stored
    // without rounding or range checks. g_splash has static storage, so they are 0 until a script
    // sets them.
    double fullscreen, width, height, adapt, border, top, colour, main, scale, cursor, interrupt, stopKey, stopMouse;
    std::string caption;
} g_splash;

// The field is a template argument, so each setter becomes a plain function of its own that
// Function_Register can take, and no name is looked up when it is called.
template <double SplashSettings::*Field>
void F_SplashSet(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    g_splash.*Field = Value_Number(args[0]);
}
void F_SplashSetCaption(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    const char* text = Value_Text(args[0]);
    // Null text is stored as empty, because assigning a null pointer to a std::string is
    // undefined.
    g_splash.caption = text ? text : "";
}
// Written out by hand because it fills two fields from two arguments, which the one-field template
// cannot do.
void F_SplashSetSize(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    g_splash.width = Value_Number(args[0]);
    g_splash.height = Value_Number(args[1]);
}

// The splash shows: the fullscreen choice is kept where the built-in takes one (the second
// argument of show_image, show_video and show_text), nothing is shown, input is cleared.
template <int FullscreenArgument>
void F_SplashShow(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // With -1 the assignment is dropped at compile time, so args is never indexed below 0 and the
    // stored fullscreen value stays. With 1 the second argument replaces it.
    if constexpr (FullscreenArgument >= 0) g_splash.fullscreen = Value_Number(args[FullscreenArgument]);
    // Clears the input just as the real modal prompts do once they close, although there was
    // nothing here to wait for.
    IO_Clear();
}

}  // namespace

// InitInteractionFunctions calls this between the prompts and the file-name dialogs; the order of
// the lines is the order of registration.
void Interaction_RegisterUnsupported() {
    Register<&kShowInfo>();
    Register<&kLoadInfo>();
    Register<&kShowMessageExt>();
    Register<&kShowMenu>();
    Register<&kShowMenuPos>();
    Register<&kGetColor>();
    Register<&kGetDirectory>();
    Register<&kGetDirectoryAlt>();
}

// Runs straight after the unsupported dialogs and uses the same row mechanism.
void Interaction_RegisterMessageStyling() {
    Register<&kMessageBackground>();
    Register<&kMessageButton>();
    Register<&kMessageTextFont>();
    Register<&kMessageButtonFont>();
    Register<&kMessageInputFont>();
    Register<&kMessageAlpha>();
    Register<&kMessageMouseColor>();
    Register<&kMessageInputColor>();
    Register<&kMessagePosition>();
    Register<&kMessageSize>();
    Register<&kMessageCaption>();
}

void Interaction_RegisterSplash() {
    Function_Register("splash_set_caption", F_SplashSetCaption, 1);
    // Writes the same field that show_image, show_video and show_text overwrite with their second
    // argument, so the latest call wins.
    Function_Register("splash_set_fullscreen", F_SplashSet<&SplashSettings::fullscreen>, 1);
    Function_Register("splash_set_size", F_SplashSetSize, 2);
    Function_Register("splash_set_adapt", F_SplashSet<&SplashSettings::adapt>, 1);
    Function_Register("splash_set_border", F_SplashSet<&SplashSettings::border>, 1);
    Function_Register("splash_set_top", F_SplashSet<&SplashSettings::top>, 1);
    Function_Register("splash_set_color", F_SplashSet<&SplashSettings::colour>, 1);
    Function_Register("splash_set_main", F_SplashSet<&SplashSettings::main>, 1);
    Function_Register("splash_set_scale", F_SplashSet<&SplashSettings::scale>, 1);
    Function_Register("splash_set_cursor", F_SplashSet<&SplashSettings::cursor>, 1);
    Function_Register("splash_set_interrupt", F_SplashSet<&SplashSettings::interrupt>, 1);
    Function_Register("splash_set_stop_key", F_SplashSet<&SplashSettings::stopKey>, 1);
    Function_Register("splash_set_stop_mouse", F_SplashSet<&SplashSettings::stopMouse>, 1);
    // The splash_show group takes no fullscreen argument, hence -1: whatever splash_set_fullscreen
    // stored stays in place.
    Function_Register("splash_show_video", F_SplashShow<-1>, 2);
    Function_Register("splash_show_image", F_SplashShow<-1>, 2);
    Function_Register("splash_show_text", F_SplashShow<-1>, 2);
    // The 1 is the index of the fullscreen argument, and the counts of 3 and 4 make sure that it
    // exists.
    Function_Register("show_image", F_SplashShow<1>, 3);
    Function_Register("show_video", F_SplashShow<1>, 3);
    Function_Register("show_text", F_SplashShow<1>, 4);
}
