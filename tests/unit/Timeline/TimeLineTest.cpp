// Time lines: moments kept in order of their steps, the searches the step uses, the list and the
// "TMLN" chunk.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Object/Event_Class.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// Checks single CTimeLine objects first, then the global list that TimeLine_Add, TimeLine_Delete
// and TimeLine_Find work on, then time lines loaded from game files built in memory. Times turns a
// line into its steps, so order and count are compared at once. For the chunk tests, Game() builds
// the bytes and Load fills the same global list; the damage tests overwrite one 32-bit word of
// those bytes before loading. Because the list outlives a test, both fixtures empty it in
// TearDown.
std::vector<int32_t> Times(const CTimeLine& line) {
    std::vector<int32_t> times;
    for (int32_t i = 0; i < line.GetCount(); ++i) times.push_back(line.GetTime(i));
    return times;
}

TEST(TimeLine, MomentsAddedOutOfOrderAreKeptInOrderOfTheirSteps) {
    CTimeLine line;
    line.AddMomentScript(20, 1);
    line.AddMomentScript(10, 2);
    line.AddMomentScript(30, 3);
    EXPECT_EQ(Times(line), (std::vector<int32_t>{10, 20, 30}));
    // The scripts were numbered in the order of adding, so finding 2 at index 0 shows that an
    // event moves together with its step.
    EXPECT_EQ(TimeLineAction_Script(line.GetEvent(0)), 2);
    EXPECT_TRUE(TimeLineAction_IsScript(line.GetEvent(1)));
    EXPECT_EQ(TimeLineAction_Script(line.GetEvent(2)), 3);
    // Outside the moments: nothing.
    EXPECT_EQ(line.GetEvent(3), 0u);
    EXPECT_EQ(line.GetEvent(-1), 0u);
    // A time of 0 is also a valid step, so a caller has to check the index against GetCount and
    // cannot tell from the result alone.
    EXPECT_EQ(line.GetTime(3), 0);
}

TEST(TimeLine, AnExistingStepIsReplacedNotAddedAndClearingAMissingStepChangesNothing) {
    CTimeLine line;
    line.AddMomentScript(5, 1);
    line.AddMomentScript(5, 2);  // refused: the step has a moment
    EXPECT_EQ(TimeLineAction_Script(line.GetEvent(0)), 1);
    // The counterpart of AddMomentScript: adding refuses a step that is taken, setting changes
    // only a step that is taken. The count therefore stays 1 after both calls.
    line.SetMomentScript(5, 7);
    line.SetMomentScript(6, 8);  // no moment at 6
    EXPECT_EQ(line.GetCount(), 1);
    EXPECT_EQ(TimeLineAction_Script(line.GetEvent(0)), 7);
    line.AddMomentScript(9, 1);
    line.ClearMoment(6);
    EXPECT_EQ(Times(line), (std::vector<int32_t>{5, 9}));
    line.ClearMoment(5);
    EXPECT_EQ(Times(line), (std::vector<int32_t>{9}));
    // The result is an index, not a step: 9 was at index 1 until the moment at 5 was cleared.
    EXPECT_EQ(line.FindMoment(9), 0);
    EXPECT_EQ(line.FindMoment(5), -1);
    line.Clear();
    EXPECT_EQ(line.GetCount(), 0);
}

// A position and the indices expected for it. FindNext takes the first moment at or after the
// position and gives the count when there is none; FindPrevious takes the last at or before it and
// gives -1.
struct Search {
    double position;
    int32_t next, previous;
};

TEST(TimeLine, FindNextAndFindPreviousAroundTheMoments) {
    CTimeLine line;
    // Steps 0, 5 and 10 get indices 0, 1 and 2. Position 9.99 therefore has index 2 next and index
    // 1 previous, while exactly 5 gives index 1 for both.
    for (int32_t step : {0, 5, 10}) line.AddMomentScript(step, 0);
    const Search cases[] = {
        {-1, 0, -1}, {0, 0, 0}, {0.5, 1, 0}, {5, 1, 1}, {9.99, 2, 1}, {10, 2, 2}, {10.5, 3, 2}, {100, 3, 2},
    };
    for (const Search& c : cases) {
        EXPECT_EQ(line.FindNext(c.position), c.next) << c.position;
        EXPECT_EQ(line.FindPrevious(c.position), c.previous) << c.position;
    }
    CTimeLine empty;
    EXPECT_EQ(empty.FindNext(3), 0);
    EXPECT_EQ(empty.FindPrevious(3), -1);
}

class TimeLineList : public ::testing::Test {
protected:
    void TearDown() override { TimeLine_FreeData(); }
};

