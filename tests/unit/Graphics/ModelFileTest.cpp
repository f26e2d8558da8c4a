// The d3d model text form: what a save writes, what a load reads back, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Files/Graphics/Graphics_Model.h"

namespace {

// Builds drawing commands, saves them as text, loads text back and checks the fields, including
// text that is damaged or out of range. The text is a line with 100, a count line, then one line
// per command with its kind and up to ten numbers. Some fields hold integers and go through
// Model_SetInt and Model_GetInt, while the rest are plain floats in f; which ones depends on the
// kind, such as 8 and 9 for kind 11 and 3 for kind 3.
SModelCommand Cylinder(bool closed, int steps) {
    SModelCommand c;
    c.kind = 11;
    const float corners[8] = {0, 0, 0, 10, 10, 20, 1, 2};
    for (int i = 0; i < 8; ++i) c.f[i] = corners[i];
    Model_SetInt(c, 8, closed ? 1 : 0);
    Model_SetInt(c, 9, steps);
    return c;
}

TEST(ModelFile, AClosedCylinderAndAColourRoundTrip) {
    C3DModel model;
    model.AddCommand(Cylinder(true, 24));
    SModelCommand vertex;
    vertex.kind = 3;
    vertex.f[0] = 1.5f;
    Model_SetInt(vertex, 3, 16777215);
    vertex.f[4] = 1;
    model.AddCommand(vertex);

    // Each number is a space and then four decimals padded to ten characters. 16777215.0000 needs
    // thirteen and pushes the rest of its line right, so columns are not fixed. Fields never set
    // are written as zeros.
    const std::string text = model.SaveToText();
    EXPECT_EQ(text,
              "100\n2\n"
              "11     0.0000     0.0000     0.0000    10.0000    10.0000    20.0000     1.0000     2.0000     1.0000"
              "    24.0000\n"
              "3     1.5000     0.0000     0.0000 16777215.0000     1.0000     0.0000     0.0000     0.0000     0.0000"
              "     0.0000\n");

    C3DModel loaded;
    ASSERT_TRUE(loaded.LoadFromText(text.data(), text.size()));
    ASSERT_EQ(loaded.Commands().size(), 2u);
    const SModelCommand& cylinder = loaded.Commands()[0];
    EXPECT_EQ(cylinder.kind, 11);
    EXPECT_EQ(Model_GetInt(cylinder, 8), 1);
    EXPECT_EQ(Model_GetInt(cylinder, 9), 24);
    EXPECT_EQ(cylinder.f[5], 20.0f);
    EXPECT_EQ(Model_GetInt(loaded.Commands()[1], 3), 16777215);
    EXPECT_EQ(loaded.Commands()[1].f[0], 1.5f);
}

TEST(ModelFile, DamagedFilesLoadWhatTheyHold) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        size_t commands;
    };
    // The count is only an upper limit: a huge one still gives the single command present, and -5
    // gives none. Skipped lines do not fail the load. The NUL case passes its length, 4 + 2 + 7 =
    // 13, because a plain C string would end at the first NUL, and its literal is split so that \0
    // and the digit 1 do not join into one octal escape.
    const Case cases[] = {
        {"not a model", "101\n1\n2 1 2 3\n", false, 0},
        {"empty", "", false, 0},
        {"a huge count", "100\n2147483647\n2 1 2 3\n", true, 1},
        {"a count beyond the integers", "100\n99999999999999\n2 1 2 3\n1\n", true, 2},
        {"a negative count", "100\n-5\n2 1 2 3\n", true, 0},
        {"kind 99 skipped", "100\n3\n99 1 2 3\n2 1 2 3\n-1 0\n", true, 1},
        {"no final line end, CR LF", "100\r\n2\r\n2 1 2 3\r\n4 1 2 3 0.5 0.25", true, 2},
        {"NUL ends a line", std::string("100\0" "1\0" "2 1 2 3", 13), true, 1},
        {"no count line", "100", true, 0},
    };
    for (const Case& c : cases) {
        C3DModel model;
        EXPECT_EQ(model.LoadFromText(c.text.data(), c.text.size()), c.loads) << c.name;
        EXPECT_EQ(model.Commands().size(), c.commands) << c.name;
    }

    // Short lines leave the rest 0; a last line without its end is read whole.
    C3DModel model;
    const std::string text = "100\n2\n2 7\n4 1 2 3 0.5 0.25";
    ASSERT_TRUE(model.LoadFromText(text.data(), text.size()));
    ASSERT_EQ(model.Commands().size(), 2u);
    EXPECT_EQ(model.Commands()[0].f[0], 7.0f);
    EXPECT_EQ(model.Commands()[0].f[1], 0.0f);
    EXPECT_EQ(model.Commands()[1].f[4], 0.25f);
}

TEST(ModelFile, IntegerFieldsOutOfRangeConvertByOneRule) {
    // NaN, infinity and values beyond 32 bits all become the same integer; the fields after a
    // colour stay numbers.
    const std::string text = "100\n4\n3 0 0 0 nan 1\n3 0 0 0 inf 1\n3 0 0 0 1e20 1\n11 0 0 0 1 1 1 1 1 -1e30 7.9\n";
    C3DModel model;
    ASSERT_TRUE(model.LoadFromText(text.data(), text.size()));
    ASSERT_EQ(model.Commands().size(), 4u);
    // A C++ cast of such floats to int is undefined, so the loader needs its own rule, and values
    // too large in either direction, 1e20 or -1e30, give INT32_MIN. Field 4 still reading 1 shows
    // that nan and inf were each consumed as one number.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Model_GetInt(model.Commands()[size_t(i)], 3), INT32_MIN) << i;
        EXPECT_EQ(model.Commands()[size_t(i)].f[4], 1.0f) << i;
    }
    EXPECT_EQ(Model_GetInt(model.Commands()[3], 8), INT32_MIN);
    EXPECT_EQ(Model_GetInt(model.Commands()[3], 9), 7);  // truncated
}

}  // namespace
