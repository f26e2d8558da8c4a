// Functions of a shared library defined and called by index: every shape of argument list and
// result, the definitions that fail, the calls that do nothing, and releasing the library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Support/Support_DLL.h"
#include "Files/Variable/ScriptValue.h"
#include "Zorvex.h"

namespace {

const std::string kLibrary = ZORVEX_TEST_LIBRARY;

using Argument = std::variant<double, const char*>;

std::vector<ScriptValue> Values(const std::vector<Argument>& arguments) {
    std::vector<ScriptValue> values;
    for (const Argument& argument : arguments) {
        ScriptValue value{};
        if (const double* real = std::get_if<double>(&argument)) ScriptValue_SetReal(value, *real);
        else ScriptValue_SetString(value, String_Duplicate(std::get<const char*>(argument)));
        values.push_back(value);
    }
    return values;
}

// kinds: one letter per argument, 'r' a real and 's' a string.
int32_t Define(const char* name, const std::string& kinds, bool resultIsString, const std::string& library = kLibrary) {
    int32_t kindWords[EXTERNAL_MAX_ARGUMENTS] = {};
    for (size_t i = 0; i < kinds.size() && i < EXTERNAL_MAX_ARGUMENTS; ++i)
        kindWords[i] = kinds[i] == 's' ? EXTERNAL_KIND_STRING : EXTERNAL_KIND_REAL;
    return External_Define(library.c_str(), name, 0, int32_t(kinds.size()), kindWords, resultIsString);
}

// Calls and frees the arguments; the caller frees the result.
ScriptValue Call(int32_t index, const std::vector<Argument>& arguments) {
    std::vector<ScriptValue> values = Values(arguments);
    ScriptValue result{};
    External_Call(index, int32_t(values.size()), values.data(), result);
    for (ScriptValue& value : values) ScriptValue_Free(value);
    return result;
}

double CallReal(int32_t index, const std::vector<Argument>& arguments) {
    ScriptValue result = Call(index, arguments);
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    double real = result.Kind() == VALUE_REAL ? result.real : -1;
    ScriptValue_Free(result);
    return real;
}

std::string CallText(int32_t index, const std::vector<Argument>& arguments) {
    ScriptValue result = Call(index, arguments);
    EXPECT_EQ(result.Kind(), VALUE_STRING);
    std::string text = result.Kind() == VALUE_STRING && result.str ? result.str : "<none>";
    ScriptValue_Free(result);
    return text;
}

std::string Repeat(char kind, int count) { return std::string(size_t(count), kind); }

TEST(ExternalCall, EveryShapeOfArgumentsGivesItsRealResult) {
    const struct {
        const char* name;
        std::string kinds;
        std::vector<Argument> arguments;
        double expected;
    } kCases[] = {
        {"zx_zero", "", {}, 42},
        {"zx_add", "rr", {2.5, 4.0}, 6.5},
        {"zx_length", "s", {"abcd"}, 4},
        {"zx_real_string", "rs", {3.0, "ab"}, 3 * 10 + 2},
        {"zx_string_real", "sr", {"abc", 7.0}, 3 * 10 + 7},
        {"zx_mixed4", "srsr", {"a", 2.0, "abc", 4.0}, 1 * 1000 + 2 * 100 + 3 * 10 + 4},
        {"zx_strings4", "ssss", {"a", "ab", "abc", "abcd"}, 1234},
        {"zx_reals5", "rrrrr", {1.0, 2.0, 3.0, 4.0, 5.0}, 1 + 4 + 9 + 16 + 25},
        {"zx_reals16", Repeat('r', 16), {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0},
         16.0 * 17 * 33 / 6},
    };
    for (const auto& c : kCases) {
        int32_t index = Define(c.name, c.kinds, false);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_DOUBLE_EQ(CallReal(index, c.arguments), c.expected) << c.name;
    }
}

TEST(ExternalCall, StringResultsAreCopiedAndANullOneIsAStringWithoutText) {
    EXPECT_EQ(CallText(Define("zx_hello", "", true), {}), "hello");
    EXPECT_EQ(CallText(Define("zx_concat", "ss", true), {"ab", "cd"}), "abcd");
    EXPECT_EQ(CallText(Define("zx_repeat", "sr", true), {"xy", 3.0}), "xyxyxy");
    EXPECT_EQ(CallText(Define("zx_reals6_text", "rrrrrr", true), {1.0, 2.0, 3.0, 4.0, 5.0, 6.5}), "1 2 3 4 5 6.5");
    EXPECT_EQ(CallText(Define("zx_null", "", true), {}), "<none>");
}

TEST(ExternalCall, DefinitionsThatFail) {
    EXPECT_EQ(Define("zx_reals16", Repeat('r', 17), false), -1);             // more than 16 arguments
    EXPECT_EQ(Define("zx_reals5", "rrrrs", false), -1);                       // a string among 5
    EXPECT_EQ(Define("zx_missing", "", false), -1);                           // no such export
    EXPECT_EQ(Define("zx_zero", "", false, "/nonexistent/zxtest.so"), -1);    // no such library
    EXPECT_EQ(External_Define(nullptr, "zx_zero", 0, 0, nullptr, false), -1);
}

TEST(ExternalCall, ALibraryNamedWithDllIsTheSharedObjectOfItsStem) {
    std::string dll = kLibrary.substr(0, kLibrary.size() - 3) + ".DLL";
    EXPECT_DOUBLE_EQ(CallReal(Define("zx_add", "rr", false, dll), {1.0, 2.0}), 3);
}

TEST(ExternalCall, CallsThatDoNothingGiveRealZero) {
    int32_t add = Define("zx_add", "rr", false);
    EXPECT_EQ(CallReal(add, {1.0}), 0);                 // one argument fewer
    EXPECT_EQ(CallReal(add, {1.0, 2.0, 3.0}), 0);       // one more
    EXPECT_EQ(CallReal(-1, {}), 0);
    EXPECT_EQ(CallReal(1 << 20, {}), 0);
    // Arguments of the other kind: a real for a string parameter is "", a string for a real is 0.
    EXPECT_EQ(CallReal(Define("zx_length", "s", false), {5.0}), 0);
    EXPECT_EQ(CallReal(add, {"7", 2.0}), 2);
    // "-ext": every function answers real 0, string functions too.
    int32_t hello = Define("zx_hello", "", true);
    Switches.noExternalCalls = true;
    EXPECT_EQ(CallReal(add, {1.0, 2.0}), 0);
    EXPECT_EQ(CallReal(hello, {}), 0);
    Switches.noExternalCalls = false;
    EXPECT_EQ(CallText(hello, {}), "hello");
}

TEST(ExternalCall, FreeingReleasesOnlyTheLibraryOfThatExactPath) {
    int32_t add = Define("zx_add", "rr", false);
    External_Free("zxtest.so");  // the bare name is another path: nothing is released
    EXPECT_EQ(CallReal(add, {1.0, 2.0}), 3);
    External_Free(kLibrary.c_str());
    EXPECT_EQ(CallReal(add, {1.0, 2.0}), 0);
    int32_t again = Define("zx_add", "rr", false);  // loads the library anew for the new function
    EXPECT_EQ(CallReal(again, {1.0, 2.0}), 3);
    EXPECT_EQ(CallReal(add, {1.0, 2.0}), 0);
}

}  // namespace