TEST_F(TimeLineList, DeletingATimeLineMovesTheLaterOnesDown) {
    EXPECT_EQ(TimeLine_Add(), 0);
    EXPECT_EQ(TimeLine_Add(), 1);
    EXPECT_EQ(TimeLine_Add(), 2);
    // Marks the second time line with a moment, so that it can be told from the empty ones once
    // its index changes.
    TimeLine_Get(1)->AddMomentScript(4, 0);
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");
    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_EQ(TimeLine_Count(), 2);
    EXPECT_EQ(TimeLine_Get(0)->GetCount(), 1);  // the second answers to index 0
    EXPECT_EQ(TimeLine_Find("__newtimeline1"), 0);
    EXPECT_EQ(TimeLine_Find("__newtimeline0"), -1);
    // Index 2 was valid before the deletion; with two time lines left it is one past the end.
    EXPECT_FALSE(TimeLine_Delete(2));
    EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
    // A new time line is named by the index it gets.
    EXPECT_EQ(TimeLine_Add(), 2);
    // The time line that already had this name is now at index 1, so default names are not unique.
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");
}

// The TMLN chunk: a time line with moments in source text, an empty slot and an empty time line.
class TimeLineChunk : public GameFileTest {
protected:
    void TearDown() override {
        TimeLine_FreeData();
        GameFileTest::TearDown();
    }
    static std::vector<uint8_t> Game() {
        TimeLineSpec intro;
        intro.name = "tl_intro";
        intro.moments = {{0, -1, "a = 1"}, {15, -1, "b = 2"}};
        TimeLineSpec gap;
        // An absent slot still counts, which is why tl_none is expected at index 2 and not 1.
        gap.present = false;
        TimeLineSpec none;
        none.name = "tl_none";
        return MakeGame({}, [&](GameFileWriter& w) { WriteTimeLines(w, {intro, gap, none}); });
    }
};

TEST_F(TimeLineChunk, TimeLinesLoadWithTheirNamesStepsAndEvents) {
    ASSERT_TRUE(Load(Game()));
    ASSERT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_Find("tl_intro"), 0);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_EQ(TimeLine_Find("tl_none"), 2);
    const CTimeLine* intro = TimeLine_Get(0);
    EXPECT_EQ(Times(*intro), (std::vector<int32_t>{0, 15}));
    // An event value is either a script or the address of a CEvent. The cast below is valid only
    // for the second kind, so the test stops here if it is a script.
    ASSERT_FALSE(TimeLineAction_IsScript(intro->GetEvent(1)));
    EXPECT_STREQ(reinterpret_cast<const CEvent*>(intro->GetEvent(1))->text, "b = 2");
    EXPECT_EQ(TimeLine_Get(2)->GetCount(), 0);
}

// Walks the chunks from offset 8. Each has a 4-byte name, a 4-byte length and then its data, so a
// chunk at 8 with length 20 is followed by one at 36. The loop condition keeps both header words
// inside the buffer. As no chunk starts at 0, that value means not found.
uint32_t TimeLineChunkAt(const std::vector<uint8_t>& bytes) {
    for (uint32_t at = 8; at + 8 <= bytes.size(); at += 8 + ReadU32(bytes.data() + at + 4))
        if (std::memcmp(bytes.data() + at, "TMLN", 4) == 0) return at;
    return 0;
}

// The word at chunk + 8 is the count and the one at chunk + 12 the first entry's position,
// measured from the start of the file and not from the chunk.
uint32_t FirstEntry(const std::vector<uint8_t>& b, uint32_t chunk) { return ReadU32(b.data() + chunk + 12); }

struct TimeLineDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& bytes, uint32_t chunk);
    const char* message;
};

class DamagedTimeLineChunk : public TimeLineChunk, public ::testing::WithParamInterface<TimeLineDamage> {};

TEST_P(DamagedTimeLineChunk, IsRefusedWithTheDamageMessage) {
    std::vector<uint8_t> bytes = Game();
    GetParam().damage(bytes, TimeLineChunkAt(bytes));
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find(GetParam().message), std::string::npos) << console;
}

// Each row spoils one field and leaves the rest valid, so the message names the check that caught
// it. The values sit where 32-bit sums and products wrap: 0xFFFFFFF0 + 16 is 0, and so is
// 0x40000000 times 4 or 8. A bounds check done in wrapped arithmetic would let them through.
const TimeLineDamage kTimeLineDamages[] = {
    {"CountOverTheChunk", [](auto& b, uint32_t c) { WriteU32(b.data() + c + 8, 4000); }, "chunk TMLN, offset"},
    {"EntryOutsideTheFile", [](auto& b, uint32_t c) { WriteU32(b.data() + c + 12, 0xFFFFFF00u); },
     "a time line entry lies outside the file"},
    {"MomentsPastTheEnd", [](auto& b, uint32_t c) { WriteU32(b.data() + FirstEntry(b, c) + 4, 0x40000000u); },
     "a time line's moments run past the end of the file"},
    {"ActionListOutsideTheFile", [](auto& b, uint32_t c) { WriteU32(b.data() + FirstEntry(b, c) + 12, 0xFFFFFFF0u); },
     "an event's action list lies outside the file"},
    {"NameOutsideTheFile", [](auto& b, uint32_t c) { WriteU32(b.data() + FirstEntry(b, c), 0xFFFFFFF0u); },
     "a time line's name lies outside the file"},
};

// The row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, DamagedTimeLineChunk, ::testing::ValuesIn(kTimeLineDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
