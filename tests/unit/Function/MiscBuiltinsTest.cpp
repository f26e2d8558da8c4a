/*
 * Calls the miscellaneous built-ins by name: debug output, access to variables by name, external
 * functions, events and the Windows 8 stubs. Most checks capture the console, because these
 * functions report errors by printing a message and still return a value. Global variables are set
 * up before each fixture test and freed after it. Tests that change switches, the log path or the
 * function table save the old state and put it back at their end.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "FunctionFixture.h"
#include "Zorvex.h"

namespace {

// Variables live between the base SetUp and the base TearDown: they are created after the one and
// freed before the other.
class MiscBuiltins : public BuiltinTest {
protected:
    MiscBuiltins() : BuiltinTest({InitMiscFunctions, InitWin8Functions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Variable_InitGlobals();
    }
    void TearDown() override {
        Variable_Free();
        BuiltinTest::TearDown();
    }
    // Drops the result and returns only what the call printed.
    std::string Errors(const char* name, std::initializer_list<ScriptValue> args) {
        return Console([&] { Call(name, args); });
    }
};

TEST_F(MiscBuiltins, ShowDebugMessageWritesTheTextAndALineEnd) {
    // Whole numbers print without decimals, others with two. The text is not used as a format, so
    // a percent sign passes through, and 5000 characters arrive uncut.
    EXPECT_EQ(Console([&] { Call("show_debug_message", {Num(3)}); }), "3\n");
    EXPECT_EQ(Console([&] { Call("show_debug_message", {Num(2.5)}); }), "2.50\n");
    EXPECT_EQ(Console([&] { Call("show_debug_message", {Str("50% done")}); }), "50% done\n");
    std::string longText(5000, 'x');
    EXPECT_EQ(Console([&] { Call("show_debug_message", {Str(longText.c_str())}); }), longText + "\n");
}

TEST_F(MiscBuiltins, ShowDebugMessageReachesTheOutputLog) {
    // mkstemp overwrites the X characters in place, so this must be a writable array rather than a
    // pointer to a literal.
    char path[] = "/tmp/zorvex_output_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; the log is written by path.
    close(fd);
    std::string saved = OutputLogFile;
    OutputLogFile = path;
    Console([&] {
        Call("show_debug_message", {Str("first line")});
        Call("show_debug_message", {Num(42)});
    });
    OutputLogFile = saved;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // The second message is added after the first instead of replacing it.
    EXPECT_EQ(text.str(), "first line\n42\n");
    std::remove(path);
}

TEST_F(MiscBuiltins, ShowDebugOverlaySwitchesOneBit) {
    int saved = Switches.debugOverlayFlags;
    // Bit 0 is already on and must survive. The overlay is the bit worth 2, so switching it on
    // gives 1 + 2 = 3 and switching it off returns to 1.
    Switches.debugOverlayFlags = 1;
    Call("show_debug_overlay", {Num(1)});
    EXPECT_EQ(Switches.debugOverlayFlags, 3);
    Call("show_debug_overlay", {Str("0")});
    EXPECT_EQ(Switches.debugOverlayFlags, 3);
    // 0.5 counts as off, so the argument is not simply compared with zero.
    Call("show_debug_overlay", {Num(0.5)});
    EXPECT_EQ(Switches.debugOverlayFlags, 1);
    Switches.debugOverlayFlags = saved;
}

TEST_F(MiscBuiltins, GlobalVariablesByName) {
    // This must come before any other use of the name, because merely asking whether the variable
    // exists registers the name.
    int32_t before = Variable_FindUser("never_used_name");
    EXPECT_EQ(before, -1);
    EXPECT_EQ(Real("variable_global_exists", {Str("never_used_name")}), 0);
    EXPECT_NE(Variable_FindUser("never_used_name"), -1);  // the name is known from now on

    Call("variable_global_set", {Str("score"), Num(10)});
    EXPECT_EQ(Real("variable_global_exists", {Str("score")}), 1);
    EXPECT_EQ(Real("variable_global_get", {Str("score")}), 10);  // a plain value reads whole
    // A variable that was never set gives a real here, not a text, which the helper shows as
    // "<real>".
    EXPECT_EQ(Text("variable_global_get", {Str("unset_name")}), "<real>");

    Call("variable_global_array2_set", {Str("grid"), Num(2), Num(5), Str("cell")});
    ScriptValue element{};
    // Row 2, column 5 is stored at 2 * 32000 + 5 = 64005, so the element can also be read through
    // its packed index.
    ASSERT_TRUE(Variable_GetGlobal(Variable_GetId("grid"), 64005, element));
    EXPECT_STREQ(element.str, "cell");
    ScriptValue_Free(element);
    EXPECT_EQ(Text("variable_global_array2_get", {Str("grid"), Num(2), Num(5)}), "cell");
    Call("variable_global_array_set", {Str("list"), Num(3), Num(7)});
    EXPECT_EQ(Real("variable_global_array_get", {Str("list"), Num(3)}), 7);

    // Column 32000 of row 2 would pack to the same index as column 0 of row 3, so it is refused.
    std::string log = Errors("variable_global_array2_get", {Str("grid"), Num(2), Num(32000)});
    EXPECT_NE(log.find("Array index >= 32000"), std::string::npos) << log;
    log = Errors("variable_global_array_set", {Str("list"), Num(32000), Num(1)});
    EXPECT_NE(log.find("Array index >= 32000"), std::string::npos) << log;
    EXPECT_EQ(Real("variable_global_get", {Num(5)}), 0);  // a name that is not a text
}

TEST_F(MiscBuiltins, LocalVariablesWithoutSelfReadNothing) {
    // No instance is running, so there is nothing to look up: both reads give 0, and the write
    // only has to return.
    EXPECT_EQ(Real("variable_local_exists", {Str("hp")}), 0);
    EXPECT_EQ(Real("variable_local_get", {Str("hp")}), 0);
    Call("variable_local_set", {Str("hp"), Num(3)});
}

TEST_F(MiscBuiltins, ExternalDefineChecksItsArguments) {
    // The fifth argument is the number of parameters, and one type for each must follow. The cases
    // break this with too few arguments, a count of 2 with one type, 17 parameters, and a text
    // among five.
    struct Case { std::vector<ScriptValue> args; const char* message; };
    std::vector<Case> cases;
    cases.push_back({{Str("lib.so"), Str("f"), Num(0), Num(0)}, "Wrong number of arguments to external_define()"});
    cases.push_back({{Str("lib.so"), Str("f"), Num(0), Num(0), Num(2), Num(0)},
                     "Wrong number of arguments to external_define()"});
    std::vector<ScriptValue> seventeen = {Str("lib.so"), Str("f"), Num(0), Num(0), Num(17)};
    for (int i = 0; i < 17; ++i) seventeen.push_back(Num(0));
    cases.push_back({seventeen, "DLL functions can have at most 16 arguments"});
    std::vector<ScriptValue> fiveWithString = {Str("lib.so"), Str("f"), Num(0), Num(0), Num(5)};
    // Type 1 stands for a text and is given to the third parameter alone; one is enough to break
    // the limit of four.
    for (int i = 0; i < 5; ++i) fiveWithString.push_back(Num(i == 2 ? 1 : 0));
    cases.push_back({fiveWithString, "DLL functions with more than 4 arguments cannot have string arguments"});
    // The argument list is well formed here, so the failure comes from the definition itself and
    // gives the general message.
    cases.push_back({{Str("lib.so"), Str("f"), Num(1), Num(0), Num(1), Num(1)}, "Error defining an external function."});
    for (Case& c : cases) {
        const ScriptValue* result = nullptr;
        std::string log = Console([&] { result = &Call("external_define", c.args); });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(result->Kind(), VALUE_REAL);
    }
    // external_define2 signals failure with -1, and the calls below with an id that was never
    // defined return 0.
    std::string log = Console([&] { EXPECT_EQ(Real("external_define2", {Str("lib.so"), Str("f"), Num(0), Num(1), Num(0)}), -1); });
    EXPECT_NE(log.find("Error defining an external function."), std::string::npos) << log;
    EXPECT_EQ(Real("external_call", {Num(0), Num(1)}), 0);
    EXPECT_EQ(Real("external_call8", {Num(0), Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7), Num(8)}), 0);
}

// Without a world there is no event running and no object: every event built-in runs nothing,
// reports nothing and leaves its result at real 0.
TEST_F(MiscBuiltins, EventsWithoutAWorldRunNothing) {
    // The flag is global, so it is cleared first; the check at the end then speaks only for these
    // four calls.
    Code_ErrorOccurred = false;
    std::vector<double> results;
    std::string log = Console([&] {
        results.push_back(Real("event_inherited", {}));
        results.push_back(Real("event_user", {Num(3)}));
        results.push_back(Real("event_perform", {Num(7), Num(13)}));
        results.push_back(Real("event_perform_object", {Num(0), Num(7), Num(13)}));
    });
    EXPECT_EQ(results, std::vector<double>(4, 0.0));
    EXPECT_EQ(log, "");
    EXPECT_FALSE(Code_ErrorOccurred);
}

TEST_F(MiscBuiltins, Win8StubsSayTheyAreNotSupported) {
    // Starting at -1 shows that the 0 is set by the stub.
    double result = -1;
    std::string log = Console([&] { result = Real("win8_share_url", {Str("a"), Str("b"), Str("c")}); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log, "Windows8 functionality not supported\n");
}

TEST(MiscRegistration, TheSteamSandboxLeavesOutTheExternalCalls) {
    // Only the table's header is copied. Its entries stay alive because each round starts from an
    // empty table, and Function_FreeAll then frees that round's entries, not the saved ones.
    BuiltinFunctionTable saved = BuiltinFunctions;
    bool sandbox = Switches.steamSandbox;
    int32_t counts[2];
    for (int on = 0; on < 2; ++on) {
        BuiltinFunctions = {nullptr, 0, 0};
        Switches.steamSandbox = on != 0;
        InitMiscFunctions();
        counts[on] = BuiltinFunctions.count;
        int32_t index;
        // The external functions are found only with the sandbox off, while the date functions are
        // registered either way.
        EXPECT_EQ(Function_Find("external_call8", &index), on == 0);
        EXPECT_EQ(Function_Find("external_define", &index), on == 0);
        EXPECT_TRUE(Function_Find("date_get_timezone", &index));
        Function_FreeAll();
    }
    // The sandbox leaves out exactly the external group: 97 built-ins without it, 76 with it.
    EXPECT_EQ(counts[0] - counts[1], 21);
    EXPECT_EQ(counts[0], 4 + 21 + 6 + 14 + 3 + 49);  // events, external, window and debug, variables, clipboard, dates
    Switches.steamSandbox = sandbox;
    BuiltinFunctions = saved;
}

}  // namespace
