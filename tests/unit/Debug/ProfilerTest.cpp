#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/Timing.h"
#include "Files/Debug/Profiler.h"

namespace {

// A clock that moves by `step` µs at every reading, plus whatever the test adds.
struct StepClock {
    static inline int64_t now = 0;
    static inline int64_t step = 0;
    static int64_t Now() {
        int64_t t = now;
        now += step;
        return t;
    }
    static void Sleep(int64_t) {}
    static void Pump() {}
};

class Profiler : public ::testing::Test {
protected:
    void SetUp() override {
        StepClock::now = 0;
        StepClock::step = 0;
        m_saved = Timing_SetHost({StepClock::Now, StepClock::Sleep, StepClock::Pump});
        Timing_Init();
        StepClock::now = 1000;  // Timing_GetTime reads 1000 from here
        char folder[] = "/tmp/profilerXXXXXX";
        m_folder = mkdtemp(folder);
    }
    void TearDown() override {
        Profiler_Free();
        Timing_SetHost(m_saved);
        std::remove((m_folder + "/prof.txt").c_str());
        rmdir(m_folder.c_str());
    }
    static void Advance(int64_t us) { StepClock::now += us; }
    std::string Dump() {
        Profiler_DumpToFile();
        std::ifstream in(m_folder + "/prof.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TimingHost m_saved;
    std::string m_folder;
};

struct NodeRecord {
    uint32_t key, calls, time;
    int32_t firstChild, nextSibling;
};

// The node records of a status reply (after its five header words).
std::vector<NodeRecord> Nodes(const std::vector<uint8_t>& reply) {
    std::vector<NodeRecord> nodes;
    uint32_t n = ReadU32(reply.data() + 16);
    if (n < 2) return nodes;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = reply.data() + 20 + 20 * i;
        nodes.push_back({ReadU32(p), ReadU32(p + 4), ReadU32(p + 8), ReadI32(p + 12), ReadI32(p + 16)});
    }
    return nodes;
}

// Two scripts (codes 5 and 6) each call built-in 2: the built-in has a node under each script.
void TwoScriptsCallingOneBuiltin() {
    Profiler_Begin(PROFILE_CODE, 5);
    StepClock::now += 100;
    Profiler_Begin(PROFILE_BUILTIN, 2);
    StepClock::now += 30;
    Profiler_End();
    Profiler_End();
    Profiler_Begin(PROFILE_CODE, 6);
    Profiler_Begin(PROFILE_BUILTIN, 2);
    StepClock::now += 20;
    Profiler_End();
    Profiler_Begin(PROFILE_BUILTIN, 2);
    StepClock::now += 20;
    Profiler_End();
    Profiler_End();
}

TEST_F(Profiler, BuildsTheCallTreeAndCountsCallsAndTimes) {
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    ASSERT_TRUE(ProfilerActive);
    TwoScriptsCallingOneBuiltin();
    Profiler_FrameEnd();

    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);
    EXPECT_EQ(ReadI32(reply.data()), 1);                  // frames
    EXPECT_FLOAT_EQ(ReadF32(reply.data() + 4), 0.170f);   // 100 + 30 + 20 + 20 µs in ms
    ASSERT_EQ(ReadU32(reply.data() + 16), 5u);
    std::vector<NodeRecord> nodes = Nodes(reply);
    ASSERT_EQ(nodes.size(), 5u);
    // Root -> code 5 -> built-in 2; code 6 (code 5's sibling) -> built-in 2 (called twice).
    EXPECT_EQ(nodes[0].key, 0u);
    EXPECT_EQ(nodes[0].firstChild, 1);
    EXPECT_EQ(nodes[1].key, 100005u);
    EXPECT_EQ(nodes[1].time, 130u);
    EXPECT_EQ(nodes[1].firstChild, 2);
    EXPECT_EQ(nodes[1].nextSibling, 3);
    EXPECT_EQ(nodes[2].key, 2u);
    EXPECT_EQ(nodes[2].calls, 1u);
    EXPECT_EQ(nodes[2].firstChild, -1);
    EXPECT_EQ(nodes[3].key, 100006u);
    EXPECT_EQ(nodes[3].nextSibling, -1);
    EXPECT_EQ(nodes[4].key, 2u);
    EXPECT_EQ(nodes[4].calls, 2u);
    EXPECT_EQ(nodes[4].time, 40u);
    // History: frame time, step time, node count, then per node key, frame time and links.
    size_t history = 20 + 20 * 5;
    ASSERT_EQ(ReadU32(reply.data() + history), 1u);
    ASSERT_EQ(reply.size(), history + 4 + 4 * (3 + 3 * 5));
    const uint8_t* h = reply.data() + history + 4;
    EXPECT_EQ(ReadU32(h), 170u);
    EXPECT_EQ(ReadU32(h + 8), 5u);
    EXPECT_EQ(ReadU32(h + 12), 0u);                          // root's key
    EXPECT_EQ(ReadU32(h + 20), 0xFFFFu << 16 | 1u);          // root: no sibling, first child 1
    EXPECT_EQ(ReadU32(h + 12 + 12 * 1 + 8), 3u << 16 | 2u);  // code 5: sibling 3, child 2
    EXPECT_EQ(ReadU32(h + 12 + 12 * 4 + 4), 40u);            // the second built-in node's frame time

