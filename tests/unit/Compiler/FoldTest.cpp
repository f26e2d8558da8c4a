/*
 * Checks that operators on constants are worked out during compilation, by comparing tree text and
 * error messages from Compile. No bytecode is generated here, so what is seen is the state of the
 * tree after Code_CompileSource. The tables pair a source with its folded tree or with the message
 * that makes the compilation fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "CompilerFixture.h"

using namespace compiler_test;

TEST(Fold, ConstantOperatorsBecomeConstants) {
    struct Case {
        const char* source;
        const char* tree;
    };
    // Some results follow from conversion rules. div drops the fraction towards zero, so 7 div 2 +
    // -7 div 2 is 3 + -3 = 0, while -7 mod 3 is 2. A shift by 33 acts like a shift by 1. As truth
    // values 0.5 counts as true and 0.4 as false. The last case gives a quotient one above the
    // largest 32-bit integer, so it must not wrap.
    const Case cases[] = {
        {"y = 2 * 3 + 1", "(block (= y@-6 7))"},
        {"y = 1 / 3", "(block (= y@-6 0.33333333333333331))"},
        {"y = 'a' + 'b'", "(block (= y@-6 \"ab\"))"},
        {"y = -(2)", "(block (= y@-6 -2))"},
        {"y = not 0.7", "(block (= y@-6 0))"},
        {"y = ~5", "(block (= y@-6 -6))"},
        {"y = 3 * 'ab'", "(block (= y@-6 \"ababab\"))"},
        {"y = 7 div 2 + -7 div 2", "(block (= y@-6 0))"},
        {"y = -7 mod 3", "(block (= y@-6 2))"},
        {"y = 7.5 mod 2", "(block (= y@-6 1.5))"},
        {"y = 'a' < 'b'", "(block (= y@-6 1))"},
        {"y = 1 << 33", "(block (= y@-6 2))"},
        {"y = -8 >> 1", "(block (= y@-6 -4))"},
        {"y = 2.5 | 0", "(block (= y@-6 2))"},
        {"y = 0.5 && 1", "(block (= y@-6 1))"},
        {"y = 0.4 || 0.3", "(block (= y@-6 0))"},
        {"y = 1 ^^ 1", "(block (= y@-6 0))"},
        {"y = a + 2 * 3", "(block (= y@-6 (+ a@-6 6)))"},
        {"switch a { case 1+1: case a: }", "(block (switch a@-6 (case= 2) (case a@-6)))"},
        {"y = -2147483648 div -1", "(block (= y@-6 2147483648))"},
    };
    for (const Case& c : cases) {
        Compiled result = Compile(c.source);
        EXPECT_TRUE(result.ok) << c.source << ": " << result.error;
        EXPECT_EQ(result.tree, c.tree) << c.source;
    }
    // An expression has no surrounding block, so the root itself is the folded constant.
    Compiled expression = Compile("2 * 3", 2);
    EXPECT_EQ(expression.tree, "6");
}

TEST(Fold, OperatorErrorsFailTheCompilation) {
    struct Case {
        const char* source;
        const char* message;
    };
    // The divisor 0.5 counts as 0 for div, hence the division error. Repeating a string needs the
    // number on the left: 3 * 'ab' folds, 'ab' * 3 is refused.
    const Case cases[] = {
        {"y = 1 / 0", "Division by 0."},
        {"y = 5 div 0.5", "Division by 0."},
        {"y = 5 mod 0", "Modulo by 0."},
        {"y = 'a' - 1", "Wrong type of arguments to -."},
        {"y = 'ab' * 3", "Wrong type of arguments to *."},
        {"y = 'a' + 1", "Wrong type of arguments to +."},
        {"y = 'a' / 1", "Wrong type of arguments to /."},
        {"y = 'a' div 1", "Wrong type of arguments to div."},
        {"y = 'a' mod 1", "Wrong type of arguments to mod."},
        {"y = 'a' == 1", "Cannot compare arguments."},
        {"y = 'a' && 1", "Wrong type of arguments for &&."},
        {"y = 'a' || 1", "Wrong type of arguments for ||."},
        {"y = 'a' ^^ 1", "Wrong type of arguments for ^^."},
        {"y = 'a' | 1", "Wrong type of arguments for |."},
        {"y = 'a' & 1", "Wrong type of arguments for &."},
        {"y = 'a' ^ 1", "Wrong type of arguments for ^."},
        {"y = 'a' << 1", "Wrong type of arguments for <<."},
        {"y = 'a' >> 1", "Wrong type of arguments for >>."},
        {"y = -'a'", "Wrong type of arguments to unary operator."},
        {"'text'.y = 1", "Left hand side must be a real value."},
    };
    for (const Case& c : cases) {
        Compiled result = Compile(c.source);
        EXPECT_FALSE(result.ok) << c.source;
        EXPECT_EQ(ErrorMessage(result.error), c.message) << c.source;
    }
}

// Compile never generates code, so the limit has to be enforced while the source is still being
// turned into a tree.
TEST(Fold, TooManyLocalNamesIsACompileError) {
    std::string source = "var";
    for (int i = 0; i < 10002; ++i) source += " q";  // every name counts, repeated or not
    Compiled result = Compile(source);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(ErrorMessage(result.error), "Too many local variable names.");
}
