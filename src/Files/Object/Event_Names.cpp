/*
 * Turns event type and subtype numbers into readable text. Event_ShortName and
 * Event_GetDescription switch on the type and hand the subtype to the key, mouse, other or async
 * helper. Fixed names come back as string literals, while numbered ones are formatted into static
 * buffers. Numbers outside the known ranges give a placeholder text, not null.
 */
#include "Files/Object/Event_Names.h"

#include <cstdio>

#include "Files/Object/Object_Main.h"

namespace {

// Each formatting level has its own buffer because the results nest: "press A-key" is printed into
// g_short while its argument still lies in g_key. Sharing one buffer would make snprintf read and
// write the same memory, which is undefined.
char g_key[32];
char g_mouse[32];
char g_other[32];
char g_short[512];
char g_description[512];

}  // namespace

// Any subtype other than 1 or 2 gives the empty text, so a plain step event gets no prefix.
const char* Event_StepPrefix(int subtype) { return subtype == 1 ? "Begin" : (subtype == 2 ? "End" : ""); }

const char* Event_KeyName(int k) {
    switch (k) {
        case 0: return "<no key>";
        case 1: return "<any key>";
        case 8: return "<Backspace>";
        case 9: return "<Tab>";
        case 13: return "<Enter>";
        case 16: return "<Shift>";
        case 17: return "<Ctrl>";
        case 18: return "<Alt>";
        case 27: return "<Escape>";
        case 32: return "<Space>";
        case 33: return "<Page Up>";
        case 34: return "<Page Down>";
        case 35: return "<End>";
        case 36: return "<Home>";
        case 37: return "<Left>";
        case 38: return "<Up>";
        case 39: return "<Right>";
        case 40: return "<Down>";
        case 45: return "<Insert>";
        case 46: return "<Delete>";
        case 106: return "Keypad *";
        case 107: return "Keypad +";
        case 109: return "Keypad -";
        case 110: return "Keypad .";
        case 111: return "Keypad /";
        default: break;
    }
    // Digits and capital letters have key codes equal to their ASCII codes, so the code is printed
    // directly as a character: 65 gives "A-key" and 48 gives "0-key".
    if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90)) {
        std::snprintf(g_key, sizeof g_key, "%c-key", k);
    } else if (k >= 96 && k <= 105) {
        // The ten keypad digits run from 96 to 105, so 96 gives "Keypad-0" and 105 gives
        // "Keypad-9".
        std::snprintf(g_key, sizeof g_key, "Keypad-%d", k - 96);
    } else if (k >= 112 && k <= 123) {
        // Subtracting 111 makes the numbering start at one: 112 gives "F1" and 123 gives "F12".
        std::snprintf(g_key, sizeof g_key, "F%d", k - 111);
    } else {
        return "<unknown>";
    }
    return g_key;
}

const char* Event_MouseName(int n) {
    // The subtype is the index here, so the order of the entries is fixed and the range test below
    // must match their number.
    static const char* const kFixed[] = {"Left Button",   "Right Button",   "Middle Button",   "No Button",
                                         "Left Pressed",  "Right Pressed",  "Middle Pressed",  "Left Released",
                                         "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave"};
    // Indexed by subtype minus 50, so 53 gives "Glob Left Pressed".
    static const char* const kGlob[] = {"Glob Left Button",    "Glob Right Button",    "Glob Middle Button",
                                        "Glob Left Pressed",   "Glob Right Pressed",   "Glob Middle Pressed",
                                        "Glob Left Released",  "Glob Right Released",  "Glob Middle Released"};
    static const char* const kStick[] = {"Left", "Right", "Up", "Down"};
    if (n >= 0 && n <= 11) return kFixed[n];
    if (n >= 50 && n <= 58) return kGlob[n - 50];
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    for (int stick = 1; stick <= 2; ++stick) {
        // Each joystick has a block of numbers starting at its base: four directions at base to
        // base + 3, then eight buttons at base + 5 to base + 12. The number between them, 20 or
        // 35, matches neither test and ends as unknown.
        int base = stick == 1 ? 16 : 31;
        if (n >= base && n <= base + 3) {
            std::snprintf(g_mouse, sizeof g_mouse, "Joystick %d %s", stick, kStick[n - base]);
            return g_mouse;
        }
        if (n >= base + 5 && n <= base + 12) {
            // Buttons count from one: 21 is 21 - 16 - 4 = button 1 of joystick 1, and 43 is 43 -
            // 31 - 4 = button 8 of joystick 2.
            std::snprintf(g_mouse, sizeof g_mouse, "Joystick %d Button %d", stick, n - base - 4);
            return g_mouse;
        }
    }
    return "<unknown>";
}

