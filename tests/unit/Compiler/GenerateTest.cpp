/*
 * Pins down the bytecode made from small sources, in two forms. Words returns the raw 32-bit words
 * and is used where the bit layout matters; Listing from the fixture gives readable instructions,
 * and there the code also has to pass the verifier. Variable ids are looked up at run time because
 * they depend on the names registered so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Error.h"
#include "Files/Variable/Variable_Names.h"

using namespace compiler_test;

namespace {

// Skips the verifier and the disassembler. A source that does not compile gives an empty vector,
// which then differs from the expected words.
std::vector<uint32_t> Words(const std::string& source, int kind = 1) {
    RegisterNames();
    SyntaxNode root{};
    CodeText code{source.c_str(), kind};
    std::vector<uint32_t> words;
    if (Code_CompileSource(code, root)) {
        VMWriteBuffer* bytecode = nullptr;
        VMWriteBuffer* debug = nullptr;
        Code_GenerateCode(code, root, &bytecode, &debug, nullptr);
        // The debug buffer is expected to exist but stay empty, and it is read without a null
        // check, unlike the bytecode.
        EXPECT_EQ(debug->Size(), 0);
        // Instructions and their operands are whole 32-bit words, so the buffer is read in steps
        // of four bytes.
        if (bytecode)
            for (int32_t at = 0; at < bytecode->Size(); at += 4) words.push_back(ReadU32(bytecode->Data() + at));
        delete bytecode;
        delete debug;
    }
    SyntaxTree_Free(root);
    return words;
}

}  // namespace

// The encoding follows the size of the number. 100 and -1 fit the signed low half of the push
// word, as 0x0064 and 0xFFFF. 40000 is above 32767 and takes an operand word of its own.
// 5000000000 takes two, low word first: 0x2A05F200 + 1 * 2^32. The double 0.5 also has its low
// word first. In the assignment, 0xFFFA in the pop word is instance -6.
TEST(Generate, ConstantEncodings) {
    EXPECT_EQ(Words("y = 100"), (std::vector<uint32_t>{0xC00F0064, 0x4125FFFA, 0xA0000000u | uint32_t(Variable_GetId("y"))}));
    EXPECT_EQ(Words("100", 2), (std::vector<uint32_t>{0xC00F0064, 0x03520000}));
    EXPECT_EQ(Words("-1", 2), (std::vector<uint32_t>{0xC00FFFFF, 0x03520000}));
    EXPECT_EQ(Words("40000", 2), (std::vector<uint32_t>{0xC0020000, 40000, 0x03520000}));
    EXPECT_EQ(Words("5000000000", 2), (std::vector<uint32_t>{0xC0030000, 0x2A05F200, 1, 0x03530000}));
    EXPECT_EQ(Words("0.5", 2), (std::vector<uint32_t>{0xC0000000, 0, 0x3FE00000, 0x03500000}));
}

TEST(Generate, VariablesAndCalls) {
    int32_t x = Variable_GetId("gx");
    int32_t y = Variable_GetId("gy");
    // x = y + 1 with both instance variables: push.v y, push.e 1, add.i.v, pop.v.v x
    EXPECT_EQ(Words("self.gx = self.gy + 1"),
              (std::vector<uint32_t>{0xC005FFFF, 0xA0000000u | uint32_t(y), 0xC00F0001, 0x08520000, 0x4155FFFF,
                                     0xA0000000u | uint32_t(x)}));
    // An instance id of 100000 or more: the low half holds id - 100000 and bit 30 is set.
    EXPECT_EQ(Words("(100005).gx = 1"),
              (std::vector<uint32_t>{0xC00F0001, 0x41250005, 0xE0000000u | uint32_t(x)}));
    // Arguments are pushed from last to first, so b comes before a.
    EXPECT_EQ(Listing("two(a, b)"), "push.v $b$\npush.v $a$\ncall.i two(2)\npopz.v\n");
    // Two indices are combined into one as first * 32000 + second, so a[3, 2] would use 96002. The
    // value is pushed first, then the instance and then the index.
    EXPECT_EQ(Listing("a[i, 2] = 'k'"),
              "push.s \"k\"\npush.e -6\npush.v $i$\nconv.v.i\npush.i 32000\nmul.i.i\npush.e 2\nadd.i.i\npop.v.s $a$\n");
}

TEST(Generate, Statements) {
    struct Case {
        const char* source;
        const char* listing;
    };
    // Branch targets are byte offsets, so a change in any instruction's size moves them. In the if
    // case, push.v takes 8 bytes, conv 4 and bf 4; push.e, pop.v.i and the jump fill 0x10 to 0x1f,
    // so the else part starts at 0x20 and ends at 0x2c. repeat keeps its counter on the stack,
    // tests a copy of it and drops it with popz.i. A break out of with goes to its own "popenv
    // exit", which the normal end jumps over.
    const Case cases[] = {
        {"", ""},
        {"var a;", ""},
        {"if a b = 1 else b = 2",
         "push.v $a$\nconv.v.b\nbf 0x00000020\npush.e 1\npop.v.i $b$\nb 0x0000002c\npush.e 2\npop.v.i $b$\n"},
        {"while a a -= 1",
         "push.v $a$\nconv.v.b\nbf 0x0000002c\npush.v $a$\npush.e 1\nsub.i.v\npop.v.v $a$\nb 0x00000000\n"},
        {"do { continue } until true",
         "b 0x00000004\npush.e 1\nconv.i.b\nbf 0x00000000\n"},
        {"repeat 3 { continue }",
         "push.e 3\ndup.i 0\npush.i 0\nsle.i.i\nbt 0x00000034\nb 0x0000001c\npush.i 1\nsub.i.i\ndup.i 0\nconv.i.b\nbt 0x00000018\npopz.i\n"},
        {"with other { a = 1 }", "push.e -2\npushenv 0x00000014\npush.e 1\npop.v.i $a$\npopenv 0x00000008\n"},
        {"with all { break }",
         "push.e -3\npushenv 0x0000000c\nb 0x00000014\npopenv 0x00000008\nb 0x00000018\npopenv exit\n"},
        {"exit", "exit.i\n"},
        {"return 1 < 2", "push.e 1\nconv.i.v\nret.v\n"},
        {"return a < 2", "push.v $a$\npush.e 2\nslt.i.v\nconv.b.v\nret.v\n"},
        {"switch a { case 1: b = 1; case 2: }",
         "push.v $a$\ndup.v 0\npush.e 1\nseq.i.v\nbt 0x0000002c\ndup.v 0\npush.e 2\nseq.i.v\nbt 0x00000038\n"
         "b 0x00000038\npush.e 1\npop.v.i $b$\npopz.v\n"},
        {"switch a { default: b = 1; case 2: b = 2 }",
         "push.v $a$\nb 0x00000020\ndup.v 0\npush.e 2\nseq.i.v\nbt 0x0000002c\nb 0x00000038\npush.e 1\npop.v.i $b$\n"
         "push.e 2\npop.v.i $b$\npopz.v\n"},
        {"for (i = 0; i < 2; i += 1) { }",
         "push.e 0\npop.v.i $i$\npush.v $i$\npush.e 2\nslt.i.v\nbf 0x0000003c\npush.v $i$\npush.e 1\nadd.i.v\n"
         "pop.v.v $i$\nb 0x0000000c\n"},
        {"x = !a; x = ~a; x = -a; x = +a",
         "push.v $a$\nconv.v.b\nnot.b.d\npop.v.b $x$\npush.v $a$\nconv.v.i\nnot.i.d\npop.v.i $x$\npush.v $a$\nneg.v.d\n"
         "pop.v.v $x$\npush.v $a$\npop.v.v $x$\n"},
        {"x = a and true; x = a | 1.5; x = a + (b < 1)",
         "push.v $a$\nconv.v.b\npush.e 1\nconv.i.b\nand.b.b\npop.v.b $x$\npush.v $a$\nconv.v.i\npush.d 1.500000\n"
         "conv.d.i\nor.i.i\npop.v.i $x$\npush.v $a$\npush.v $b$\npush.e 1\nslt.i.v\nconv.b.i\nadd.i.v\npop.v.v $x$\n"},
        {"x |= 1.5; x += (a < b)",
         "push.v $x$\npush.d 1.500000\nconv.d.i\nor.i.v\npop.v.v $x$\npush.v $x$\npush.v $a$\npush.v $b$\nslt.v.v\n"
         "conv.b.i\nadd.i.v\npop.v.v $x$\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Listing(c.source), c.listing) << c.source;
}

// The switch value lies on the stack while the cases run, so continue needs its own popz.v at 0x2c
// before it jumps to 0. Without it each such pass would leave one more value behind. The path
// without a match uses the popz.v at 0x34.
TEST(Generate, ContinueInsideASwitchDropsTheSwitchValue) {
    EXPECT_EQ(Listing("while a { switch b { case 1: continue } }"),
              "push.v $a$\nconv.v.b\nbf 0x0000003c\npush.v $b$\ndup.v 0\npush.e 1\nseq.i.v\nbt 0x0000002c\n"
              "b 0x00000034\npopz.v\nb 0x00000000\npopz.v\nb 0x00000000\n");
}

TEST(Generate, TooDeepAnExpressionIsACompileError) {
    std::string source = "x = ";
    // Nesting on the right side keeps each a waiting for its right operand, so the depth grows
    // with every level.
    for (int i = 0; i < 1030; ++i) source += "a + (";
    source += "1";
    for (int i = 0; i < 1030; ++i) source += ")";
    std::string listing = Listing(source);
    EXPECT_EQ(ErrorMessage(listing), "Expression too complex.");
}
