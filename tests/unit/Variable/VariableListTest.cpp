/*
 * Checks variable lists on their own first, then the global list and its flags through the
 * Variable_ functions. Values go in through Set and come out through Get, addressed by an id from
 * Variable_GetId and an index, where ARRAY_NO_INDEX means the whole variable. Strings and whole
 * arrays that Get hands out are released by the test. The option flags and the debug console are
 * shared by the program, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Option/Option.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ValueStream.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "unit/Variable/ValueFixtures.h"

namespace {

// Collects console output for the dump and warning checks.
struct TextConsole : tagIConsole {
    // Appends rather than replaces, so output that arrives in several calls is compared as one
    // text.
    void OutputV(const char* format, va_list args) override { text += FormatText(format, args); }
    std::string text;
};

// Returns the real member whatever the kind is and releases nothing, so it suits numbers only. A
// failed Get marks the test as failed but lets it go on.
double Read(CVariableList& list, int32_t id, int32_t index = ARRAY_NO_INDEX) {
    ScriptValue result = KindValue(VALUE_UNDEFINED);
    EXPECT_TRUE(list.Get(id, index, result));
    return result.real;
}

// An index on a variable without a value makes it an array; the default index sets the plain
// value.
void Write(CVariableList& list, int32_t id, double number, int32_t index = ARRAY_NO_INDEX) {
    ScriptValue value = RealValue(number);
    list.Set(id, index, value);
}

TEST(VariableList, UnsetVariablesReadAsZeroAndDeclareKeepsAValue) {
    CVariableList list;
    int32_t score = Variable_GetId("list_test_score");
    EXPECT_EQ(Read(list, score), 0.0);
    // Reading an unset variable gives 0 but must not create an entry.
    EXPECT_FALSE(list.Contains(score));
    list.Declare(score);
    EXPECT_TRUE(list.Contains(score));
    Write(list, score, 5);
    list.Declare(score);  // var on a variable that has a value keeps it
    EXPECT_EQ(Read(list, score), 5);
    EXPECT_EQ(list.Count(), 1);
}

TEST(VariableList, UnsetVariablesFailWhenTheGameTreatsThemAsErrors) {
    CVariableList list;
    uint32_t flags = g_GameOptions.flags;
    g_GameOptions.flags |= kOptionUnsetVariablesAreErrors;
    ScriptValue result = KindValue(VALUE_UNDEFINED);
    EXPECT_FALSE(list.Get(Variable_GetId("list_test_unset"), ARRAY_NO_INDEX, result));
    // The failed Get still overwrites the result: the undefined value becomes a real with a fixed
    // number.
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.real, 12345678.9);
    g_GameOptions.flags = flags;
}

TEST(VariableList, ReadsOutsideAnArrayLeaveTheAccessRecord) {
    CVariableList list;
    int32_t a = Variable_GetId("list_test_a");
    Write(list, a, 1, 0);
    ScriptValue result = KindValue(VALUE_UNDEFINED);
    EXPECT_FALSE(list.Get(a, 1, result));
    EXPECT_TRUE(ArrayAccessError.failed);
    // A flat index is split by ARRAY_ROW_STRIDE: index 1 is row 0, column 1. The single write at
    // index 0 left one row of length 1, so column 1 is the first outside.
    EXPECT_EQ(ArrayAccessError.row, 0);
    EXPECT_EQ(ArrayAccessError.column, 1);
    EXPECT_EQ(ArrayAccessError.rowCount, 1);
    EXPECT_EQ(ArrayAccessError.rowLength, 1);
    EXPECT_EQ(Read(list, a, 0), 1);  // the next access clears it
    EXPECT_FALSE(ArrayAccessError.failed);
}

TEST(VariableList, CopiesOwnTheirArrays) {
    CVariableList original;
    int32_t a = Variable_GetId("list_test_a");
    int32_t b = Variable_GetId("list_test_b");
    Write(original, a, 1, 0);
    Write(original, b, 2);
    // Ids that share a bucket keep apart.
    Write(original, b + CVariableList::kBucketCount, 3);

    CVariableList copy;
    copy.CopyFrom(original);
    EXPECT_EQ(copy.Count(), 3);
    // If the copy shared its array with the original, this write would change the original's 1 to
    // 10 too.
    Write(copy, a, 10, 0);
    EXPECT_EQ(Read(original, a, 0), 1);
    EXPECT_EQ(Read(copy, a, 0), 10);
    EXPECT_EQ(Read(copy, b + CVariableList::kBucketCount), 3);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_FALSE(copy.Contains(a));
}

TEST(VariableList, SavedFormRoundTripsAndSkipsUnknownNames) {
    CVariableList saved;
    int32_t known = Variable_GetId("list_test_known");
    int32_t text = Variable_GetId("list_test_text");
    Write(saved, known, 4, 2);
    ScriptValue greeting = StringValue("hi");
    saved.Set(text, ARRAY_NO_INDEX, greeting);
    // The list must not depend on this text after Set: it is released here, before the list is
    // saved.
    ScriptValue_Free(greeting);

    CMemoryValueStream stream;
    saved.Serialise(stream);
    // A variable of another game: its name is unknown here.
    CMemoryValueStream foreign;
    // A saved list built by hand: the number of variables, then a name and a value for each. Names
    // are stored because ids depend on the order in which names were first requested.
    foreign.WriteS32(2);
    foreign.WriteString("list_test_from_another_game");
    ScriptValue lost = StringValue("lost");
    ScriptValue_Serialise(lost, foreign);
    ScriptValue_Free(lost);
    // The known name comes second, so it is found only if the loader also reads past the unknown
    // variable's value.
    foreign.WriteString("list_test_known");
    ScriptValue_Serialise(RealValue(8), foreign);

    CVariableList loaded;
    ASSERT_TRUE(loaded.Deserialise(stream));
    EXPECT_EQ(Read(loaded, known, 2), 4);
    ScriptValue back = KindValue(VALUE_UNDEFINED);
    ASSERT_TRUE(loaded.Get(text, ARRAY_NO_INDEX, back));
    EXPECT_STREQ(back.str, "hi");
    ScriptValue_Free(back);

    TextConsole console;
    tagIConsole* saveDebug = DebugConsole;
    DebugConsole = &console;
    ASSERT_TRUE(loaded.Deserialise(foreign));
    DebugConsole = saveDebug;
    EXPECT_EQ(console.text, "WARNING: Load game failed to find variable \"list_test_from_another_game\"\n");
    // Loading replaces the old content: the text is gone, and the former array is now the plain
    // number 8.
    EXPECT_EQ(loaded.Count(), 1);
    EXPECT_EQ(Read(loaded, known), 8);

    CMemoryValueStream damaged;
    damaged.WriteS32(1000);  // more variables than bytes
    EXPECT_FALSE(loaded.Deserialise(damaged));
}

TEST(VariableList, DumpShowsNamesIdsAndPrintedValues) {
    struct Case { ScriptValue value; const char* printed; };
    ScriptValue int64 = KindValue(VALUE_INT64);
    // Too large for 32 bits, so a print that narrows the value would fail.
    int64.v64 = 5000000000LL;
    ScriptValue flagged = RealValue(1);
    flagged.kind |= VALUE_FLAG_LIST;
    // Whole numbers print without decimals, others with six. 1e10 is whole but beyond 32 bits, and
    // prints with decimals as well. The value with the list flag prints nothing, although its
    // number is 1.
    const Case cases[] = {
        {RealValue(2.5), "2.500000"},
        {RealValue(3.0), "3"},
        {RealValue(-0.5), "-0.500000"},
        {RealValue(1e10), "10000000000.000000"},
        {int64, "5000000000"},
        {KindValue(VALUE_UNDEFINED), "undefined"},
        {flagged, ""},
    };
    for (const Case& c : cases) {
        TextConsole console;
        ScriptValue_Print(&console, c.value);
        EXPECT_EQ(console.text, c.printed);
    }

    CVariableList list;
    int32_t name = Variable_GetId("list_test_name");
    ScriptValue text = StringValue("Zorvex");
    list.Set(name, ARRAY_NO_INDEX, text);
    ScriptValue_Free(text);
    TextConsole console;
    list.Dump(&console);
    EXPECT_EQ(console.text, "list_test_name(" + std::to_string(name) + ") = \"Zorvex\"\n");

    CVariableList rows;
    int32_t grid = Variable_GetId("list_test_grid");
    for (int i = 0; i < 40; ++i) Write(rows, grid, i, i);
    // This index is column 0 of row 1, so the second row holds just the 7.
    Write(rows, grid, 7, ARRAY_ROW_STRIDE);
    TextConsole arrays;
    ScriptValue whole = KindValue(VALUE_UNDEFINED);
    rows.Get(grid, ARRAY_NO_INDEX, whole);
    ScriptValue_Print(&arrays, whole);
    ScriptValue_Free(whole);
    std::string expected = "{ { 0";
    // A row prints its first thirty elements, here 0 to 29 of 40, and then dots; the short second
    // row has none. The uneven blanks and the last comma belong to the expected text.
    for (int i = 1; i < 30; ++i) expected += " ," + std::to_string(i);
    expected += " ... },  { 7},   }";
    EXPECT_EQ(arrays.text, expected);
}

class GlobalVariables : public ::testing::Test {
protected:
    void SetUp() override { Variable_InitGlobals(); }
    void TearDown() override { Variable_Free(); }
};

TEST_F(GlobalVariables, GlobalVarFlagsGrowByAThousand) {
    // Flags are counted from VARIABLE_USER_BASE and grow in whole thousands: 12500 makes room for
    // 0 to 12999. Its neighbour 12499 then lies inside the table and must start cleared.
    Variable_DeclareGlobal(VARIABLE_USER_BASE + 12500);
    EXPECT_TRUE(Variable_IsGlobalVar(VARIABLE_USER_BASE + 12500));
    EXPECT_FALSE(Variable_IsGlobalVar(VARIABLE_USER_BASE + 12499));
    EXPECT_FALSE(Variable_IsGlobalVar(VARIABLE_USER_BASE + 13000));  // past the 13,000 flags
    EXPECT_FALSE(Variable_IsGlobalVar(5));
    EXPECT_TRUE(Variable_GlobalList->Contains(VARIABLE_USER_BASE + 12500));
    Variable_DeclareGlobal(7);  // built-in ids are ignored
    EXPECT_FALSE(Variable_GlobalList->Contains(7));
}

TEST_F(GlobalVariables, SavedSectionRestoresValuesAndFlags) {
    int32_t lives = Variable_GetId("global_test_lives");
    int32_t declared = Variable_GetId("global_test_declared");
    ScriptValue three = RealValue(3);
    // One variable gets only a value and the other only a declaration, to show that setting a
    // value does not set the flag, before or after loading.
    Variable_SetGlobal(lives, ARRAY_NO_INDEX, three);
    Variable_DeclareGlobal(declared);
    CMemoryValueStream stream;
    Variable_SaveGlobals(stream);

    // Empties the globals, so what is found later must come from the stream.
    Variable_InitGlobals();
    EXPECT_FALSE(Variable_IsGlobalVar(declared));
    ASSERT_TRUE(Variable_LoadGlobals(stream));
    EXPECT_TRUE(Variable_IsGlobalVar(declared));
    EXPECT_FALSE(Variable_IsGlobalVar(lives));
    ScriptValue result = KindValue(VALUE_UNDEFINED);
    ASSERT_TRUE(Variable_GetGlobal(lives, ARRAY_NO_INDEX, result));
    EXPECT_EQ(result.real, 3);

    // Without its last four bytes the section starts well but ends early, and the load has to
    // report that.
    CMemoryValueStream truncated(stream.Bytes(), stream.Size() - 4);
    EXPECT_FALSE(Variable_LoadGlobals(truncated));
}

}  // namespace
