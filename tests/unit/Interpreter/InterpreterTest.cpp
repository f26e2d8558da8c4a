// The tree interpreter's statements and its run-time errors, on code compiled from text.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Interpret.h"
#include "Files/Option/Option.h"
#include "Zorvex.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/VM/VMFixture.h"

namespace {

// Output of the last program run: one line per trace call. Run empties it between compiling and
// executing, so a program that traces nothing leaves it empty.
std::string g_trace;

// Leaves the result untouched and reads args[0] without checking a count, relying on the one
// argument given at registration. ScriptValue_ToText hands over a buffer that must be released
// with MemoryManager::Free, so the text is copied into g_trace first.
void Trace(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    char* text = ScriptValue_ToText(args[0]);
    g_trace += std::string(text) + "\n";
    MemoryManager::Free(text);
}

// Runs programs against two fake instances whose variables outlive a single Run, so what one
// program assigns can still be read by the next one in the same test.
class Interpreter : public VMTest {
protected:
    void SetUp() override {
        VMTest::SetUp();
        compiler_test::RegisterNames();
        EnsureTestBuiltin("trace", Trace, 1);
        Function_Replace("trace", Trace);  // another fixture may have bound the name first
        // Sends Code_Execute to the tree interpreter. The switch is global, so TearDown must turn
        // it back on for tests of other fixtures.
        Switches.useVM = false;
        // The order matters: "with (all)" visits self before other, and the exit and break cases
        // expect to see only the first one.
        world.room = {&self, &other};
    }
    void TearDown() override {
        // The room holds pointers to members of this fixture, so it is emptied before the base
        // class tears down.
        world.room.clear();
        Switches.useVM = true;
        VMTest::TearDown();
    }
    // Compiles and runs the program for self and other; false with the error's message.
    bool Run(const std::string& source, std::string* message = nullptr) {
        CCode code(source.c_str(), false);
        // A compile failure is recorded but does not stop the run. This keeps the error tables
        // honest: each of their programs has to compile and then fail while executing.
        EXPECT_TRUE(code.Compile("test")) << (Code_ErrorText ? Code_ErrorText : "");
        g_trace.clear();
        ScriptValue result{};
        bool ok = Code_Execute(self.Handle(), other.Handle(), &code, &result);
        // Freed on success and on failure alike, since a program may have set a result before it
        // stopped.
        ScriptValue_Free(result);
        // The message is written only on failure, so a caller's string keeps its old content after
        // a successful run.
        if (!ok && message) *message = compiler_test::ErrorMessage(Code_ErrorText ? Code_ErrorText : "");
        return ok;
    }
    FakeInstance self{100001, 0};
    FakeInstance other{100002, 1};
};

TEST_F(Interpreter, StatementEdgeCases) {
    struct Case {
        const char* source;
        const char* trace;
    };
    // The same 0.5 is false for if but true for while and until. Repeat counts round halves to the
    // even number, so 2.5 runs twice and 3.5 four times. With negative operands div truncates (-7
    // div 2 is -3), while mod takes the sign of the divisor (-7 mod 3 is 2). A default placed
    // before the matching case wins, and exit inside with ends the whole program, not just the
    // loop.
    const Case cases[] = {
        {"if (0.5) trace('then') else trace('else')", "else\n"},
        {"h = 0.5; while (h) { trace('body'); h = 0 }", "body\n"},
        {"do trace('once') until (0.5)", "once\n"},
        {"n = 0; repeat (2.5) n += 1; trace(n); n = 0; repeat (3.5) n += 1; trace(n); repeat (-1) trace('no')", "2\n4\n"},
        {"x = 3 * 'ab'; trace(x)", "ababab\n"},
        {"trace(7 div 2); trace(-7 div 2); trace(-7 mod 3); trace(7.5 mod 2)", "3\n-3\n2\n1.50\n"},
        {"trace('a' < 'b')", "1\n"},
        {"with (noone) trace('no'); with (100099) trace('no'); trace('done')", "done\n"},
        {"with (all) { trace(id_of); exit; } trace('after')", "1\n"},
        {"with (all) { if (id_of == 1) continue; trace(id_of) }", "2\n"},
        {"with (all) { trace(id_of); break } trace('out')", "1\nout\n"},
        {"with (other) trace(id_of); with (self) trace(id_of)", "2\n1\n"},
        {"switch (2) { default: trace('default'); break; case 2: trace('two') }", "default\n"},
        {"a[1, 2] = 5; trace(a[1, 2]); b[3] = 'x'; trace(b[3])", "5\nx\n"},
        {"var l; l = 4; trace(l); global.g = 1; globalvar h; h = 2; trace(global.h + g)", "4\n2\n"},
        {"break; trace('no')", ""},
        {"x = 1; return x + 1; trace('no')", ""},
    };
    ScriptValue number{};
    ScriptValue_SetReal(number, 1);
    // Gives each instance its own mark, 1 for self and 2 for other, so a trace shows which one a
    // with body ran for.
    self.variables.Set(Variable_GetId("id_of"), ARRAY_NO_INDEX, number);
    ScriptValue_SetReal(number, 2);
    other.variables.Set(Variable_GetId("id_of"), ARRAY_NO_INDEX, number);
    ScriptValue_SetReal(number, 0);
    // Self's own g is 0 while a case sets global.g to 1. That case expects global.h + g to be 2 +
    // 0; reading the global g would give 3.
    self.variables.Set(Variable_GetId("g"), ARRAY_NO_INDEX, number);
    for (const Case& c : cases) {
        std::string message;
        EXPECT_TRUE(Run(c.source, &message)) << c.source << ": " << message;
        EXPECT_EQ(g_trace, c.trace) << c.source;
    }
}

TEST_F(Interpreter, RunTimeErrors) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Operand order counts: 3 * 'ab' repeats the string, but 'ab' * 3 is an error. Stray case and
    // default labels compile and are refused only when executed.
    const Case cases[] = {
        {"x = 'ab'; y = x * 3", "Wrong type of arguments to *."},
        {"x = 1; x += 'a'", "Wrong type of arguments to +."},
        {"a[0] = 1; y = a[4]", "Unknown variable a or array index out of bounds"},
        {"noone.x = 1", "Cannot assign to the variable"},
        {"y = noone.x", "Unknown variable x"},
        {"with (local) x = 1", "Cannot use local in with statement."},
        {"with (global) x = 1", "Cannot use global in with statement."},
        {"with ('a') x = 1", "Object id expected"},
        {"repeat ('a') x = 1", "Repeat count must be a number"},
        {"if ('a') x = 1", "Expression expected"},
        {"while ('a') x = 1", "bool expression expected"},
        {"do x = 1 until ('a')", "bool expression expected"},
        {"for (i = 0; 'a'; i += 1) x = 1", "Expression expected"},
        {"a['i'] = 1", "Wrong type of array index"},
        {"i = -1; a[i] = 1", "Negative array index"},
        {"a[32000] = 1", "Array index >= 32000"},
        {"s = 'o'; s.x = 1", "Wrong type of variable index"},
        {"case 1: x = 1", "Case statement only allowed inside switch statement."},
        {"default: x = 1", "Default statement only allowed inside switch statement."},
        {"d = 0; x = 5 / d", "Division by 0."},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so a message left by an earlier failure cannot satisfy
        // the comparison.
        std::string message;
        EXPECT_FALSE(Run(c.source, &message)) << c.source;
        EXPECT_EQ(message, c.message) << c.source;
    }
    // An unset variable reads as 0, unless the game makes such reads errors.
    std::string unset;
    // The name x5 must not be assigned by any program above, because self keeps its variables
    // through the whole test.
    EXPECT_TRUE(Run("y = x5", &unset));
    g_GameOptions.flags |= kOptionUnsetVariablesAreErrors;
    EXPECT_FALSE(Run("y = x5", &unset));
    // Cleared before the text is compared, and the checks above do not abort the test, so the
    // global flag is reset even when one of them fails.
    g_GameOptions.flags &= ~kOptionUnsetVariablesAreErrors;
    EXPECT_EQ(unset, "Unknown variable x5");

