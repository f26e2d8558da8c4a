/*
 * Keeps named values in two parallel arrays that share one count, and looks names up in them.
 * Built-in and game constants both end in Constant_Add, which appends copies. Constant_Find
 * searches these arrays alone and ignores case, while Constant_Resolve asks the resource finders
 * first and then wants an exact match.
 */
#include "Files/Code/Code_Constant.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Font/Font_Main.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Platform/MemoryManager.h"

ConstantRegistry Constants = {nullptr, nullptr, 0};

namespace {

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    // The loop ends with the shorter text, so this is true only when both ended together: "pi"
    // against "pi2" compares the terminator with '2' and fails.
    return *a == *b;
}

// A decimal number (sign, digits with an optional point, optional exponent) and nothing else.
bool ParseNumber(const char* text, double& number) {
    if (!text) return false;
    std::string trimmed = text;
    size_t first = 0, last = trimmed.size();
    while (first < last && IsBlank(trimmed[first])) ++first;
    while (last > first && IsBlank(trimmed[last - 1])) --last;
    trimmed = trimmed.substr(first, last - first);
    // Blank text is empty by now. Reading index 0 of an empty string gives the terminator, so no
    // sign is seen and the digit test below rejects it.
    size_t i = trimmed[0] == '+' || trimmed[0] == '-' ? 1 : 0;
    bool digits = false;
    // The hand scan keeps out forms that strtod would accept, such as "0x10", "inf" and "nan". It
    // lets several points through.
    for (; i < trimmed.size() && (std::isdigit(static_cast<unsigned char>(trimmed[i])) || trimmed[i] == '.'); ++i)
        digits = digits || trimmed[i] != '.';
    if (!digits) return false;
    if (i < trimmed.size() && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        ++i;
        if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) ++i;
        // An exponent without digits, as in "1e" or "1e+", is refused here.
        if (i == trimmed.size()) return false;
        while (i < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[i]))) ++i;
    }
    if (i != trimmed.size()) return false;
    char* end = nullptr;
    number = std::strtod(trimmed.c_str(), &end);
    // "1.2.3" fails because strtod stops at the second point, and "1e999" fails because it
    // overflows to infinity.
    return *end == '\0' && std::isfinite(number);
}

}  // namespace

// The value must not refer to an entry of the registry itself, because growing the array can move
// it before the copy is made.
void Constant_Add(const char* name, const ScriptValue& value) {
    int32_t count = Constants.count + 1;
    MemoryManager::ReallocInPlace(Constants.names, sizeof(char*) * count, __FILE__, __LINE__);
    MemoryManager::ReallocInPlace(Constants.values, sizeof(ScriptValue) * count, __FILE__, __LINE__);
    Constants.names[Constants.count] = String_Duplicate(name);
    ScriptValue_Copy(Constants.values[Constants.count], value);
    // The count goes up last, once both arrays have the new entry filled.
    Constants.count = count;
}

void Constant_AddReal(const char* name, double value) {
    ScriptValue real{};
    ScriptValue_SetReal(real, value);
    Constant_Add(name, real);
}

bool Constant_IsValidName(const char* text) {
    // Empty text fails here as well, since its terminator cannot start a name.
    if (!text || !IsNameStart(static_cast<unsigned char>(*text))) return false;
    for (const char* c = text + 1; *c; ++c)
        if (!IsNameChar(static_cast<unsigned char>(*c))) return false;
    return true;
}

bool Constant_AddFromText(const char* name, const char* valueText) {
    char* trimmed = nullptr;
    AssignTrimmed(&trimmed, name ? name : "");
    bool valid = Constant_IsValidName(trimmed);
    if (valid) {
        double number = 0.0;
        // The reset is needed because a refused number may already have been written: "1e999"
        // leaves infinity behind.
        if (!ParseNumber(valueText, number)) number = 0.0;
        Constant_AddReal(trimmed, number);
    } else {
        std::string message = std::string("Constant name ") + (trimmed ? trimmed : "") + "  is not valid.";
        ShowMessageBox(message.c_str());
    }
    MemoryManager::Free(trimmed);
    return valid;
}

bool Constant_AddGameConstants() {
    // Constants added before an invalid name stay registered.
    for (int32_t i = 0; i < g_GameOptions.constantCount; ++i)
        if (!Constant_AddFromText(g_GameOptions.constantNames.Get(i), g_GameOptions.constantValues.Get(i)))
            return false;
    return true;
}

// The pointer leads into the values array, so it holds only until the next Constant_Add or
// Constant_Free.
const ScriptValue* Constant_Find(const char* name) {
    if (!name) return nullptr;
    for (int32_t i = Constants.count - 1; i >= 0; --i)
        if (Constants.names[i] && EqualsIgnoringCase(Constants.names[i], name)) return &Constants.values[i];
    return nullptr;
}

bool Constant_Resolve(const char* name, ScriptValue& value) {
    // The old content is released first, so the caller must pass an initialised value.
    ScriptValue_Free(value);
    ScriptValue_SetReal(value, 0.0);
    if (!name) return false;
    // Resource names come first, in this order of kinds.
    static int32_t (*const kFinders[])(const char*) = {Object_Find, Sprite_Find, Sound_Find,    Audio_Find,
                                                       Background_Find, Path_Find, Font_Find, TimeLine_Find,
                                                       Script_Find, Room_Find};
    // The first finder with an answer wins: a name shared by an object and a sprite gives the
    // object's index. The value is already a real, so only its number is written.
    for (auto find : kFinders) {
        int32_t index = find(name);
        if (index >= 0) {
            value.real = index;
            return true;
        }
    }
    for (int32_t i = Constants.count - 1; i >= 0; --i) {
        // Case counts here, so "PI" does not match "pi" although Constant_Find would accept it.
        if (Constants.names[i] && std::strcmp(Constants.names[i], name) == 0) {
            ScriptValue_Copy(value, Constants.values[i]);
            return true;
        }
    }
    return false;
}

void Constant_Free() {
    for (int32_t i = 0; i < Constants.count; ++i) {
        MemoryManager::Free(Constants.names[i]);
        ScriptValue_Free(Constants.values[i]);
    }
    MemoryManager::Free(Constants.names);
    MemoryManager::Free(Constants.values);
    // Clearing the pointers and the count makes later searches find nothing and lets Constant_Add
    // begin again.
    Constants = {nullptr, nullptr, 0};
}
