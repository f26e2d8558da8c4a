/*
 * Turns script arguments into string results: each built-in reads args, works on UTF-8 bytes and
 * leaves a real or a text in result. Character positions from game code are rounded, lowered by
 * one to a 0-based index and then walked to a byte pointer with CharAt, while the byte built-ins
 * index the text directly. Edits are made on a new buffer or a duplicate, so the text held by an
 * argument stays as it was. Several functions return early without writing result, and game code
 * then sees whatever the caller had put there. The helpers in the unnamed namespace keep no state
 * except the case locale.
 */
#include "Files/Function/Function_String.h"

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/UTF8.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Function/Function_Value.h"
#include "Platform/MemoryManager.h"

namespace {

// Texts longer than this are not made: lengths of texts are 32-bit throughout the runner.
constexpr size_t kMaxTextBytes = 0x7FFFFFF0u;
// The widest field string_format pads a number to, and the most decimals it prints.
constexpr int64_t kMaxFormatWidth = 65535;

// Copies length bytes and adds the terminator, so bytes need not be terminated itself. With length
// 0 the copy is skipped, the pointer is not read, and the outcome is an empty text rather than a
// null one.
char* NewText(const char* bytes, size_t length) {
    auto* text = static_cast<char*>(MEM_ALLOC(length + 1, false));
    if (length) std::memcpy(text, bytes, length);
    text[length] = 0;
    return text;
}

// Takes the byte length from the string instead of measuring up to a terminator.
char* NewText(const std::string& text) { return NewText(text.data(), text.size()); }

// Expects null or a buffer made for this result, not a pointer into an argument; the functions
// below duplicate an argument's text before they pass it on.
void SetText(ScriptValue& result, char* text) { ScriptValue_SetString(result, text); }

// Integer kinds fail this test, so the built-ins that use it answer an integer position as they
// answer a wrong type.
bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
bool IsString(const ScriptValue& value) { return value.Kind() == VALUE_STRING; }

// The byte position of character index (0-based), or the terminator when the text is shorter.
const char* CharAt(const char* text, int64_t index) {
    // The terminator check stops the walk, so an index past the end is harmless: index 9 in "abc"
    // gives the terminator. A negative index gives the start.
    while (index > 0 && *text) {
        utf8_decode_char(text);
        --index;
    }
    return text;
}

// 0-based character index of the first occurrence of needle in haystack; -1 when either text is
// null or empty, or when there is none.
int32_t String_FindChars(const char* needle, const char* haystack) {
    // The empty needle has to be refused here, since String_Replace would otherwise match at every
    // position and never move on.
    if (!needle || !haystack || !*needle || !*haystack) return -1;
    // The comparison below takes a number of characters, not bytes, so the needle is counted once
    // up front.
    int n = utf8_char_count(needle);
    int32_t index = 0;
    // Steps by whole characters while index counts them, so "b" in "éb" is found at 1 although its
    // byte offset is 2.
    for (const char* p = haystack; *p; utf8_decode_char(p), ++index)
        if (utf8_strncmp(p, needle, n) == 0) return index;
    return -1;
}

// A new text holding count characters from start (both already within the text).
char* String_SubChars(const char* text, int64_t start, int64_t count) {
    // The end is found by walking on from the start, so the text before it is not walked twice.
    // The byte length then falls out of the pointer difference, whatever the width of the
    // characters.
    const char* from = CharAt(text, start);
    const char* to = CharAt(from, count);
    return NewText(from, static_cast<size_t>(to - from));
}

// Replaces the first (or every) occurrence of find, left to right without overlap.
std::string String_Replace(const char* text, const char* find, const char* replacement, bool all) {
    // The outcome is never null: a null text gives an empty string, and a null or empty find gives
    // the text unchanged.
    std::string result;
    if (!text) return result;
    int findLength = find ? utf8_char_count(find) : 0;
    const char* working = text;
    while (*working) {
        int32_t at = String_FindChars(find, working);
        if (at < 0) break;
        const char* start = CharAt(working, at);
        result.append(working, start);
        if (replacement) result += replacement;
        // The search resumes behind the match in the source text, so an inserted replacement is
        // not searched again. Replacing every "aa" in "aaa" with "b" gives "ba".
        working = CharAt(start, findLength);
        if (!all) break;
    }
    result += working;
    return result;
}

// Removes count characters from the 1-based index, in place.
void String_DeleteChars(char* text, int64_t index, int64_t count) {
    int64_t length = utf8_char_count(text);
    int64_t start = index - 1;
    // An index of 0 or less, or one past the end, removes nothing; it is not moved to the nearest
    // character.
    if (start < 0 || start >= length || count <= 0) return;
    char* from = const_cast<char*>(CharAt(text, start));
    // Comparing count with what is left, rather than adding it to start, keeps a huge count from
    // overflowing. For "hello", index 2, count 3: start is 1, from is at "ello", to is at "o", and
    // "ho" remains.
    const char* to = CharAt(from, count < length - start ? count : length - start);
    // The ranges overlap, which memmove allows and memcpy does not. The extra byte moves the
    // terminator along.
    std::memmove(from, to, std::strlen(to) + 1);
}

// The characters below 128 of the text.
std::string String_KeepASCII(const char* text) {
    std::string kept;
    for (const char* p = text; *p;) {
        const char* at = p;
        // A character below 128 takes one byte in UTF-8, so copying the byte at its start copies
        // all of it.
        if (utf8_decode_char(p) < 128) kept += *at;
    }
    return kept;
}

// The user's wide-character case tables; a locale without UTF-8 (C, POSIX) maps ASCII only, so
// the portable UTF-8 tables stand in for it. Made once, never installed process-wide.
locale_t CaseLocale() {
    // A function-local static is initialised once even when threads race to the first call, and
    // later changes to the environment have no effect.
    static locale_t locale = [] {
        // The empty name selects the locale set in the environment.
        locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (user && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
        // The rejected locale is released before the fallback is made; the chosen one is kept for
        // the life of the process.
        if (user) freelocale(user);
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// Shared body of F_StringLower and F_StringUpper; a null text stays null.
void MapCase(ScriptValue& result, const ScriptValue* args, bool upper) {
    const char* text = Value_Text(args[0]);
    if (!text) return SetText(result, nullptr);
    locale_t locale = CaseLocale();
    // Sized for the worst case before the loop, which does no bounds check: a code of 16 bits
    // needs at most three UTF-8 bytes, and a mapped character can be longer than the one it
    // replaces.
    auto* out = static_cast<char*>(MEM_ALLOC(std::strlen(text) * 3 + 1, false));
    char* cursor = out;
    for (const char* p = text; *p;) {
        wint_t code = utf8_decode_char(p);
        wint_t mapped = upper ? (iswlower_l(code, locale) ? towupper_l(code, locale) : code)
                              : (iswupper_l(code, locale) ? towlower_l(code, locale) : code);
        // Moves cursor on by the bytes written, so the terminator after the loop lands directly
        // behind the last character.
        utf8_encode_char(cursor, static_cast<uint16_t>(mapped));
    }
    *cursor = 0;
    SetText(result, out);
}

// Filters byte by byte, which suits tests for ASCII only: the bytes of a multi-byte UTF-8
// character are all 128 or above, so no part of one is kept.
template <class Keep>
void KeepBytes(ScriptValue& result, const char* text, Keep keep) {
    std::string kept;
    for (const char* p = text; *p; ++p)
        if (keep(*p)) kept += *p;
    SetText(result, NewText(kept));
}

// Plain ranges instead of isalpha, so the answer does not depend on the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A value that is not a string goes through Value_Number. A string loses its non-ASCII characters,
// then blanks and control characters at both ends, and strtod reads the number at its front: "
// 12px " gives 12 and "abc" gives 0.
void F_Real(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (!IsString(args[0])) return ScriptValue_SetReal(result, Value_Number(args[0]));
    const char* text = args[0].str;
    // An empty text leaves result as it came in, as does one with nothing but blanks further down.
    if (!text || !*text) return;
    std::string kept = String_KeepASCII(text);
    size_t first = 0, last = kept.size();
    while (first < last && static_cast<unsigned char>(kept[first]) < 33) ++first;
    while (last > first && static_cast<unsigned char>(kept[last - 1]) < 33) --last;
    if (first == last) return;
    ScriptValue_SetReal(result, std::strtod(kept.substr(first, last - first).c_str(), nullptr));
}

void F_String(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetText(result, ScriptValue_ToText(args[0]));
}

void F_StringFormat(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // A string argument comes back as a copy, with the width and decimals ignored.
    if (IsString(args[0])) return SetText(result, String_Duplicate(args[0].str));
    double value = Arg_GetReal(args, 0);
    int64_t total = Arg_GetInt(args, 1);
    int64_t decimals = Arg_GetInt(args, 2);
    // The field is as wide as both arguments together: for 3.14159 with 5 and 2 the width is 7,
    // which gives "3.14" behind three spaces. A negative width makes printf pad on the right.
    int64_t width = total + decimals;
    if (width > kMaxFormatWidth) width = kMaxFormatWidth;
    if (width < -kMaxFormatWidth) width = -kMaxFormatWidth;
    if (decimals > kMaxFormatWidth) decimals = kMaxFormatWidth;
    // A dry run that only measures, because a large real can print hundreds of digits whatever the
    // width. The second call must use the same arguments to fit the buffer.
    int length = std::snprintf(nullptr, 0, "%*.*f", int(width), int(decimals), value);
    if (length < 0) return SetText(result, NewText("", 0));
    auto* text = static_cast<char*>(MEM_ALLOC(size_t(length) + 1, false));
    std::snprintf(text, size_t(length) + 1, "%*.*f", int(width), int(decimals), value);
    SetText(result, text);
}

// Builds the UTF-8 bytes by size of the code: one up to 127, two up to 2047, otherwise three. Code
// 8364 is 0x20AC and becomes E2 82 AC.
void F_Chr(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    int32_t c = Real_TruncateToInt32(Value_Number(args[0]));
    // At most three bytes are written, so the zeroed fourth one ends the text for the strlen
    // below. Code 0 therefore gives an empty text.
    char bytes[4] = {};
    char* out = bytes;
    if (c <= 127) {
        *out++ = char(c & 0x7F);
    } else if (c <= 2047) {
        utf8_encode_char(out, uint16_t(c));
    } else {
        *out++ = char(0xE0 | ((c >> 12) & 0x0F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    SetText(result, NewText(bytes, std::strlen(bytes)));
}

void F_AnsiChar(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // Keeps the low eight bits, so 321 gives the byte 65.
    char byte = char(int64_t(Value_Rounded(args[0])) & 0xFF);
    SetText(result, NewText(&byte, byte ? 1 : 0));
}

void F_Ord(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* text = Value_Text(args[0]);
    // Decodes the first character only; a null or empty text leaves result untouched.
    if (text && *text) ScriptValue_SetReal(result, utf8_decode_char(text));
}

void F_StringLength(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    ScriptValue_SetReal(result, utf8_char_count(Value_Text(args[0])));
}

void F_StringByteLength(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* text = Value_Text(args[0]);
    ScriptValue_SetReal(result, text ? double(std::strlen(text)) : 0.0);
}

void F_StringPos(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // The added 1 turns the 0-based index into a position and the -1 of a failed search into 0.
    // The needle is the first argument: "lo" in "hello" gives 3 + 1 = 4.
    ScriptValue_SetReal(result, String_FindChars(Value_Text(args[0]), Value_Text(args[1])) + 1);
}

void F_StringCopy(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // Set first, so that the early return below leaves a string with a null text instead of the
    // incoming value.
    SetText(result, nullptr);
    if (argc != 3 || !IsString(args[0]) || !IsReal(args[1]) || !IsReal(args[2]) || !args[0].str) return;
    const char* text = args[0].str;
    int64_t index = int64_t(Value_Rounded(args[1]));
    int64_t count = int64_t(Value_Rounded(args[2]));
    int64_t start = (index > 1 ? index : 1) - 1;
    int64_t n = count > 0 ? count : 0;
    int64_t length = utf8_char_count(text);
    // A count running past the end is cut. In "hello", index 4 with count 10 has start 3 and n
    // becomes 2, giving "lo". Index 6 gives n = 0 and an empty text, while index 7 gives -1, which
    // is reported.
    if (start + n > length) n = length - start;
    if (n < 0) {
        Function_ReportError(false, "string_copy(%s, %d, %d): Index is out of bounds", text, int(index), int(count));
        return SetText(result, NewText("", 0));
    }
    SetText(result, String_SubChars(text, start, n));
}

void F_StringCharAt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetText(result, nullptr);
    if (!IsString(args[0]) || !IsReal(args[1]) || !args[0].str) return;
    int64_t p = int64_t(Value_Rounded(args[1])) - 1;
    if (p < 0) p = 0;
    // Tested here because CharAt would stop at the terminator and give an empty text; this way a
    // position past the end leaves the null text.
    if (p >= utf8_char_count(args[0].str)) return;
    SetText(result, String_SubChars(args[0].str, p, 1));
}

void F_StringOrdAt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // The answer for wrong types and for positions past the end.
    ScriptValue_SetReal(result, -1);
    if (!IsString(args[0]) || !IsReal(args[1]) || !args[0].str) return;
    int64_t p = int64_t(Value_Rounded(args[1])) - 1;
    if (p < 0) p = 0;
    const char* at = CharAt(args[0].str, p);
    // CharAt stops at the terminator, so this one test covers both an empty text and a position
    // past the end.
    if (*at) ScriptValue_SetReal(result, utf8_decode_char(at));
}

void F_StringByteAt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (!IsString(args[0]) || !IsReal(args[1]) || !args[0].str) return;
    auto length = int64_t(std::strlen(args[0].str));
    if (length == 0) return;
    int64_t p = int64_t(Value_Rounded(args[1])) - 1;
    if (p < 0) p = 0;
    // Positions are held to the first and last byte, so any position in a text that is not empty
    // gives a byte.
    if (p > length - 1) p = length - 1;
    // Bytes are read as signed: 0xE9 gives -23, not 233.
    ScriptValue_SetReal(result, static_cast<signed char>(args[0].str[p]));
}

void F_StringSetByteAt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    char* copy = String_Duplicate(Value_Text(args[0]));
    // Handed over before the checks, so each failure returns the text unchanged. The write below
    // goes through copy afterwards and counts on result holding this very buffer.
    SetText(result, copy);
    if (!IsString(args[0]) || !IsReal(args[1]) || !IsReal(args[2])) return;
    int64_t p = int64_t(Value_Rounded(args[1])) - 1;
    if (copy && p >= 0 && p < int64_t(std::strlen(copy))) {
        // Only the low eight bits are stored; a value of 256 stores 0, which ends the text at that
        // position.
        copy[p] = char(Real_TruncateToInt32(args[2].real) & 0xFF);
        return;
    }
    Function_ReportError(false, "string_set_byte_at : index beyond end of string");
}

void F_StringDelete(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    char* copy = String_Duplicate(Value_Text(args[0]));
    if (copy) String_DeleteChars(copy, int64_t(Value_Rounded(args[1])), int64_t(Value_Rounded(args[2])));
    SetText(result, copy);
}

void F_StringInsert(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* insert = Value_Text(args[0]);
    const char* text = Value_Text(args[1]);
    if (!insert || !text) return SetText(result, nullptr);
    // Nothing to insert, so the text is copied without walking to the position.
    if (!*insert) return SetText(result, String_Duplicate(text));
    int64_t p = int64_t(Value_Rounded(args[2])) - 1;
    if (p < 0) p = 0;
    // A position past the end lands on the terminator and appends; one below 1 puts the insert in
    // front. "X" into "abc" at 2 gives "aXbc".
    const char* at = CharAt(text, p);
    std::string joined(text, at);
    joined += insert;
    joined += at;
    SetText(result, NewText(joined));
}

void F_StringLower(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    MapCase(result, args, false);
}

void F_StringUpper(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    MapCase(result, args, true);
}

void F_StringRepeat(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* text = Value_Text(args[0]);
    if (!text || !*text) return SetText(result, nullptr);
    int64_t count = int64_t(Value_Rounded(args[1]));
    if (count < 1) return SetText(result, NewText("", 0));
    size_t length = std::strlen(text);
    // Dividing the limit avoids the overflow that multiplying length by count could cause before
    // the comparison. Past this test the product fits the allocation below.
    if (size_t(count) > kMaxTextBytes / length) {
        Function_ReportError(false, "string_repeat: the text would be too long");
        return SetText(result, NewText("", 0));
    }
    auto* out = static_cast<char*>(MEM_ALLOC(length * size_t(count) + 1, false));
    for (int64_t i = 0; i < count; ++i) std::memcpy(out + length * size_t(i), text, length);
    out[length * size_t(count)] = 0;
    SetText(result, out);
}

void F_StringLetters(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* text = Value_Text(args[0]);
    if (!text || !*text) return SetText(result, nullptr);
    KeepBytes(result, text, IsLetter);
}

void F_StringDigits(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // Any other number of arguments is treated like a null text.
    const char* text = argc == 1 ? Value_Text(args[0]) : nullptr;
    if (!text || !*text) return SetText(result, nullptr);
    KeepBytes(result, text, IsDigit);
}

void F_StringLettersDigits(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* text = Value_Text(args[0]);
    if (!text || !*text) return SetText(result, nullptr);
    KeepBytes(result, text, [](char c) { return IsLetter(c) || IsDigit(c); });
}

void F_StringReplace(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetText(result, NewText(String_Replace(Value_Text(args[0]), Value_Text(args[1]), Value_Text(args[2]), false)));
}

void F_StringReplaceAll(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetText(result, NewText(String_Replace(Value_Text(args[0]), Value_Text(args[1]), Value_Text(args[2]), true)));
}

void F_StringCount(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* find = Value_Text(args[0]);
    const char* text = Value_Text(args[1]);
    if (!find || !text || !*find || !*text) return;
    int32_t count = 0;
    // Moves on one byte after a hit, so overlapping matches count: "aa" occurs three times in
    // "aaaa", where F_StringReplaceAll would replace two.
    for (const char* p = std::strstr(text, find); p; p = std::strstr(p + 1, find)) ++count;
    ScriptValue_SetReal(result, count);
}
