// CD operations as command sequences against a recording drive, and the drive without a disc.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Files/Sound/CD_Audio.h"

namespace {

// A drive holding a disc of twelve tracks: every command is recorded; status commands answer
// from the table.
std::vector<std::string> g_sent;
std::map<std::string, std::string> g_answers;

// Records first, so failing commands are listed too. A command in the table gets its text, cut to
// capacity, and returns 0; an unknown one leaves the reply untouched and returns 1 if it begins
// with "status", otherwise 0.
uint32_t RecordingDrive(const char* command, char* reply, uint32_t capacity) {
    g_sent.emplace_back(command);
    auto found = g_answers.find(command);
    if (found != g_answers.end()) std::snprintf(reply, capacity, "%s", found->second.c_str());
    return found != g_answers.end() || std::strncmp(command, "status", 6) != 0 ? 0 : 1;
}

class CDAudioTest : public ::testing::Test {
protected:
    // The two tables are shared by the whole file, so they are filled afresh for each test;
    // changed answers would otherwise reach the next one.
    void SetUp() override {
        g_sent.clear();
        g_answers = {{"status cdaudio media present", "true"},
                     {"status cdaudio number of tracks", "12"},
                     {"status cdaudio mode", "stopped"},
                     {"status cdaudio position", "04:01:10:00"}};
        CD_SetSender(RecordingDrive);
    }
    void TearDown() override { CD_SetSender(nullptr); }

    // The commands sent after the ones that only ask about the disc.
    static std::vector<std::string> Actions() {
        std::vector<std::string> actions;
        // rfind from position 0 matches at the start alone, so this is a prefix test; set, play
        // and seek pass through.
        for (const std::string& command : g_sent)
            if (command != "open cdaudio" && command.rfind("status", 0) != 0) actions.push_back(command);
        return actions;
    }
};

using Commands = std::vector<std::string>;

TEST_F(CDAudioTest, PlayRangesAndTheirCommands) {
    // Track 0 is raised to 1, and 99 lies past the twelfth track, so the command names no end and
    // plays on.
    CD_Play(0, 99);
    EXPECT_EQ(Actions(), (Commands{"set cdaudio time format tmsf wait", "play cdaudio from 1"}));
    g_sent.clear();
    // The end in the command is exclusive: playing through track 5 means stopping where track 6
    // begins.
    CD_Play(3, 5);
    EXPECT_EQ(Actions(), (Commands{"set cdaudio time format tmsf wait", "play cdaudio from 3 to 6"}));
    g_sent.clear();
    CD_Play(5, 3);
    EXPECT_EQ(Actions(), (Commands{"set cdaudio time format tmsf wait"}));
}

TEST_F(CDAudioTest, PresenceModesAndNumbers) {
    CD_Present();
    EXPECT_EQ(g_sent, (Commands{"open cdaudio", "status cdaudio media present"}));
    EXPECT_TRUE(CD_Paused());  // a stopped disc counts as paused
    EXPECT_FALSE(CD_Playing());
    EXPECT_EQ(CD_Number(), 12);
    EXPECT_EQ(CD_Track(), 4);
    g_answers["status cdaudio position"] = "03:12:34:00";
    // Track 3 at 12 minutes 34 seconds: (12 * 60 + 34) * 1000 = 754000 ms, counted from the
    // track's start.
    EXPECT_EQ(CD_TrackPosition(), 754000);
    g_answers["status cdaudio position"] = "03";
    EXPECT_EQ(CD_TrackPosition(), 0);  // too short: minutes and seconds read as 0
    g_answers["status cdaudio length track 2"] = "183000";
    EXPECT_EQ(CD_TrackLength(2), 183000);
    EXPECT_EQ(CD_TrackLength(13), 0);
    EXPECT_EQ(CD_TrackLength(0), 0);
}

TEST_F(CDAudioTest, SettingTheTrackPositionSeeksOrPlays) {
    // 125500 ms is 2 minutes 5 seconds, the half second dropped; track 4 comes from the position
    // reply. The mode is stopped, so the drive seeks instead of playing.
    CD_SetTrackPosition(125500);
    EXPECT_EQ(Actions(), (Commands{"set cdaudio time format tmsf wait", "set cdaudio time format tmsf wait",
                                   "seek cdaudio to 4:2:5", "set cdaudio time format tmsf"}));
    g_sent.clear();
    g_answers["status cdaudio mode"] = "playing";
    // A position on the whole disc goes out in milliseconds, and tmsf is set again afterwards.
    CD_SetPosition(5000);
    EXPECT_EQ(Actions(), (Commands{"set cdaudio time format milliseconds wait", "play cdaudio from 5000",
                                   "set cdaudio time format tmsf"}));
}

TEST_F(CDAudioTest, AFailedCommandLeavesNoStaleReply) {
    EXPECT_EQ(CD_Number(), 12);
    // The drive now returns 1 and writes nothing, so the 12 of the earlier call must not show
    // through.
    g_answers.erase("status cdaudio number of tracks");
    EXPECT_EQ(CD_Number(), 0);
}

TEST_F(CDAudioTest, WithoutADiscNothingPlaysAndEverythingIsZero) {
    CD_SetSender(nullptr);  // the media layer's drive has no disc
    EXPECT_FALSE(CD_Present());
    EXPECT_EQ(CD_Number(), 0);
    EXPECT_FALSE(CD_Playing());
    EXPECT_FALSE(CD_Paused());
    EXPECT_EQ(CD_Track(), 0);
    EXPECT_EQ(CD_Length(), 0);
    EXPECT_EQ(CD_Position(), 0);
    EXPECT_EQ(CD_TrackPosition(), 0);
    EXPECT_EQ(CD_TrackLength(1), 0);
    CD_Play(1, 2);
    CD_Init();
    CD_OpenDoor();
    CD_CloseDoor();
}

}  // namespace
