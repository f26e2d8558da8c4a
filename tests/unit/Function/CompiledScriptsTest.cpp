// Game code calling the built-ins: each program is compiled by our compiler, packed, and run on
// the virtual machine and on the tree interpreter; show_debug_message prints on the console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Maths.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Script/Script_Main.h"
#include "Packer.h"
#include "Zorvex.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/VM/VMFixture.h"

namespace {

// The printed text is compared whole with what one run wrote on the console, so it needs a newline
// after each expected value, the last one included.
struct Program {
    const char* name;
    const char* source;
    const char* printed;
};

// Several rows pin results that are easy to get wrong. chr(233) is one character but two UTF-8
// bytes, hence lengths 5 and 6. string_count finds overlapping matches (3 in 'aaaa') while
// string_replace_all does not (bb). round takes ties to even, so 2.5 gives 2 and 3.5 gives 4. The
// median of four values is the upper middle one, 3. 16777217 comes back as 16777216, the nearest
// value a float holds. Seed -1 reads back as the unsigned 4294967295.
const Program kPrograms[] = {
    {"text",
     "s = 'h' + chr(233) + 'llo'; show_debug_message(string_length(s)); show_debug_message(string_byte_length(s));\n"
     "show_debug_message(string_copy(s, 2, 2) == chr(233) + 'l'); show_debug_message(string_upper(s));\n"
     "show_debug_message(string_replace_all('aaaa', 'aa', 'b')); show_debug_message(string_count('aa', 'aaaa'));\n"
     "show_debug_message(string_pos('l', s)); show_debug_message(string_insert('X', 'abc', 0));\n"
     "show_debug_message(real(' 12.5abc ') * 2); show_debug_message(string_format(3.14159, 4, 2));",
     "5\n6\n1\nH\xC3\x89LLO\nbb\n3\n3\nXabc\n25\n  3.14\n"},
    {"maths",
     "show_debug_message(round(2.5)); show_debug_message(round(3.5)); show_debug_message(median(4, 1, 3, 2));\n"
     "show_debug_message(clamp(5, 10, 1)); show_debug_message(sin(pi)); show_debug_message(abs(16777217));\n"
     "show_debug_message(point_direction(0, 0, 1, -1)); show_debug_message(angle_difference(10, 350));\n"
     "show_debug_message(min(3, 1, 2)); show_debug_message(lengthdir_x(10, 90));",
     "2\n4\n3\n1\n0\n16777216\n45\n20\n1\n0\n"},
    {"random",
     "random_set_seed(123); a = irandom(100); b = random(1); random_set_seed(123);\n"
     "show_debug_message(a == irandom(100)); show_debug_message(b == random(1));\n"
     "random_set_seed(-1); show_debug_message(random_get_seed());",
     "1\n1\n4294967295\n"},
    {"dates",
     "date_set_timezone(1); d = date_create_datetime(2016, 2, 28, 23, 0, 0); e = date_inc_hour(d, 2);\n"
     "show_debug_message(date_get_day(e)); show_debug_message(date_get_month(e)); show_debug_message(date_leap_year(e));\n"
     "show_debug_message(round(date_day_span(d, e) * 24)); show_debug_message(date_valid_date(2100, 2, 29));\n"
     "date_set_timezone(0);",
     "29\n2\n1\n2\n0\n"},
    {"variables by name",
     "variable_global_set('score', 12); show_debug_message(global.score); show_debug_message(variable_global_get('score'));\n"
     "variable_global_array_set('list', 2, 'x'); show_debug_message(global.list[2]);\n"
     "show_debug_message(variable_global_exists('score')); show_debug_message(variable_global_exists('nothing_here'));",
     "12\n12\nx\n1\n0\n"},
};

class CompiledScripts : public VMTest, public ::testing::WithParamInterface<Program> {
protected:
    void SetUp() override {
        VMTest::SetUp();
        // Emptying the global table after saving it makes the two groups register from index 0,
        // whatever an earlier test left there.
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
        InitMathFunctions();
        InitMiscFunctions();
        compiler_test::RegisterNames();
    }
    void TearDown() override {
        // This has to run while the global still holds the table built in SetUp; after the next
        // line it would act on the saved one.
        Function_FreeAll();
        BuiltinFunctions = m_saved;
        // Later tests start on the virtual machine, whichever engine ran last here.
        Switches.useVM = true;
        VMTest::TearDown();
    }

    std::string RunOn(const Program& program, bool vm) { return RunCompiledScript(program.source, vm); }

private:
    BuiltinFunctionTable m_saved{};
};

// Both runs share one SetUp, so a program must print the same text the second time. That is why
// the random program seeds itself and the dates program sets its own zone mode and puts it back to
// 0.
TEST_P(CompiledScripts, PrintWhatTheBuiltinsAnswer) {
    const Program& program = GetParam();
    EXPECT_EQ(RunOn(program, true), program.printed) << "virtual machine";
    EXPECT_EQ(RunOn(program, false), program.printed) << "tree interpreter";
}

INSTANTIATE_TEST_SUITE_P(Table, CompiledScripts, ::testing::ValuesIn(kPrograms), compiler_test::CaseName());

}  // namespace
