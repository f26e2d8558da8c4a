#pragma once
// Calls built-ins the way compiled code does: registered in a table of their own, found by name
// and called with script values. Results are kept until the test ends.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Variable/ScriptValue.h"

inline ScriptValue Num(double number) {
    ScriptValue value{};
    ScriptValue_SetReal(value, number);
    return value;
}

// An owned copy of the text; a null text makes a string value without text.
inline ScriptValue Str(const char* text) {
    ScriptValue value{};
    ScriptValue_SetString(value, String_Duplicate(text));
    return value;
}

// A table of built-ins of its own for a fixture that needs more than BuiltinTest (a screen, a
// save area): Open registers the groups, Close frees them and puts the program's table back.
class OwnBuiltins {
public:
    void Open(std::initializer_list<void (*)()> groups) {
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
        for (auto group : groups) group();
    }
    void Close() {
        Function_FreeAll();
        BuiltinFunctions = m_saved;
    }
    // The real result of a built-in called with real arguments only.
    static double CallReal(const char* name, std::initializer_list<double> numbers) {
        int32_t index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<ScriptValue> args;
        for (double n : numbers) args.push_back(Num(n));
        ScriptValue result = Num(0);
        if (index >= 0) Function_Call(index, result, nullptr, nullptr, int32_t(args.size()), args.data());
        const double value = result.real;
        ScriptValue_Free(result);
        return value;
    }

private:
    BuiltinFunctionTable m_saved{};
};

class BuiltinTest : public ::testing::Test {
protected:
    // Registers the groups into a table of their own.
    explicit BuiltinTest(std::initializer_list<void (*)()> groups) : m_groups(groups) {}

    void SetUp() override {
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
        for (auto group : m_groups) group();
        m_savedErrorsOff = Code_ErrorsOff;
    }
    void TearDown() override {
        for (ScriptValue& value : m_results) ScriptValue_Free(value);
        Function_FreeAll();
        BuiltinFunctions = m_saved;
        Code_ErrorsOff = m_savedErrorsOff;
        Code_QuietErrors = false;
        Code_ErrorFlag = false;
    }

    // Calls the built-in with the arguments (which it takes over and frees).
    const ScriptValue& Call(const char* name, std::initializer_list<ScriptValue> args) {
        return Call(name, std::vector<ScriptValue>(args));
    }
    const ScriptValue& Call(const char* name, const std::vector<ScriptValue>& args) {
        int32_t index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<ScriptValue> argv(args);
        auto argc = static_cast<int32_t>(argv.size());
        m_results.emplace_back();
        ScriptValue& result = m_results.back();
        result = Num(0);
        if (index >= 0) Function_Call(index, result, nullptr, nullptr, argc, argv.data());
        for (int32_t i = 0; i < argc; ++i) ScriptValue_Free(argv[i]);
        return result;
    }
    double Real(const char* name, std::initializer_list<ScriptValue> args) {
        const ScriptValue& result = Call(name, args);
        EXPECT_EQ(result.Kind(), VALUE_REAL) << name;
        return result.real;
    }
    // A real result of a built-in called with real arguments only.
    double RealOf(const char* name, std::initializer_list<double> numbers) {
        std::vector<ScriptValue> args;
        for (double number : numbers) args.push_back(Num(number));
        const ScriptValue& result = Call(name, args);
        EXPECT_EQ(result.Kind(), VALUE_REAL) << name;
        return result.real;
    }
    // The text of a string result; "<null>" for a string without text, "<real>" for a real.
    std::string Text(const char* name, std::initializer_list<ScriptValue> args) {
        const ScriptValue& result = Call(name, args);
        if (result.Kind() != VALUE_STRING) return "<real>";
        return result.str ? result.str : "<null>";
    }
    // Runs fn with the program console captured; returns what it wrote.
    template <class Fn>
    std::string Console(Fn fn) {
        ::testing::internal::CaptureStdout();
        fn();
        return ::testing::internal::GetCapturedStdout();
    }

private:
    std::vector<void (*)()> m_groups;
    BuiltinFunctionTable m_saved{};
    bool m_savedErrorsOff = false;
    std::deque<ScriptValue> m_results;
};
