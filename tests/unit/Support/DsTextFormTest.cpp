// The container text forms against bytes built with Python's struct module, and damaged texts.
#include <string>
#include <vector>

#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Support/DS_TextForm.h"
#include "Files/Variable/ScriptArray.h"
#include "Platform/MemoryManager.h"
#include "unit/Support/DsFixture.h"

namespace {

// The text a writer made, freed here.
std::string Taken(char* text) {
    std::string result = text ? text : "<null>";
    MemoryManager::Free(text);
    return result;
}

void Add(CDS_List& list, ScriptValue value) {
    list.Add(value);
    ScriptValue_Free(value);
}

std::string Contents(const CDS_List& list) {
    std::string text;
    for (int32_t i = 0; i < list.Size(); ++i) text += (i ? " " : "") + Show(*list.Get(i));
    return text;
}

using DsTextForms = DsTest;

// Hex of struct.pack('<ii', 301, 2) + struct.pack('<id', 0, 1.0) + struct.pack('<ii', 1, 2) + b'ab' and the like.
TEST_F(DsTextForms, BinaryFormsAreByteExact) {
    CDS_List list;
    Add(list, Num(1));
    Add(list, Str("ab"));
    EXPECT_EQ(Taken(list.WriteText()), "2D0100000200000000000000000000000000F03F01000000020000006162");

    CDS_Stack stack;
    ScriptValue five = Num(5), hi = Str("hi");
    stack.Push(five);
    stack.Push(hi);
    EXPECT_EQ(Taken(stack.WriteText()), "650000000200000000000000000000000000144001000000020000006869");

    // Three enqueued, one dequeued: the whole storage of 16 slots, the spare ones real 0.
    CDS_Queue queue;
    for (double v : {1.0, 2.0, 3.0}) queue.Enqueue(Num(v));
    ScriptValue out = Num(0);
    queue.Dequeue(out);
    std::string expected = "C900000003000000010000001000000000000000000000000000000000000000000000000000004000000000"
                           "0000000000000840";
    for (int i = 0; i < 13; ++i) expected += "000000000000000000000000";
    EXPECT_EQ(Taken(queue.WriteText()), expected);

    CDS_Priority priority;
    ScriptValue a = Str("a"), seven = Num(7);
    priority.Add(a, Num(2));
    priority.Add(seven, Num(1));
    EXPECT_EQ(Taken(priority.WriteText()),
              "F50100000200000000000000000000000000004000000000000000000000F03F010000000100000061000000000000000000001C40");

    // Column by column: (0,0) 1, (0,1) 3, (1,0) 2, (1,1) 4.
    CDS_Grid grid(2, 2);
    for (int i = 0; i < 4; ++i) grid.SetValue(i % 2, i / 2, Num(i + 1));
    EXPECT_EQ(Taken(grid.WriteText()),
              "59020000020000000200000000000000000000000000F03F000000000000000000000840000000000000000000000040"
              "000000000000000000001040");

    // An array value, a marked value (its kind word alone) and an empty text.
    CDS_List special;
    ScriptValue array{};
    ScriptValue seven2 = Num(7);
    ScriptValue_Assign(array, seven2, 0);
    Add(special, array);
    EXPECT_EQ(Taken(special.WriteText()), "2D01000001000000020000000100000001000000000000000000000000001C40");
    CDS_List marked;
    Add(marked, Num(0));
    marked.Get(0)->kind |= VALUE_FLAG_MAP;
    EXPECT_EQ(Taken(marked.WriteText()), "2D0100000100000000000080");
    CDS_List empty;
    Add(empty, Str(""));
    EXPECT_EQ(Taken(empty.WriteText()), "2D010000010000000100000000000000");
    for (ScriptValue* v : {&five, &hi, &out, &a, &seven, &seven2}) ScriptValue_Free(*v);
}

TEST_F(DsTextForms, FormsReadBackAsWritten) {
    CDS_List list;
    ASSERT_TRUE(list.ReadText("2d0100000200000000000000000000000000F03F01000000020000006162", false));  // either case
    EXPECT_EQ(Contents(list), "1 \"ab\"");

    CDS_Queue queue;
    ASSERT_TRUE(queue.ReadText(Taken([] {
        CDS_Queue source;
        for (int i = 0; i < 20; ++i) source.Enqueue(Num(i));
        ScriptValue out = Num(0);
        for (int i = 0; i < 3; ++i) source.Dequeue(out);
        return source.WriteText();
    }()).c_str(), false));
    EXPECT_EQ(queue.Size(), 17);
    EXPECT_EQ(Show(*queue.Head()), "3");
    EXPECT_EQ(Show(*queue.Tail()), "19");

    CDS_Grid grid(0, 0);
    ASSERT_TRUE(grid.ReadText("59020000020000000200000000000000000000000000F03F000000000000000000000840000000000000000000000040"
                              "000000000000000000001040",
                              false));
    EXPECT_EQ(Show(*grid.Cell(1, 0)), "2");
    EXPECT_EQ(Show(*grid.Cell(0, 1)), "3");

    CDS_Priority priority;
    ASSERT_TRUE(priority.ReadText(
        "F50100000200000000000000000000000000004000000000000000000000F03F010000000100000061000000000000000000001C40", false));
    EXPECT_EQ(Show(*priority.FindMin()), "7");

    // A marked value comes back as a plain real 0: it names no container to own.
    CDS_List marked;
    ASSERT_TRUE(marked.ReadText("2D0100000100000000000080", false));
    EXPECT_EQ(marked.Get(0)->kind, VALUE_REAL);
    EXPECT_EQ(marked.Get(0)->real, 0);

    // Legacy records: {kind, double, text} each; 2.5, the text hi, then a marked kind with no payload.
    CDS_List legacy;
    ASSERT_TRUE(legacy.ReadText("2D0100000300000000000000000000000000044000000000010000000000000000000000020000006869"
                                "00000040000000000000224000000000",
                                true));
    EXPECT_EQ(Contents(legacy), "2.5 \"hi\" 0");
    EXPECT_EQ(legacy.Get(2)->kind, VALUE_REAL);
}

TEST_F(DsTextForms, DamagedTextsLeaveTheContainerAsItWas) {
    std::vector<std::string> valid = {
        "2D0100000200000000000000000000000000F03F01000000020000006162",
        "2D01000001000000020000000100000001000000000000000000000000001C40",
    };
    std::vector<std::string> damaged = {
        "",
        "2D01000002000000",                            // values missing
        "2D010000FFFFFF7F",                            // a count far beyond the bytes
        "2D010000FFFFFFFF",                            // a negative count
        "2D0100000100000001000000FFFFFF7F6162",        // a text length beyond the bytes
        "2D010000010000000100000000000080",            // a negative text length
        "2D0100000100000002000000FFFFFF7F",            // an array row count beyond the bytes
        "2D01000001000000ZZ000000",                    // not hexadecimal
        "2D01 00000100000000000000",                   // a space
        "59020000010000000100000000000000",            // a grid's tag
    };
    for (const std::string& text : valid)
        for (size_t cut = 0; cut + 1 < text.size(); cut += 2) damaged.push_back(text.substr(0, cut));
    // Arrays nested deeper than any the writer makes.
    std::string deep = "2D01000001000000";
    for (int i = 0; i < 70; ++i) deep += "020000000100000001000000";
    deep += "00000000";
    damaged.push_back(deep);

    CDS_List list;
    Add(list, Str("kept"));
    for (const std::string& text : damaged) {
        EXPECT_FALSE(list.ReadText(text.c_str(), false)) << text;
        EXPECT_EQ(Contents(list), "\"kept\"") << text;
    }
    EXPECT_FALSE(list.ReadText(nullptr, false));

    CDS_Queue queue;
    queue.Enqueue(Num(4));
    for (const char* text : {"C9000000110000000100000010000000",    // write index past the capacity
                             "C9000000010000000200000010000000",    // read index past the write index
                             "C90000000100000000000000FFFFFF7F"}) {  // capacity beyond the bytes
        EXPECT_FALSE(queue.ReadText(text, false)) << text;
        EXPECT_EQ(queue.Size(), 1);
    }

    CDS_Grid grid(1, 1);
    grid.SetValue(0, 0, Num(9));
    for (const char* text : {"59020000FFFFFF7FFFFFFF7F", "59020000FFFFFFFF01000000", "5902000002000000020000000000000000"}) {
        EXPECT_FALSE(grid.ReadText(text, false)) << text;
        EXPECT_EQ(grid.Width(), 1);
        EXPECT_EQ(Show(*grid.Cell(0, 0)), "9");
    }
    CDS_Stack stack;
    EXPECT_FALSE(stack.ReadText("65000000FFFFFF7F", true));
    CDS_Priority priority;
    EXPECT_FALSE(priority.ReadText("F501000001000000000000000000000000000040", false));  // values missing
}

// Reals as their eight bytes from the most significant down, stopping where only zeros remain
// (struct.pack('>d', x) without its trailing zero bytes).
TEST_F(DsTextForms, MapFormTrimsItsDigits) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{1.0, "3FF0"}, {0.0, ""}, {-0.0, "80"}, {2.5, "4004"}, {0.1, "3FB999999999999A"},
                 {1.0000000000000002, "3FF0000000000001"}, {-2.0, "C0"}};
    for (const Case& c : cases) {
        CDS_Map map;
        ScriptValue key = Str("a"), value = Num(c.value);
        map.Add(key, value);
        EXPECT_EQ(Taken(map.WriteText()), std::string("1:61:") + c.text) << c.value;
        CDS_Map back;
        ASSERT_TRUE(back.ReadText((std::string("1:61:") + c.text).c_str()));
        EXPECT_EQ(back.Find(key)->value.v64, value.v64) << c.value;
        ScriptValue_Free(key);
    }
    CDS_Map kinds;
    ScriptValue textKey = Str("a"), text = Str("bc"), two = Num(2), x = Str("x");
    kinds.Add(textKey, text);
    EXPECT_EQ(Taken(kinds.WriteText()), "3:61:6263");
    CDS_Map realKey;
    realKey.Add(two, x);
    EXPECT_EQ(Taken(realKey.WriteText()), "2:40:78");  // 2.0 is 4000000000000000
    CDS_Map nothing;
    EXPECT_EQ(Taken(nothing.WriteText()), "");
    for (ScriptValue* v : {&textKey, &text, &two, &x}) ScriptValue_Free(*v);
}

