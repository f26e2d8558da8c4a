/*
 * Checks the lexer through token kinds and texts, the conversion of number spellings, and how
 * names are resolved afterwards. Tokens calls Code_Lex directly, while the error position and name
 * tests go through the whole of Compile. The expected strings contain the numeric token kinds, so
 * renumbering the kinds changes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Lex.h"

using namespace compiler_test;

namespace {

// "kind:text" per token, the end token as "end".
std::string Tokens(const char* source) {
    TokenList tokens{0, 0, nullptr};
    CodeText code{source, 1};
    bool ok = Code_Lex(code, tokens);
    // A failure only adds a prefix; the tokens read up to that point are still printed. "a # b"
    // therefore gives "FAIL 0:a -1", with nothing for b.
    std::string text = ok ? "" : "FAIL ";
    for (int32_t i = 0; i < tokens.count; ++i) {
        const Token& token = tokens.tokens[i];
        if (i) text += " ";
        if (token.kind == TOKEN_END) text += "end";
        else text += std::to_string(token.kind) + (token.text ? ":" + std::string(token.text) : "");
    }
    TokenList_Free(tokens);
    return text;
}

}  // namespace

TEST(Lexer, TokensOfTheSpellings) {
    struct Case {
        const char* source;
        const char* tokens;
    };
    // A second point starts a new number, so 1.2.3 splits into 1.2 and .3. Doubling a quote does
    // not escape it, block comments do not nest, and keywords count only in lower case. In the
    // non-ASCII case the literal is split before "b", because b is a hex digit and would otherwise
    // join the \xA9 escape.
    const Case cases[] = {
        {"", "end"},
        {"a=b", "0:a 101 0:b end"},
        {"a:=b", "0:a 101 0:b end"},
        {"a==b", "0:a 206 0:b end"},
        {"x<>y x<y", "0:x 207 0:y 0:x 204 0:y end"},
        {"$FF $", "1:$FF 1:$ end"},
        {".5 1.2.3", "1:.5 1:1.2 1:.3 end"},
        {"'it''s'", "2:it 2:s end"},
        {"\"a'b\"", "2:a'b end"},
        {"Begin IF Then begin if then", "0:Begin 0:IF 0:Then 11:begin 13:if 14:then end"},
        {"a\xC3\xA9" "b", "0:a 0:b end"},  // a non-ASCII character separates like a blank
        {"a // b\nc", "0:a 0:c end"},
        {"a /* /* b */ c */", "0:a 0:c 212 213 end"},
        {"a /* unclosed", "0:a end"},
        {"x+=1;y-=2*3/4", "0:x 102 1:1 108 0:y 103 1:2 212 1:3 213 1:4 end"},
        {"&& & &= || | |= ^^ ^ ^= << >> <= >= != ! ~ %",
         "201 218 115 202 217 114 216 219 116 221 222 205 208 207 203 220 215 end"},
        {"and or not div mod xor globalvar var", "201:and 202:or 203:not 214:div 215:mod 216:xor 30:globalvar 29:var end"},
        {"{}[](),.:;", "11 12 110 111 106 107 109 112 113 108 end"},
        {"a # b", "FAIL 0:a -1"},
        {"'open", "2:open   end"},  // an unclosed string runs into the appended blanks
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.source), c.tokens) << c.source;
}

// The position counts from 1 within the reported line, not from the start of the source.
TEST(Lexer, UnexpectedSymbolIsReportedAtItsPosition) {
    Compiled result = Compile("x = 1;\ny = #");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Error in code at line 2:\n   y = #\n\nat position 5: Unexpected symbol.");
}

// The comparisons are exact on purpose: 3 * 0.1 and the literal 0.3 differ in the last bit.
TEST(Lexer, NumberValuesFollowTheDigitSteps) {
    EXPECT_EQ(Code_NumberValue("$FF"), 255.0);
    EXPECT_EQ(Code_NumberValue("$ff"), 255.0);
    EXPECT_EQ(Code_NumberValue("$"), 0.0);
    EXPECT_EQ(Code_NumberValue(".5"), 0.5);
    EXPECT_EQ(Code_NumberValue("0.3"), 3 * 0.1);  // not the nearest double to 0.3
    EXPECT_EQ(Code_NumberValue("40000"), 40000.0);
}

// The 89 characters beyond the first 511 are dropped; they do not form a second token.
TEST(Lexer, ANameLongerThanTheWordBufferKeepsItsFirstCharacters) {
    std::string name(600, 'n');
    std::string tokens = Tokens(name.c_str());
    EXPECT_EQ(tokens, "0:" + std::string(511, 'n') + " end");
}

// An unknown name followed by a parenthesis is an error, while a plain unknown name such as x
// becomes a variable. The constants true and pi are already numbers in the tree.
TEST(NameResolution, NamesBecomeCallsConstantsOrVariables) {
    EXPECT_EQ(Compile("x = self.y + scr_b(any(true, pi))").tree,
              "(block (= x@-6 (+ y@-1 (call scr_b (call any 1 3.1415927410125732)))))");
    Compiled unknown = Compile("x = 1\nnope(2)");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(ErrorMessage(unknown.error), "Unknown function or script: nope");
    EXPECT_NE(unknown.error.find("line 2"), std::string::npos);
}
