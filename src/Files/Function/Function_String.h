/*
 * Declares functions of one shared signature, so that game code can call each of them the same
 * way: argc values arrive in args and the answer goes into result. The definitions leave self and
 * other unused, so a call works without an instance. None of them relies on an earlier call, so
 * they can run in any order.
 */
#pragma once
// The string built-ins of game code (registered with the maths group). Character positions are
// 1-based and counted in 16-bit code points; a string value may hold a null text, which reads as
// the empty text.
#include "Files/Code/Code_Function.h"

void F_Real(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_String(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringFormat(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// For codes above 127 these two differ: F_Chr gives a UTF-8 character of two or three bytes,
// F_AnsiChar a single raw byte.
void F_Chr(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_AnsiChar(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_Ord(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// Counts characters where F_StringByteLength counts bytes, so "é" is 1 here and 2 there.
void F_StringLength(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringByteLength(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringPos(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringCopy(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// The three readers treat a position past the end differently: this one gives a null text,
// F_StringOrdAt gives -1, and F_StringByteAt gives the last byte.
void F_StringCharAt(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringOrdAt(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringByteAt(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// Returns a changed copy; the caller's text is left alone, as with F_StringDelete.
void F_StringSetByteAt(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringDelete(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringInsert(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringLower(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringUpper(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// A count below 1 gives an empty text.
void F_StringRepeat(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringLetters(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringDigits(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringLettersDigits(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringReplace(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_StringReplaceAll(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
// The text sought is the first argument here but the second in the two replace functions.
void F_StringCount(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
