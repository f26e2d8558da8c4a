/*
 * Feeds hand-built script values to the argument readers and checks the int, int-or-pointer, real
 * and string each of them gives, then the two ways a wrong kind is handled. A wrong kind normally
 * ends in a printed fatal error, and in quiet mode it gives a fallback value instead. The error
 * tests talk to the readers through global flags, which they put back themselves because there is
 * no fixture here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"

namespace {

ScriptValue Real(double number) {
    ScriptValue value{};
    value.kind = VALUE_REAL;
    value.real = number;
    return value;
}
ScriptValue Int64(int64_t number) {
    ScriptValue value{};
    value.kind = VALUE_INT64;
    value.v64 = number;
    return value;
}
ScriptValue Int32(int32_t number) {
    ScriptValue value{};
    value.kind = VALUE_INT32;
    value.v32 = number;
    return value;
}
ScriptValue Text(const char* text) {
    ScriptValue value{};
    value.kind = VALUE_STRING;
    value.str = const_cast<char*>(text);
    return value;
}

TEST(ArgumentReaders, NumbersTruncateTowardZero) {
    // A real beyond the int range, such as 3e9 against a maximum of 2147483647, gives INT32_MIN,
    // and so does NaN. The 64-bit 0x100000005 keeps its low 32 bits as an int, which is 5, but its
    // full value 4294967296 + 5 as a real.
    struct Case { ScriptValue arg; int32_t asInt; double asReal; };
    const Case cases[] = {
        {Real(2.9), 2, 2.9},
        {Real(-2.9), -2, -2.9},
        {Real(3e9), INT32_MIN, 3e9},
        {Real(-3e9), INT32_MIN, -3e9},
        {Real(std::numeric_limits<double>::quiet_NaN()), INT32_MIN, std::nan("")},
        {Int64(0x100000005LL), 5, 4294967301.0},
        {Int32(-7), -7, -7.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Arg_GetInt(&c.arg, 0), c.asInt);
        EXPECT_EQ(Arg_GetIntOrPointer(&c.arg, 0), c.asInt);
        // NaN is unequal even to itself, so EXPECT_EQ would fail on the right answer.
        if (std::isnan(c.asReal))
            EXPECT_TRUE(std::isnan(Arg_GetReal(&c.arg, 0)));
        else
            EXPECT_EQ(Arg_GetReal(&c.arg, 0), c.asReal);
    }
    ScriptValue pointer{};
    pointer.kind = VALUE_PTR;
    // The low 32 bits of this address are 0x00000042, and they are what the reader returns.
    pointer.ptr = reinterpret_cast<void*>(uintptr_t{0x1234'0000'0042});
    EXPECT_EQ(Arg_GetIntOrPointer(&pointer, 0), 0x42);

    ScriptValue args[] = {Real(1), Text("hello")};
    EXPECT_EQ(Arg_GetString(args, 1), args[1].str);  // the value's own text
}

void TakesAString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    result.real = Arg_GetString(args, 0) ? 1 : -1;
}

TEST(ArgumentReaders, AWrongKindIsAFatalErrorThatStopsTheGamesCode) {
    Function_Register("string_length", TakesAString, 1);
    int32_t index = -1;
    // The index is looked up, not assumed to be 0, since this test does not empty the table first.
    Function_Find("string_length", &index);
    ScriptValue result{};
    ScriptValue arg = Real(4);
    ::testing::internal::CaptureStdout();
    Function_Call(index, result, nullptr, nullptr, 1, &arg);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("ERROR!!! :: "), std::string::npos);
    EXPECT_NE(console.find("string_length argument 1 incorrect type expecting a String"), std::string::npos) << console;
    // The error leaves both flags set, so they are cleared below or later tests would start in a
    // stopped run.
    EXPECT_TRUE(Code_RunStopped);
    EXPECT_TRUE(Code_ErrorsOff);
    Code_RunStopped = Code_ErrorsOff = false;
}

TEST(ArgumentReaders, WrongKindsWhileQuietGiveTheFallbackAndMarkTheRun) {
    Code_QuietErrors = true;
    // Cleared first, so that the check after the reads can pass only because one of them set it.
    Code_ErrorFlag = false;
    ScriptValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    ScriptValue text = Text("7");
    EXPECT_EQ(Arg_GetInt(&text, 0), 0);
    EXPECT_EQ(Arg_GetIntOrPointer(&undefined, 0), -1);
    EXPECT_EQ(Arg_GetReal(&text, 0), 0.0);
    ScriptValue number = Real(1);
    EXPECT_EQ(Arg_GetString(&number, 0), nullptr);
    EXPECT_TRUE(Code_ErrorFlag);
    Code_QuietErrors = false;
    Code_ErrorFlag = false;
}

}  // namespace
