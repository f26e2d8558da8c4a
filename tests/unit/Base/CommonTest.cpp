/*
 * Checks the text helpers: joining, trimming, widening and the in-place rewriting of '#' as a
 * carriage return. The first three hand out blocks of MemoryManager that the caller owns, so the
 * tests free them, partly through Take.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

namespace {

// Copies the text out before freeing the block, so one expression can compare and release it. A
// null becomes "<null>", which fails a comparison readably instead of crashing std::string.
std::string Take(char* block) {
    std::string text = block ? block : "<null>";
    MemoryManager::Free(block);
    return text;
}

TEST(String_Concat, JoinsNonEmptyTextsOrGivesNull) {
    EXPECT_EQ(Take(String_Concat(nullptr, {"a", nullptr, "", "b"})), "ab");
    EXPECT_EQ(String_Concat(nullptr, {nullptr, ""}), nullptr);

    char* dest = String_Duplicate("keep");
    // Null here means nothing to join, not that the destination was freed: dest still belongs to
    // the caller and is passed in again below.
    EXPECT_EQ(String_Concat(dest, {"", nullptr}), nullptr);
    EXPECT_STREQ(dest, "keep");  // left alone when nothing is joined
    // The destination may be one of its own texts, even when the resize moves it.
    dest = String_Concat(dest, {dest, "-", dest, std::string(300, 'x').c_str()});
    EXPECT_EQ(Take(dest), "keep-keep" + std::string(300, 'x'));
}

TEST(AssignTrimmed, TrimsCodesOneToThirtyTwo) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"  x\t", "x"},
        {"   ", ""},
        {"", ""},
        {"\x01 a b \x1f", "a b"},
        {" caf\xc3\xa9", "caf\xc3\xa9"},  // every byte of a letter outside ASCII stays
    };
    for (const Case& c : cases) {
        char* block = nullptr;
        AssignTrimmed(&block, c.text);
        // Text made up of blanks gives an allocated empty string; null is kept for null input.
        ASSERT_NE(block, nullptr) << c.text;
        EXPECT_STREQ(block, c.stored) << c.text;
        MemoryManager::Free(block);
    }
}

TEST(AssignTrimmed, ReusesALargeEnoughBlockAndFreesOnNull) {
    char* block = static_cast<char*>(MEM_ALLOC(64, true));
    char* original = block;
    AssignTrimmed(&block, "  short ");
    EXPECT_EQ(block, original);
    EXPECT_STREQ(block, "short");
    // Null input frees the block and clears the pointer, so there is nothing left to free here.
    AssignTrimmed(&block, nullptr);
    EXPECT_EQ(block, nullptr);
}

TEST(Wide, BytesWidenBySignExtensionAndNarrowToTheLowByte) {
    char16_t* wide = String_ToWide("A\xe9");
    EXPECT_EQ(wide[0], u'A');
    // 0xE9 is -23 as a signed char, which widens to 0xFFE9. Narrowing keeps the low byte, so the
    // round trip still gives 0xE9.
    EXPECT_EQ(wide[1], 0xFFE9);
    EXPECT_EQ(wide[2], 0);
    char* narrow = String_FromWide(wide);
    EXPECT_STREQ(narrow, "A\xe9");
    MemoryManager::Free(wide);
    MemoryManager::Free(narrow);
}

// A backslash directly before '#' is dropped and the '#' stays; an earlier backslash is ordinary
// text, so two backslashes and '#' become one backslash and '#'.
TEST(Text_HashToNewline, Cases) {
    struct Case {
        const char* text;
        const char* result;
        int count;
    } cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"#", "\r", 1},
        {"\\\\#", "\\#", 2},
        {"\xc3\xa9#", "\xc3\xa9\r", 2},  // counts characters, not bytes
        {"", "", 0},
    };
    for (const Case& c : cases) {
        // The text is rewritten in place, so it needs a writable copy; the result is not longer
        // than the input in these cases.
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(Text_HashToNewline(buffer), c.count) << c.text;
        EXPECT_STREQ(buffer, c.result) << c.text;
    }
    EXPECT_EQ(Text_HashToNewline(nullptr), 0);
}

}  // namespace