const char* Event_OtherName(int n) {
    static const char* const kFixed[] = {"Outside Room", "Intersect Boundary", "Game Start",   "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    if (n >= 0 && n <= 9) return kFixed[n];
    if (n == 30) return "Close Button";
    if (n == 58) return "Animation Update";
    // Three numbered families, each counted from zero: 10 to 25 give user events 0 to 15, 40 to 47
    // give outside views 0 to 7, and 50 to 57 give boundary views 0 to 7. Gaps such as 26 or 48
    // return the placeholder without touching the buffer.
    if (n >= 10 && n <= 25) std::snprintf(g_other, sizeof g_other, "User Defined %d", n - 10);
    else if (n >= 40 && n <= 47) std::snprintf(g_other, sizeof g_other, "Outside View %d", n - 40);
    else if (n >= 50 && n <= 57) std::snprintf(g_other, sizeof g_other, "Boundary View %d", n - 50);
    else return "<unknown>";
    return g_other;
}

const char* Event_AsyncName(int n) {
    // The numbers are not contiguous: 64 and 65 fall through to the default.
    switch (n) {
        case 60: return "Image Loaded";
        case 61: return "Sound Loaded";
        case 62: return "HTTP";
        case 63: return "Dialog";
        case 66: return "IAP";
        case 67: return "Cloud";
        case 68: return "Networking";
        case 69: return "Steam";
        case 70: return "Social";
        case 71: return "Push";
        case 72: return "Save-Load";
        default: return "<unknown>";
    }
}

const char* Event_ShortName(int type, int subtype) {
    switch (type) {
        case 0: return "Create";
        case 1: return "Destroy";
        case 2: std::snprintf(g_short, sizeof g_short, "Alarm %d", subtype); return g_short;
        // Prefix and word are joined without a space, so subtype 1 gives "BeginStep" and subtype 0
        // gives "Step". The result becomes part of the compiled code's name.
        case 3: std::snprintf(g_short, sizeof g_short, "%s%s", Event_StepPrefix(subtype), "Step"); return g_short;
        // For a collision the subtype is the index of the other object, so the event is named
        // after that object.
        case 4: return Object_GetName(subtype);
        case 5: return Event_KeyName(subtype);
        case 6: return Event_MouseName(subtype);
        // Type 7 covers two groups split at 60: lower subtypes are looked up as other events, the
        // rest as async ones. Both Event_GetDescription and this function must split at the same
        // number.
        case 7: return subtype >= 60 ? Event_AsyncName(subtype) : Event_OtherName(subtype);
        case 8: return "Draw";
        case 9: std::snprintf(g_short, sizeof g_short, "press %s", Event_KeyName(subtype)); return g_short;
        case 10: std::snprintf(g_short, sizeof g_short, "release %s", Event_KeyName(subtype)); return g_short;
        default: return "<Unknown Event>";
    }
}

const char* Event_GetDescription(int type, int subtype) {
    char* d = g_description;
    // The size is taken from the array itself, since sizeof on the pointer d would give only the
    // size of a pointer. Long object names are cut to fit.
    const size_t n = sizeof g_description;
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2: std::snprintf(d, n, "Alarm Event for alarm %d", subtype); break;
        case 3: std::snprintf(d, n, " Step Event%d", subtype); break;
        case 4: std::snprintf(d, n, "Collision Event with object %s", Object_GetName(subtype)); break;
        case 5: std::snprintf(d, n, "%s%s%s", "Keyboard Event for ", Event_KeyName(subtype), " Key"); break;
        case 6: std::snprintf(d, n, "Mouse Event for %s", Event_MouseName(subtype)); break;
        case 7:
            if (subtype >= 60) std::snprintf(d, n, "Async Event: %s", Event_AsyncName(subtype));
            else std::snprintf(d, n, "Other Event: %s", Event_OtherName(subtype));
            break;
        case 8: return "Draw Event";
        case 9: std::snprintf(d, n, "Key Press Event for %s Key", Event_KeyName(subtype)); break;
        case 10: std::snprintf(d, n, "Key Release Event for %s Key", Event_KeyName(subtype)); break;
        default: return "<Unknown Event>";
    }
    return d;
}