    // The reply resets the profile: the next one, without a frame, is a single 0.
    reply.clear();
    Profiler_WriteToBuffer(reply);
    EXPECT_EQ(reply, std::vector<uint8_t>(4, 0));
}

TEST_F(Profiler, SubtractsItsOwnOverheadFromEveryTime) {
    StepClock::step = 10;  // every clock reading costs 10 µs
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();                   // reads 1000
    Profiler_Begin(PROFILE_SECTION, PROF_HandleStep);  // reads 1010, 1020: overhead 10, start 1010
    Profiler_End();                          // reads 1030 - 10: the node took 10 µs
    Profiler_FrameEnd();                     // reads 1040: 1040 - 10 - 1000 = 30 µs
    Profiler_FrameBegin();
    EXPECT_EQ(ProfilerLastOverhead, 10u);
    Profiler_FrameEnd();
    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);
    std::vector<NodeRecord> nodes = Nodes(reply);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].time, 10u);
    EXPECT_EQ(ReadU32(reply.data() + 20 + 40 + 4), 30u);  // first frame in the history
}

TEST_F(Profiler, RepliesWithoutAFinishedFrameOrWithOnlyTheRoot) {
    Profiler_Init(nullptr, 0);
    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);  // nothing counted yet
    EXPECT_EQ(reply, std::vector<uint8_t>(4, 0));

    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    reply.clear();
    Profiler_WriteToBuffer(reply);  // in the middle of a frame
    EXPECT_EQ(reply, std::vector<uint8_t>(4, 0));
    Advance(250);
    Profiler_FrameEnd();

    reply.clear();
    Profiler_WriteToBuffer(reply);
    // Count 1, no node records; the history holds the frame's three words only.
    ASSERT_EQ(reply.size(), 20u + 4 + 12);
    EXPECT_EQ(ReadU32(reply.data() + 16), 1u);
    EXPECT_EQ(ReadU32(reply.data() + 20), 1u);
    EXPECT_EQ(ReadU32(reply.data() + 24), 250u);
    EXPECT_EQ(ReadU32(reply.data() + 32), 1u);
}

TEST_F(Profiler, PausingMidFrameStopsAtOnce) {
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    Profiler_Begin(PROFILE_SECTION, PROF_DrawRoom);
    Profiler_SetPaused(true);
    EXPECT_FALSE(ProfilerActive);
    Profiler_FrameEnd();  // adds nothing
    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);
    EXPECT_EQ(reply, std::vector<uint8_t>(4, 0));
    Profiler_FrameBegin();  // still paused: not profiled
    EXPECT_FALSE(ProfilerActive);
    Profiler_SetPaused(false);
    Profiler_FrameBegin();
    EXPECT_TRUE(ProfilerActive);
    Profiler_SetEnabled(false);
    EXPECT_FALSE(ProfilerActive);
}

TEST_F(Profiler, EndWithoutAnOpenNodeDoesNothing) {
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    Profiler_End();
    Profiler_Begin(PROFILE_SECTION, PROF_HandleAlarm);
    Profiler_End();
    Profiler_End();
    Profiler_FrameEnd();
    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);
    ASSERT_EQ(Nodes(reply).size(), 2u);
    EXPECT_EQ(Nodes(reply)[1].calls, 1u);
}