TEST_F(DsTextForms, MapFormReadsEntriesAsTheyCome) {
    CDS_Map map;
    ASSERT_TRUE(map.ReadText("1:61:3FF0,1:61:4000,3:62:6364,0::,"));  // the same key twice stays twice
    EXPECT_EQ(map.Size(), 4);
    ScriptValue b = Str("b"), zero = Num(0);
    EXPECT_EQ(Show(map.Find(b)->value), "\"cd\"");
    EXPECT_EQ(Show(map.Find(zero)->value), "0");
    ScriptValue_Free(b);
    ASSERT_TRUE(map.ReadText("1:6a:3ff0"));  // lower-case digits read as hexadecimal
    EXPECT_EQ(Show(map.FindFirst()->key), "\"j\"");
    ASSERT_TRUE(map.ReadText(""));
    EXPECT_EQ(map.Size(), 0);

    CDS_Map kept;
    ScriptValue key = Str("k");
    kept.Add(key, zero);
    for (const char* text : {"1:61:3FF", "1:6:3FF0", "4:61:3FF0", "1:61", "1-61:3FF0", "0:3FF000000000000000:", "1:61:3FF0:1",
                             "1:61:3FF0,X", "1:6G:3FF0", "2:00:6"}) {
        EXPECT_FALSE(kept.ReadText(text)) << text;
        EXPECT_EQ(kept.Size(), 1) << text;
        EXPECT_NE(kept.Find(key), nullptr) << text;
    }
    ScriptValue_Free(key);
}

}  // namespace
