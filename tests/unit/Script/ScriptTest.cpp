// The script list from the game file, script execution with the argument slots, and the script
// built-ins.
#include "Files/Code/Code_Arguments.h"
#include "Files/Script/Script_Class.h"
#include "unit/VM/VMFixture.h"

namespace {

void ArgCount(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    ScriptValue_SetReal(result, ScriptArgumentCount * 100.0 + (ScriptArguments[14].Kind() == VALUE_REAL ? ScriptArguments[14].real : 0));
}

ScriptValue Number(double v) {
    ScriptValue value{};
    ScriptValue_SetReal(value, v);
    return value;
}

TEST_F(VMTest, ScriptListExecutionAndBuiltins) {
    EnsureTestBuiltin("test_argcount", ArgCount, 0);
    Load({{"zxs_Script_count", "call.i test_argcount 0\nret.v"}, {"zxs_Script_fail", "push.i 1\npush.i 0\nrem.i.i\nconv.i.v"}},
         {{"scr_count", 0}, {"", -1}, {"scr_fail", 1}});
    EXPECT_EQ(Script_Find("scr_fail"), 2);
    EXPECT_TRUE(Script_Exists(0));
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_STREQ(Script_GetName(9), "<undefined>");

    // script_execute with 20 arguments passes 15; the slots beyond what was given read 0.
    ScriptValue args[20];
    for (int i = 0; i < 20; ++i) args[i] = Number(i == 0 ? 0 : 7);
    ScriptArguments_Use(3);
    ScriptArguments[3] = Number(33);
    ScriptValue result{};
    F_ScriptExecute(result, nullptr, nullptr, 20, args);
    EXPECT_EQ(result.real, 1507.0);
    EXPECT_EQ(ScriptArguments[3].real, 33.0);  // the caller's slots are back
    F_ScriptExecute(result, nullptr, nullptr, 3, args);
    EXPECT_EQ(result.real, 200.0);             // slot 14 is real 0 with 2 arguments

    ::testing::internal::CaptureStdout();
    ScriptValue missing = Number(1);
    F_ScriptExecute(result, nullptr, nullptr, 1, &missing);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Trying to execute non-existing script."), std::string::npos);
    EXPECT_FALSE(Code_ErrorsOff);

    ScriptValue index = Number(2.5);  // rounds to the even 2
    F_ScriptGetName(result, nullptr, nullptr, 1, &index);
    EXPECT_STREQ(result.str, "scr_fail");
    F_ScriptExists(result, nullptr, nullptr, 1, &missing);
    EXPECT_EQ(result.real, 0.0);
    F_ScriptGetText(result, nullptr, nullptr, 1, &index);
    EXPECT_STREQ(result.str, "");
    ScriptValue_Free(result);
}

}  // namespace
