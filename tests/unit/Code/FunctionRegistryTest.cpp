/*
 * Exercises the table of built-in functions: finding them by name, reading their argument counts,
 * growing the table and calling through it. An index tells by its range what it refers to:
 * built-ins count up from 0 in the order they were registered, while scripts and extension
 * functions start at bases of their own. The tests therefore work on an emptied table, where the
 * first registration is sure to get index 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"

namespace {

// The two differ only in the number they return, which tells a test which one ran. Neither sets
// the kind of the result.
void First(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) { result.real = 1; }
void Second(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) { result.real = 2; }

// Runs each test on an empty registry and script list, and puts back what was there.
class FunctionRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
    }
    // The test's table is freed while it is still the global one; after the restore, the saved
    // table would be freed in its place.
    void TearDown() override {
        Function_FreeAll();
        Script_Free();
        BuiltinFunctions = m_saved;
    }
    static void SetScripts(std::initializer_list<const char*> names) {
        Scripts.count = static_cast<int32_t>(names.size());
        Scripts.names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * names.size(), true));
        int i = 0;
        for (const char* name : names) Scripts.names[i++] = String_Duplicate(name);
    }
    BuiltinFunctionTable m_saved{};
};

TEST_F(FunctionRegistry, FindsScriptsBeforeBuiltInsAndBuiltInsInRegistrationOrder) {
    Function_Register("abs", First, 1);
    Function_Register("show_message", First, 1);
    Function_Register("abs", Second, 2);  // never found by name: the first one wins
    // The null in the middle still takes up a place, so show_message is script 2.
    SetScripts({"scr_move", nullptr, "show_message"});

    struct Case { const char* name; bool found; int32_t index; };
    const Case cases[] = {
        {"abs", true, 0},
        {"show_message", true, FUNCTION_SCRIPT_BASE + 2},  // a script hides the built-in
        {"scr_move", true, FUNCTION_SCRIPT_BASE + 0},
        {"ABS", false, -1},                                 // case matters
        {"", false, -1},
        {nullptr, false, -1},
        {"no_such_function", false, -1},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a failed search really writes -1 and does not leave the
        // index alone.
        int32_t index = 12345;
        EXPECT_EQ(Function_Find(c.name, &index), c.found) << (c.name ? c.name : "(null)");
        EXPECT_EQ(index, c.index) << (c.name ? c.name : "(null)");
    }
}

TEST_F(FunctionRegistry, ArgumentCountsByIndexRange) {
    Function_Register("any", First, -1);
    Function_Register("two", First, 2);
    EXPECT_EQ(Function_GetArgCount(0), -1);
    EXPECT_EQ(Function_GetArgCount(1), 2);
    // Two rows are registered, so 2 is the first index past the end. -100 means there is no such
    // function, whereas -1 means any number of arguments.
    EXPECT_EQ(Function_GetArgCount(2), -100);
    EXPECT_EQ(Function_GetArgCount(-1), -100);
    EXPECT_EQ(Function_GetArgCount(99999), -100);
    // The test adds no script, and a script index still gives -1.
    EXPECT_EQ(Function_GetArgCount(FUNCTION_SCRIPT_BASE), -1);
    EXPECT_EQ(Function_GetArgCount(FUNCTION_EXTENSION_BASE + 3), -100);  // no such extension function
}

TEST_F(FunctionRegistry, TableGrowsByFiveHundredAndKeepsIndices) {
    // Each name is a temporary string that is gone after its statement, so the lookups below work
    // only because the table keeps a copy.
    for (int i = 0; i < 500; ++i) Function_Register(("f" + std::to_string(i)).c_str(), First, i % 3);
    EXPECT_EQ(BuiltinFunctions.capacity, 500);
    // Row 501 is the first that does not fit, and it takes the capacity from 500 to 1000. Finding
    // f499 afterwards shows that the old rows came along.
    Function_Register("f500", Second, 7);
    EXPECT_EQ(BuiltinFunctions.capacity, 1000);
    EXPECT_EQ(BuiltinFunctions.count, 501);
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("f499", &index));
    EXPECT_EQ(index, 499);
    ASSERT_TRUE(Function_Find("f500", &index));
    EXPECT_EQ(index, 500);
    EXPECT_EQ(BuiltinFunctions.entries[500].usageCount, -1);
    EXPECT_EQ(Function_GetArgCount(500), 7);
}

TEST_F(FunctionRegistry, CallSetsTheCurrentBuiltInAndPresetsTheResult) {
    Function_Register("first", First, 0);
    Function_Register("second", Second, 0);
    // Only the code behind the name changes: index 0 now returns 2, but the current built-in is
    // still called "first".
    Function_Replace("first", Second);
    Function_Replace("missing", First);  // nothing happens
    ScriptValue result;
    // Second writes only the number, so the real kind seen after the call must have been set by
    // Function_Call.
    result.kind = VALUE_UNDEFINED;
    Function_Call(0, result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.real, 2);
    EXPECT_STREQ(CurrentBuiltin->name, "first");
}

TEST_F(FunctionRegistry, LongNamesAreCutToSixtyThreeCharacters) {
    std::string name(80, 'n');
    Function_Register(name.c_str(), First, 0);
    // The string is built up to the terminator, so this also shows that one follows the 63rd
    // character.
    EXPECT_EQ(std::string(BuiltinFunctions.entries[0].name), name.substr(0, 63));
}

}  // namespace
