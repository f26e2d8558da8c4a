/*
 * Calls the string built-ins as a script would and compares the text or number they give, with
 * positions out of range and arguments of the wrong type among the cases. Positions count
 * characters from 1, while the byte functions count bytes; a two-byte character in many cases
 * tells the two apart. The answer "<null>" is not the same as the empty text, and the checks keep
 * them distinct. The calls build on no earlier result, so cases can be added in any order.
 */
#include <cmath>

#include "Files/Function/Function_Maths.h"
#include "FunctionFixture.h"

namespace {

class StringBuiltins : public BuiltinTest {
protected:
    // The string functions are registered together with the maths functions, so no separate
    // initialiser is needed.
    StringBuiltins() : BuiltinTest({InitMathFunctions}) {}
};

const char* const kEAcute = "\xC3\xA9";  // U+00E9, two bytes

TEST_F(StringBuiltins, CopyCharAtAndOrdAtCountCharactersFromOne) {
    // Position 0 is treated as 1.
    EXPECT_EQ(Text("string_copy", {Str("hello"), Num(0), Num(2)}), "he");
    EXPECT_EQ(Text("string_copy", {Str("hello"), Num(2), Num(3)}), "ell");
    EXPECT_EQ(Text("string_copy", {Str("hello"), Num(6), Num(2)}), "");
    // Characters 2 and 3 are taken, which are three bytes here, as the accented letter fills two.
    EXPECT_EQ(Text("string_copy", {Str("h\xC3\xA9llo"), Num(2), Num(2)}), "\xC3\xA9l");
    // A position given as text is not converted to a number; the call gives no text at all.
    EXPECT_EQ(Text("string_copy", {Str("hello"), Str("1"), Num(2)}), "<null>");
    EXPECT_EQ(Text("string_char_at", {Str("abc"), Num(0)}), "a");
    EXPECT_EQ(Text("string_char_at", {Str("abc"), Num(3)}), "c");
    // Past the end string_char_at gives "<null>", while string_ord_at gives -1.
    EXPECT_EQ(Text("string_char_at", {Str("abc"), Num(4)}), "<null>");
    EXPECT_EQ(Text("string_char_at", {Str("x\xC3\xA9y"), Num(2)}), kEAcute);
    EXPECT_EQ(Real("string_ord_at", {Str("abc"), Num(9)}), -1);
    EXPECT_EQ(Real("string_ord_at", {Str("abc"), Num(2)}), 'b');
    EXPECT_EQ(Real("string_ord_at", {Num(1), Num(1)}), -1);
}

TEST_F(StringBuiltins, CopyOutOfBoundsReportsAndGivesTheEmptyText) {
    std::string text;
    std::string log = Console([&] { text = Text("string_copy", {Str("hello"), Num(7), Num(1)}); });
    EXPECT_EQ(text, "");
    EXPECT_NE(log.find("string_copy(hello, 7, 1): Index is out of bounds"), std::string::npos) << log;
    // Position 6 is directly behind the last of five characters. It is still a legal start and
    // gives the empty text silently; only from 7 on is there a message.
    log = Console([&] { text = Text("string_copy", {Str("hello"), Num(6), Num(2)}); });
    EXPECT_EQ(log, "");
}

TEST_F(StringBuiltins, SearchReplaceAndCount) {
    // 0 means not found, and an empty search text counts as not found too.
    EXPECT_EQ(Real("string_pos", {Str(""), Str("abc")}), 0);
    EXPECT_EQ(Real("string_pos", {Str("b"), Str("")}), 0);
    EXPECT_EQ(Real("string_pos", {Str("b"), Str("abc")}), 2);
    EXPECT_EQ(Real("string_pos", {Str("d"), Str("abc")}), 0);
    // The c is the third character although it is the fifth byte. The literal is split because the
    // hex escape would otherwise take the c as one more digit.
    EXPECT_EQ(Real("string_pos", {Str("c"), Str("\xC3\xA9\xC3\xA9" "c")}), 3);
    // Matches do not overlap when replacing: "aaaa" holds two pairs, hence "bb".
    EXPECT_EQ(Text("string_replace_all", {Str("aaaa"), Str("aa"), Str("b")}), "bb");
    // Only the first b goes, and the later one stays.
    EXPECT_EQ(Text("string_replace", {Str("abab"), Str("b"), Str("")}), "aab");
    EXPECT_EQ(Text("string_replace", {Str("abc"), Str("x"), Str("y")}), "abc");
    EXPECT_EQ(Text("string_replace_all", {Str("a.b.c"), Str("."), Str("::")}), "a::b::c");
    EXPECT_EQ(Text("string_replace_all", {Str("abc"), Str(""), Str("y")}), "abc");
    EXPECT_EQ(Text("string_replace_all", {Str("caf\xC3\xA9!"), Str(kEAcute), Str("e")}), "cafe!");
    // Counting does allow overlaps, unlike replacing: "aa" starts at positions 1, 2 and 3 of
    // "aaaa".
    EXPECT_EQ(Real("string_count", {Str("aa"), Str("aaaa")}), 3);
    EXPECT_EQ(Real("string_count", {Str(""), Str("aaaa")}), 0);
    EXPECT_EQ(Real("string_count", {Str("x"), Str("aaaa")}), 0);
}

TEST_F(StringBuiltins, DeleteInsertAndRepeat) {
    EXPECT_EQ(Text("string_delete", {Str("abcdef"), Num(3), Num(2)}), "abef");
    EXPECT_EQ(Text("string_delete", {Str("abcdef"), Num(3), Num(0)}), "abcdef");
    // A start beyond the end changes nothing, whereas a count that is too large, as in the next
    // case, stops at the end.
    EXPECT_EQ(Text("string_delete", {Str("abcdef"), Num(9), Num(2)}), "abcdef");
    EXPECT_EQ(Text("string_delete", {Str("abcdef"), Num(3), Num(99)}), "ab");
    EXPECT_EQ(Text("string_delete", {Str("a\xC3\xA9" "b"), Num(2), Num(1)}), "ab");
    // The text goes in before the given position; 0 means the front, and a position past the end
    // means appending.
    EXPECT_EQ(Text("string_insert", {Str("X"), Str("abc"), Num(0)}), "Xabc");
    EXPECT_EQ(Text("string_insert", {Str("X"), Str("abc"), Num(99)}), "abcX");
    EXPECT_EQ(Text("string_insert", {Str("X"), Str("abc"), Num(2)}), "aXbc");
    EXPECT_EQ(Text("string_insert", {Str(""), Str("abc"), Num(2)}), "abc");
    EXPECT_EQ(Text("string_repeat", {Str("ab"), Num(3)}), "ababab");
    EXPECT_EQ(Text("string_repeat", {Str("ab"), Num(0)}), "");
    EXPECT_EQ(Text("string_repeat", {Str("ab"), Num(-2)}), "");
    // Repeating an empty text gives "<null>", while a count of zero or less gives the empty text.
    EXPECT_EQ(Text("string_repeat", {Str(""), Num(2)}), "<null>");
}

TEST_F(StringBuiltins, CharactersAndBytes) {
    EXPECT_EQ(Text("chr", {Num(65)}), "A");
    EXPECT_EQ(Text("chr", {Num(233)}), kEAcute);
    // A negative code comes out as the character 0x7F.
    EXPECT_EQ(Text("chr", {Num(-1)}), "\x7F");
    EXPECT_EQ(Text("chr", {Num(0)}), "");
    // Codes become UTF-8, so this one takes three bytes.
    EXPECT_EQ(Text("chr", {Num(0x20AC)}), "\xE2\x82\xAC");
    EXPECT_EQ(Text("ansi_char", {Num(65.4)}), "A");
    EXPECT_EQ(Text("ansi_char", {Num(256)}), "");
    EXPECT_EQ(Real("ord", {Str(kEAcute)}), 233);
    EXPECT_EQ(Real("ord", {Str("")}), 0);
    EXPECT_EQ(Real("string_length", {Str(kEAcute)}), 1);
    EXPECT_EQ(Real("string_byte_length", {Str(kEAcute)}), 2);
    EXPECT_EQ(Real("string_length", {Num(12)}), 0);
    // The first byte is 0xC3, or 195. It is read as a signed byte, so the result is 195 - 256 =
    // -61.
    EXPECT_EQ(Real("string_byte_at", {Str(kEAcute), Num(1)}), -61);
    // A position past the end is brought back to the last byte.
    EXPECT_EQ(Real("string_byte_at", {Str("abc"), Num(99)}), 'c');
    EXPECT_EQ(Real("string_byte_at", {Str(""), Num(1)}), 0);
    // Only the low byte of the value is stored: 0x158 becomes 0x58, which is X.
    EXPECT_EQ(Text("string_set_byte_at", {Str("abc"), Num(2), Num(0x158)}), "aXc");
    std::string text;
    // Writing is stricter than reading: position 4 of a three-byte text is reported, and the text
    // comes back unchanged.
    std::string log = Console([&] { text = Text("string_set_byte_at", {Str("abc"), Num(4), Num(65)}); });
    EXPECT_EQ(text, "abc");
    EXPECT_NE(log.find("string_set_byte_at : index beyond end of string"), std::string::npos) << log;
}

TEST_F(StringBuiltins, NumbersAndText) {
    EXPECT_EQ(Real("real", {Str("  12.5abc \t")}), 12.5);
    EXPECT_EQ(Real("real", {Str("x")}), 0);
    // The non-ASCII character is dropped before the number is read, so 1 and 2 join to 12. An
    // ordinary letter ends the number instead, as in the first case.
    EXPECT_EQ(Real("real", {Str("1\xC3\xA9" "2")}), 12);
    EXPECT_EQ(Real("real", {Str("   ")}), 0);
    EXPECT_EQ(Real("real", {Num(3.25)}), 3.25);
    EXPECT_EQ(Text("string", {Num(3)}), "3");
    // A number with a fraction gets two decimals, a whole number none.
    EXPECT_EQ(Text("string", {Num(2.5)}), "2.50");
    EXPECT_EQ(Text("string", {Str("abc")}), "abc");
    // The total width is the two numbers added, 4 + 2 = 6, with the point included, so "3.14" gets
    // two spaces in front.
    EXPECT_EQ(Text("string_format", {Num(3.14159), Num(4), Num(2)}), "  3.14");
    EXPECT_EQ(Text("string_format", {Str("as is"), Num(4), Num(2)}), "as is");
    EXPECT_EQ(Text("string_format", {Num(-1.5), Num(0), Num(0)}), "-2");
    // A width or precision from the game never overruns: the text is as long as it needs to be.
    EXPECT_EQ(Text("string_format", {Num(1), Num(300), Num(0)}).size(), 300u);
    // 1e300 has 301 digits before the point; with the point and two decimals that makes 304.
    EXPECT_EQ(Text("string_format", {Num(1e300), Num(0), Num(2)}).size(), 304u);
}

TEST_F(StringBuiltins, CaseAndCharacterClasses) {
    EXPECT_EQ(Text("string_upper", {Str("abc xyz")}), "ABC XYZ");
    EXPECT_EQ(Text("string_lower", {Str("ABC Xyz")}), "abc xyz");
    // Case changes reach beyond ASCII: the accented small letter becomes its capital, still two
    // bytes long.
    EXPECT_EQ(Text("string_upper", {Str("caf\xC3\xA9")}), "CAF\xC3\x89");
    EXPECT_EQ(Text("string_lower", {Num(1)}), "<null>");
    EXPECT_EQ(Text("string_letters", {Str("a1-B2_c3")}), "aBc");
    EXPECT_EQ(Text("string_digits", {Str("a1-B2_c3")}), "123");
    EXPECT_EQ(Text("string_lettersdigits", {Str("a1-B2_c3")}), "a1B2c3");
    EXPECT_EQ(Text("string_letters", {Num(5)}), "<null>");
    // An empty input gives "<null>" here, just as a number does in the case above.
    EXPECT_EQ(Text("string_digits", {Str("")}), "<null>");
}

}  // namespace