    // A failed operator assignment leaves the variable as it was.
    std::string message;
    EXPECT_FALSE(Run("z = 4; z += 'a'", &message));
    ScriptValue z{};
    // The assignment z = 4 before the failing statement stays in effect, as an error does not roll
    // back earlier statements.
    ASSERT_TRUE(self.variables.Get(Variable_GetId("z"), ARRAY_NO_INDEX, z));
    EXPECT_EQ(z.real, 4.0);
}

TEST_F(Interpreter, ConstantsAndEmptyCodeAndNilInstances) {
    CCode constant("2 * 3", true);
    ASSERT_TRUE(constant.Compile("constant"));
    EXPECT_EQ(constant.kind, CODE_CONSTANT);
    ScriptValue result{};
    // A constant needs no instance: it runs with both null and still delivers 6.
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &constant, &result));
    EXPECT_EQ(result.real, 6.0);

    CCode empty("", false);
    ASSERT_TRUE(empty.Compile("empty"));
    // Empty source compiles to no tree at all, and executing that counts as success.
    EXPECT_EQ(empty.code, nullptr);
    EXPECT_TRUE(Code_Execute(self.Handle(), other.Handle(), &empty, &result));

    CCode program("x = 1", false);
    ASSERT_TRUE(program.Compile("program"));
    // Unlike a constant, a program is refused when self is null, even though other is given.
    EXPECT_FALSE(Code_Execute(nullptr, other.Handle(), &program, &result));
    EXPECT_NE(std::string(Code_ErrorText).find("Internal Error: Executing code for nil instance."), std::string::npos);

    CCode uncompiled("x = 1", false);
    EXPECT_FALSE(Code_Execute(self.Handle(), other.Handle(), &uncompiled, &result));
    EXPECT_NE(std::string(Code_ErrorText).find("Internal Error: Executing non-compiled code->"), std::string::npos);
}

}  // namespace
