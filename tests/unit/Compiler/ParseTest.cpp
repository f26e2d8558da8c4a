/*
 * Compiles short scripts and compares either the printed syntax tree or the error text with an
 * exact expected string. Accepted programs, accepted expressions and rejected programs each have a
 * table of cases, run in a loop that hands the source to Compile and reads ok, tree and error from
 * the result. A last test checks whole error texts, including the line and position that the table
 * of rejected programs leaves out. Trees are compared as text, so a change in how nodes are
 * printed breaks these tests as surely as a change in parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "CompilerFixture.h"

using namespace compiler_test;

TEST(Parser, StatementForms) {
    struct Case {
        const char* source;
        const char* tree;
    };
    // The number after @ tells how a name was resolved: self, other and global give -1, -2 and -5,
    // and an unqualified name gives -6. A var declaration changes that to -7 only for uses after
    // it, so in "a = 1; var a" the a stays at -6. A fractional instance number rounds half to
    // even, which is why 1.5.x and 2.5.y both give @2. A literal case label prints as case=, one
    // holding an expression as case.
    const Case cases[] = {
        {"", "program"},
        {"  // only a comment", "program"},
        {"{ a = 1 }", "(block (= a@-6 1))"},
        {"x = 1 y = 2", "(block (= x@-6 1) (= y@-6 2))"},
        {";;x = 1", "(block empty (= x@-6 1))"},
        {"if a then b = 1 else b = 2", "(block (if a@-6 (= b@-6 1) (= b@-6 2)))"},
        {"if (a) b = 1; else b = 2;", "(block (if a@-6 (= b@-6 1) (= b@-6 2)))"},
        {"while a do a -= 1", "(block (while a@-6 (-= a@-6 1)))"},
        {"do { a += 1 } until a > 3", "(block (do (block (+= a@-6 1)) (> a@-6 3)))"},
        {"for (i = 0; i < 10; i += 1) s *= 2", "(block (for (= i@-6 0) (< i@-6 10) (+= i@-6 1) (*= s@-6 2)))"},
        {"for (i = 0 i < 10 i += 1) s *= 2", "(block (for (= i@-6 0) (< i@-6 10) (+= i@-6 1) (*= s@-6 2)))"},
        {"repeat 3 n /= 2", "(block (repeat 3 (/= n@-6 2)))"},
        {"with other do x = 1", "(block (with -2 (= x@-6 1)))"},
        {"exit; break; continue", "(block exit break continue)"},
        {"return a", "(block (return a@-6))"},
        {"switch a { case 1: b = 1; break; case c: default: b |= 2 }",
         "(block (switch a@-6 (case= 1) (= b@-6 1) break (case c@-6) default (|= b@-6 2)))"},
        {"var a, b c;", "(block (var a b c))"},
        {"var a; a = 1; b = a", "(block (var a) (= a@-7 1) (= b@-6 a@-7))"},
        {"a = 1; var a", "(block (= a@-6 1) (var a))"},
        {"globalvar g; g &= 1; g ^= 2", "(block (globalvar g) (&= g@-6 1) (^= g@-6 2))"},
        {"a.b[1, 2] = 3", "(block (= (var b a@-6 1 2) 3))"},
        {"a[] = 1; a[i] = 2", "(block (= a@-6 1) (= (var a -6 i@-6) 2))"},
        {"self.x = other.y + global.z", "(block (= x@-1 (+ y@-2 z@-5)))"},
        {"a.b.c = 1", "(block (= (var c (var b a@-6)) 1))"},
        {"show_debug_message(\"hi\")", "(block (call show_debug_message \"hi\"))"},
        {"1.5.x = 1; 2.5.y = 2", "(block (= x@2 1) (= y@2 2))"},
        {"begin x = 1 end", "(block (= x@-6 1))"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every broken case; the
    // streamed source tells them apart.
    for (const Case& c : cases) {
        Compiled result = Compile(c.source);
        EXPECT_TRUE(result.ok) << c.source << ": " << result.error;
        EXPECT_EQ(result.tree, c.tree) << c.source;
    }
}

TEST(Parser, Precedence) {
    struct Case {
        const char* source;
        const char* tree;
    };
    // Operators on one level group from the left, and || && ^^ share a level, so "a || b && c ^^
    // d" becomes ((a || b) && c) ^^ d. Bitwise operators bind tighter than comparisons: "a | b ==
    // c" compares a | b with c.
    const Case cases[] = {
        {"- a * b", "(* (- a@-6) b@-6)"},
        {"not a == b", "(== (! a@-6) b@-6)"},
        {"a == b and c == d", "(&& (== a@-6 b@-6) (== c@-6 d@-6))"},
        {"a | b == c", "(== (| a@-6 b@-6) c@-6)"},
        {"a < b < c", "(< (< a@-6 b@-6) c@-6)"},
        {"a = b", "(= a@-6 b@-6)"},
        {"a || b && c ^^ d", "(^^ (&& (|| a@-6 b@-6) c@-6) d@-6)"},
        {"a + b << c * d", "(<< (+ a@-6 b@-6) (* c@-6 d@-6))"},
        {"a - b - c", "(- (- a@-6 b@-6) c@-6)"},
        {"a & b ^ c | d", "(| (^ (& a@-6 b@-6) c@-6) d@-6)"},
        {"a mod b div c % d / e", "(/ (mod (div (mod a@-6 b@-6) c@-6) d@-6) e@-6)"},
        {"-a.b", "(- (var b a@-6))"},
        {"~(a + 1)", "(~ (+ a@-6 1))"},
        {"1 2", "1"},
        {"", "0"},
    };
    for (const Case& c : cases) {
        // With 2 as second argument the source is read as one expression: the tree has no block
        // around it, = compares instead of assigning, "1 2" stops after the 1, and empty source
        // yields 0.
        Compiled result = Compile(c.source, 2);
        EXPECT_TRUE(result.ok) << c.source << ": " << result.error;
        EXPECT_EQ(result.tree, c.tree) << c.source;
    }
}

TEST(Parser, ErrorMessages) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Named strings keep the text alive while the table holds their c_str() pointers; a temporary
    // would leave those dangling.
    const std::string seventeen = "any(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)";
    const std::string scriptSeventeen = "scr_a(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)";
    // Messages must match to the letter, including the doubled spaces around the braces.
    const Case cases[] = {
        {"{ a = 1 } b = 2", "Program ends before end of the code."},
        {"a + b;", "Assignment operator expected."},
        {"5 = x", "Variable name expected."},
        {"a[1, 2, 3] = 1", "Only 1- and 2-dimensional arrays are supported."},
        {seventeen.c_str(), "Wrong number of arguments to function or script."},
        {scriptSeventeen.c_str(), "Wrong number of arguments to function or script."},
        {"two(1)", "Wrong number of arguments to function or script."},
        {"var x;", "Cannot redeclare a builtin variable."},
        {"if", "Unexpected symbol in expression."},
        {"{ a = 1", "Symbol  } expected."},
        {"do a = 1", "Keyword until expected."},
        {"for i = 0", "Symbol ( expected."},
        {"for (i = 0; i < 1; i += 1 x = 1", "Symbol ) expected."},
        {"switch a case 1:", "Symbol {  expected."},
        {"switch a { case 1 }", "Symbol : expected."},
        {"switch a { default }", "Symbol : expected."},
        {"switch a { case 1:", "Symbol  } expected."},
        {"a = (1", "Symbol ) expected."},
        {"a = two(1 2)", "Symbol , or ) expected."},
        {"a = two(1,", "Symbol ) expected."},
        {"show_debug_message(", "Symbol ) expected."},
        {"a[1; b = 2", "Symbol , or ] expected."},
        {"a = b[", "Symbol ] expected."},
        {"a = )", "Unexpected symbol in expression."},
        {"a.(b) = 2", "Variable name expected."},
        {"if a b = 1 else", "Unexpected end of code reached."},
    };
    for (const Case& c : cases) {
        Compiled result = Compile(c.source);
        EXPECT_FALSE(result.ok) << c.source;
        // The full error also carries position details, so ErrorMessage cuts it down to the part
        // the table lists.
        EXPECT_EQ(ErrorMessage(result.error), c.message) << c.source;
    }
}

TEST(Parser, ErrorTextNamesLineAndColumn) {
    // The \r\n counts as one line break. The quoted line is indented by three spaces on top of its
    // own two, while the position counts only its own: the + is character 5.
    Compiled result = Compile("x = 1;\r\n  y + 2;");
    EXPECT_EQ(result.error, "Error in code at line 2:\n     y + 2;\n\nat position 5: Assignment operator expected.");
    // Input that ends too early is reported one past its last character, here 4 for three
    // characters.
    Compiled expression = Compile("1 +", 2);
    EXPECT_EQ(expression.error, "Error in expression: 1 +\n position 4: Unexpected symbol in expression.");
    Compiled first = Compile("#");
    EXPECT_EQ(first.error, "Error in code at line 1:\n   #\n\nat position 1: Unexpected symbol.");
}
