// The value instructions over every accepted type pair, their results and their error texts.
#include <cmath>

#include "unit/VM/VMFixture.h"

namespace {

// Runs short bytecode programs and compares what they return or report. The table test appends the
// return to each row's program, runs it and picks one check: the error if there is one, else the
// text, else the real. Every row gets its own SetUp and TearDown, because a fatal error leaves
// global flags set that would stop the next row. The two tests after it cover what the table
// cannot express: the sign of zero, the error header, exchanged stack items, an empty stack and a
// loop.
struct ValueCase {
    const char* program;  // leaves one v item and returns it
    // Compared exactly, without a tolerance. Booleans are read as 1 and 0.
    double real = 0;      // the expected real (when text and error are null)
    // Null means that no string is expected; an empty string is a real expectation, as when a text
    // is repeated 0 or -1 times.
    const char* text = nullptr;   // the expected string
    // Takes precedence over both fields above, so rows with an error fill those with 0 and
    // nullptr.
    const char* error = nullptr;  // the expected fatal error
};

const ValueCase kCases[] = {
    // add, sub, mul over the numeric pairs.
    {"push.i 7\npush.i 2\nadd.i.i\nconv.i.v", 9},
    {"push.d 1.5\npush.i 2\nadd.i.d\nconv.d.v", 3.5},
    {"push.i 2\npush.d 1.5\nadd.d.i\nconv.d.v", 3.5},
    {"push.l 5\npush.i 2\nsub.i.l\nconv.l.v", 3},
    {"push.i 2147483647\npush.i 1\nadd.i.i\nconv.i.v", -2147483648.0},  // wraps
    {"push.d 2.5\npush.l 4\nmul.l.d\nconv.d.v", 10},
    {"push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nconv.s.v", 0, "abcd"},
    {"push.s \"ab\"\nconv.s.v\npush.s \"\"\nconv.s.v\nadd.v.v", 0, "ab"},
    {"push.s \"\"\nconv.s.v\npush.s \"cd\"\nadd.s.v", 0, "cd"},
    {"push.s \"ab\"\npush.s \"cd\"\nconv.s.v\nadd.v.s\npush.s \"ef\"\nadd.s.v", 0, "abcdef"},
    {"push.i 3\npush.s \"ab\"\nmul.s.i\nconv.s.v", 0, "ababab"},
    {"push.d 0\npush.s \"ab\"\nmul.s.d\nconv.s.v", 0, ""},
    {"push.d -1\npush.s \"ab\"\nmul.s.d\nconv.s.v", 0, ""},
    // div, rem, mod.
    {"push.i 7\npush.i 2\ndiv.i.i\nconv.i.v", 3},
    {"push.d 7\npush.d 2\ndiv.d.d\nconv.d.v", 3.5},
    {"push.d 7.5\npush.d 2\nrem.d.d\nconv.d.v", 3},
    {"push.i -7\npush.i 3\nmod.i.i\nconv.i.v", -1},
    {"push.d -7.5\npush.d 2\nmod.d.d\nconv.d.v", -1.5},
    {"push.d 1\npush.d 0.001\ndiv.d.d\nconv.d.v", 1000},
    {"push.i -2147483648\npush.i -1\ndiv.i.i\nconv.i.v", -2147483648.0},  // guarded: wraps
    {"push.i -2147483648\npush.i -1\nmod.i.i\nconv.i.v", 0},
    {"push.l -9223372036854775808\npush.l -1\nrem.l.l\nconv.l.v", -9223372036854775808.0},
    {"push.d 1\npush.d 0.00000000001\ndiv.d.d\nconv.d.v", 0, nullptr, "DoDiv :: Divide by zero"},
    {"push.i 1\npush.i 0\ndiv.i.i\nconv.i.v", 0, nullptr, "DoDiv :: Divide by zero"},
    {"push.d 5\npush.d 0.5\nrem.d.d\nconv.d.v", 0, nullptr, "DoRem :: Divide by zero"},
    {"push.l 5\npush.l 0\nmod.l.l\nconv.l.v", 0, nullptr, "DoMod :: Divide by zero"},
    // Bitwise and logical, shifts.
    {"push.i 12\npush.i 10\nand.i.i\nconv.i.v", 8},
    {"push.d 12.9\npush.i 3\nor.i.d\nconv.d.v", 15},
    {"push.l 6\npush.l 3\nxor.l.l\nconv.l.v", 5},
    {"push.b true\npush.b false\nor.b.b\nconv.b.v", 1},
    {"push.b true\npush.b true\nxor.b.b\nconv.b.v", 0},
    {"push.i 1\npush.i 33\nshl.i.i\nconv.i.v", 2},   // count modulo 32
    {"push.l 1\npush.l 64\nshl.l.l\nconv.l.v", 0},   // 64 or more empties
    {"push.l -8\npush.i 70\nshr.i.l\nconv.l.v", -1}, // and fills with the sign
    {"push.d -8\npush.d 1\nshr.d.d\nconv.d.v", -4},
    // neg and not in place.
    {"push.d 2\nneg.d.d\nconv.d.v", -2},
    {"push.b true\nneg.b.b\nconv.b.v", 1},
    {"push.i 5\nnot.i.i\nconv.i.v", -6},
    {"push.b false\nnot.b.b\nconv.b.v", 1},
    {"push.d 5\nconv.d.v\nneg.v.v", -5},
    // Unsupported pairs and strings where they are refused.
    {"push.s \"a\"\npush.i 1\nadd.i.s\nconv.i.v", 0, nullptr, "DoAdd :: Execution Error"},
    {"push.b true\npush.i 1\nsub.i.b\nconv.i.v", 0, nullptr, "DoSub:: Execution Error"},
    {"push.f 1.5\npush.f 1.5\nmul.f.f\nconv.d.v", 0, nullptr, "DoMul :: Execution Error"},
    {"push.s \"a\"\npush.s \"b\"\nsub.s.s\nconv.d.v", 0, nullptr, "DoSub :: Execution Engine - Cannot operate on string type"},
    {"push.s \"a\"\nconv.s.v\npush.i 1\nshl.i.v", 0, nullptr, "DoShl :: Execution Engine - Cannot operate on string type"},
    {"push.s \"a\"\nneg.s.s\nconv.s.v", 0, nullptr, "DoNeg :: Execution Engine - Cannot operate on string type"},
    {"push.s \"a\"\nconv.s.v\nnot.v.v", 0, nullptr, "DoNot :: Execution Engine - Cannot operate on string type"},
    // Comparisons push a boolean.
    {"push.d 0.3\npush.d 0.30000001\nseq.d.d\nconv.b.v", 1},
    {"push.d 1\npush.d 1.000001\nslt.d.d\nconv.b.v", 0},
    {"push.i 2147483647\npush.i -1\nsgt.i.i\nconv.b.v", 1},  // no wrap in the difference
    {"push.d 0.5\npush.b true\nseq.b.d\nconv.b.v", 1},       // the difference truncated to 0
    {"push.s \"abc\"\npush.s \"abd\"\nslt.s.s\nconv.b.v", 1},
    {"push.s \"b\"\nconv.s.v\npush.s \"a\"\nsge.s.v\nconv.b.v", 1},
    {"push.l 1\npush.l 1\nseq.l.l\nconv.b.v", 0, nullptr, "DoSet :: Invalid comparison type"},
    // Conversions.
    {"push.s \"12abc\"\nconv.s.i\nconv.i.v", 12},
    {"push.s \"True\"\nconv.s.b\nconv.b.v", 0},
    {"push.s \"true\"\nconv.s.b\nconv.b.v", 1},
    {"push.s \"2.5e1x\"\nconv.s.d\nconv.d.v", 25},
    {"push.d 0.6\nconv.d.b\nconv.b.v", 1},
    {"push.d -3.9\nconv.d.i\nconv.i.v", -3},
    {"push.d 1e300\nconv.d.i\nconv.i.v", -2147483648.0},
    {"push.l 4294967297\nconv.l.i\nconv.i.v", 1},
    {"push.d 0.5\nconv.d.s\nconv.s.v", 0, "0.5"},
    {"push.l 12345678901\nconv.l.s\nconv.s.v", 0, "12345678901"},
    {"push.b true\nconv.b.s\nconv.s.v", 0, "true"},
    {"push.i 3\nconv.i.i\nconv.i.v", 0, nullptr, "DoConv :: Execution Error"},
    {"push.d 3\nconv.d.v\nconv.v.d\nconv.d.d\nconv.d.v", 0, nullptr, "DoConv :: Execution Error"},
    // Numbers held by variables, with plain items, as game code computes them.
    {"push.d 7.5\nconv.d.v\npush.i 2\nmod.i.v", 1.5},
    {"push.d 1e17\nconv.d.v\npush.d 3\nmod.d.v", 1},
    {"push.d -7\nconv.d.v\npush.d 2.5\nmod.d.v", -2},
    {"push.d -7.5\nconv.d.v\npush.i 2\nrem.i.v", -3},
    {"push.d 9\nconv.d.v\npush.d 4\nconv.d.v\ndiv.v.v", 2.25},
    {"push.d 1\nconv.d.v\npush.d 0.00000000001\ndiv.d.v", 0, nullptr, "DoDiv :: Divide by zero"},
    {"push.d 1\nconv.d.v\npush.i 0\nmod.i.v", 0, nullptr, "DoMod :: Divide by zero"},
    {"push.d 2\nconv.d.v\npush.i 3\nslt.i.v\nconv.b.v", 1},
    {"push.i 3\npush.d 3.000001\nconv.d.v\nseq.v.i\nconv.b.v", 1},
    {"push.i 65536\npush.i 65536\nmul.i.i\nconv.i.v", 0},  // wraps
    {"push.d 2.7\nconv.d.v\nconv.v.i\nconv.i.v", 2},
    {"push.d 0.4\nconv.d.v\nconv.v.b\nconv.b.v", 0},
    {"push.i 3\nconv.i.d\nconv.d.v", 3},
    {"push.i -5\nconv.i.b\nconv.b.v", 1},
    {"push.s \"x\"\nconv.s.v\npush.i 1\nmul.i.v", 0, nullptr, "DoMul :: Execution Error"},
};

// All rows share one test body, so the fixture is set up and torn down by hand around each. The
// framework also calls SetUp before the body and TearDown after it, so both must bear being called
// twice in a row.
TEST_F(VMTest, ValueInstructionsGiveTheirResultsAndErrors) {
    for (const ValueCase& c : kCases) {
        // Adds the program to any failure message; the line of the failed check is the same for
        // many rows and would not tell which one failed.
        SCOPED_TRACE(c.program);
        SetUp();
        // ret.v takes the one v item the program leaves. Rows that compute a plain number or
        // string therefore end in a conv to v, while a row ending in neg.v.v already has one.
        ScriptValue result = RunProgram(std::string(c.program) + "\nret.v\n");
        if (c.error) {
            // The two parts are looked for separately because the event header is printed between
            // them.
            EXPECT_TRUE(Errored(std::string("ERROR!!! :: ")) && Errored(c.error)) << console;
            // Both flags stay set after the run. Without the SetUp of the next row, its program
            // would not run and its error would not be reported.
            EXPECT_TRUE(Code_RunStopped);
            EXPECT_TRUE(Code_ErrorsOff);
            EXPECT_EQ(Real(result), -99.0);  // a stopped run gives no result
        } else if (c.text) {
            // Must hold before str is read, since only a string value has one. A failure here
            // leaves the whole test, so the rows after it are not run.
            ASSERT_EQ(result.Kind(), VALUE_STRING);
            EXPECT_STREQ(result.str, c.text);
        } else {
            EXPECT_EQ(Real(result), c.real) << console;
        }
        // Has to come before the count below, because in the text rows the result itself still
        // holds a string.
        ScriptValue_Free(result);
        // Also covers strings that were on the stack when an error stopped the run, such as "a"
        // and "b" under sub.s.s.
        EXPECT_EQ(VMString_LiveCount(), 0);
        TearDown();
    }
}

TEST_F(VMTest, NegativeZeroAndTheFatalErrorHeader) {
    ScriptValue result = RunProgram("push.d 0\nneg.d.d\nconv.d.v\nret.v");
    // Zero and negative zero compare as equal, so only the sign bit tells them apart. A negation
    // computed as 0 - x would give plain zero here and fail.
    EXPECT_TRUE(std::signbit(Real(result)));
    TearDown();
    SetUp();
    // A whole remainder of 0 keeps the sign of the left operand.
    result = RunProgram("push.d -14\nconv.d.v\npush.i 7\nmod.i.v\nret.v");
    EXPECT_EQ(Real(result), 0.0);
    // -14 by 7 leaves -0.0 in floating point. A shortcut through integers would lose that sign, as
    // an integer zero has none.
    EXPECT_TRUE(std::signbit(Real(result)));
    TearDown();
    SetUp();
    RunProgram("push.i 1\npush.i 0\ndiv.i.i\nconv.i.v");
    EXPECT_NE(console.find("FATAL ERROR in\naction number 1\nof Step Event\nfor object obj_player:\n\n\nDoDiv :: Divide by zero"),
              std::string::npos)
        << console;
    // The line break in the searched text makes sure that nothing follows the script's name on its
    // line.
    EXPECT_NE(console.find("at zxs_Script_test\n"), std::string::npos);
}

TEST_F(VMTest, ControlFlowLoopsAndEmptyStacks) {
    // pop.e exchanges the two top items: 2 - 1 instead of 1 - 2.
    ScriptValue result = RunProgram("push.i 1\npush.i 2\n.word 0x412F0001\nsub.i.i\nconv.i.v\nret.v");
    EXPECT_EQ(Real(result), 1);
    TearDown();
    SetUp();
    // A block that ends with an empty stack leaves the caller's result as it was.
    result = RunProgram("push.i 1\npopz.i");
    // The value an error row also ends with: the result was never written. The integer was popped,
    // so there was nothing to return.
    EXPECT_EQ(Real(result), -99.0);
    TearDown();
    SetUp();
    // The counter lives on the stack. slt takes both of its operands away, so dup.i 0 copies the
    // counter first; without the copy, the next pass would have nothing to add to. Each pass
    // reaches the label with exactly one integer on the stack. At 5000 the comparison fails, bt
    // falls through and the remaining counter is converted and returned.
    result = RunProgram(R"(
        push.i 0
    loop:
        push.i 1
        add.i.i
        dup.i 0
        push.i 5000
        slt.i.i
        bt loop
        conv.i.v
        ret.v
    )");
    EXPECT_EQ(Real(result), 5000);
}

}  // namespace