TEST_F(Profiler, DumpMergesRowsByKeyAndSortsThemByTime) {
    Profiler_Init((m_folder + "/prof.txt").c_str(), 0);
    Profiler_FrameBegin();  // file mode runs from the first frame
    ASSERT_TRUE(ProfilerActive);
    Profiler_StepBegin();
    Profiler_Begin(PROFILE_SECTION, PROF_HandleStep);
    Advance(1000);
    Profiler_End();
    Profiler_Begin(PROFILE_SECTION, PROF_HandleCollision);
    Profiler_Begin(PROFILE_SECTION, PROF_HandleStep);  // the same section under another parent
    Advance(3000);
    Profiler_End();
    Profiler_End();
    Profiler_Begin(PROFILE_BUILTIN, 0x0FFFFFFF);  // no such built-in
    Advance(500);
    Profiler_End();
    Profiler_StepEnd();
    Profiler_FrameEnd();
    Profiler_FrameBegin();
    Profiler_FrameEnd();  // a second, empty frame: per-frame figures halve

    std::istringstream lines(Dump());
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("("), std::string::npos);
    std::vector<std::string> rest;
    while (std::getline(lines, line)) rest.push_back(line);
    ASSERT_EQ(rest.size(), 10u);
    char expected[200];
    std::snprintf(expected, sizeof expected, "%-30s %d", "Frame Count:", 2);
    EXPECT_EQ(rest[0], expected);
    std::snprintf(expected, sizeof expected, "%-30s %d", "Frame total ms:", 4);
    EXPECT_EQ(rest[1], expected);
    std::snprintf(expected, sizeof expected, "%-30s %.2f", "Average frame time(ms):", 2.25);
    EXPECT_EQ(rest[2], expected);
    std::snprintf(expected, sizeof expected, "%-30s %.2f", "Average step time(ms):", 2.25);
    EXPECT_EQ(rest[3], expected);
    EXPECT_EQ(rest[4], "");
    std::snprintf(expected, sizeof expected, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    EXPECT_EQ(rest[5], expected);
    // DoAStep 4.5 ms, HandleStep 4 ms in 2 calls, HandleCollision 3 ms, the unknown built-in 0.5 ms.
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "[DoAStep]", 2.25, 4.5, 0.5);
    EXPECT_EQ(rest[6], expected);
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "[HandleStep]", 2.0, 2.0, 1.0);
    EXPECT_EQ(rest[7], expected);
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "[HandleCollision]", 1.5, 3.0, 0.5);
    EXPECT_EQ(rest[8], expected);
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "<?>", 0.25, 0.5, 0.5);
    EXPECT_EQ(rest[9], expected);
}

TEST_F(Profiler, DumpWithoutFramesPrintsZeroAverages) {
    Profiler_Init((m_folder + "/prof.txt").c_str(), 0);
    std::string text = Dump();
    char expected[200];
    std::snprintf(expected, sizeof expected, "%-30s %.2f\n", "Average frame time(ms):", 0.0);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    Profiler_DumpIfEnabled();  // a file profiler dumps at the game's end
    EXPECT_EQ(access((m_folder + "/prof.txt").c_str(), F_OK), 0);
}

TEST_F(Profiler, DumpsEveryIntervalInFileMode) {
    Profiler_Init((m_folder + "/prof.txt").c_str(), 1);
    Profiler_FrameBegin();
    Profiler_FrameEnd();  // the first frame sets the dump clock
    EXPECT_NE(access((m_folder + "/prof.txt").c_str(), F_OK), 0);
    Advance(1000000);
    Profiler_FrameBegin();
    Profiler_FrameEnd();  // exactly one second: not yet
    EXPECT_NE(access((m_folder + "/prof.txt").c_str(), F_OK), 0);
    Advance(1);
    Profiler_FrameBegin();
    Profiler_FrameEnd();
    EXPECT_EQ(access((m_folder + "/prof.txt").c_str(), F_OK), 0);
}

TEST_F(Profiler, ScopesTimeSectionsOnlyWhileProfiling) {
    Profiler_Init(nullptr, 0);
    { ProfileScope off(PROF_DrawRoom); }  // not enabled: nothing
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    {
        ProfileScope scope(PROF_DrawRoom);
        Advance(70);
    }
    Profiler_FrameEnd();
    std::vector<uint8_t> reply;
    Profiler_WriteToBuffer(reply);
    std::vector<NodeRecord> nodes = Nodes(reply);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].key, 600012u);
    EXPECT_EQ(nodes[1].time, 70u);
}

}  // namespace
