// Statistics, achievements and leaderboards over the fake Steam.
#include <gtest/gtest.h>

#include <string>

#include "unit/Steam/SteamTestFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fills the fake's records before any test starts Steam, so they are what a later request
// delivers: 4 kills, a speed of 1.5 and a locked WIN. The tests call Start to stop short of the
// arrival, or StartReady to go past it.
class SteamStats : public SteamFixture {
protected:
    void SetUp() override {
        SteamFixture::SetUp();
        steam.intStats = {{"kills", 4}};
        steam.floatStats = {{"speed", 1.5f}};
        steam.achievements = {{"WIN", false}};
    }
};

TEST_F(SteamStats, NothingIsReadOrChangedBeforeTheStatisticsArrive) {
    Start();
    EXPECT_EQ(RealOf("steam_stats_ready", {}), 0);
    EXPECT_EQ(Real("steam_set_achievement", {Str("WIN")}), 0);
    // The fake already holds 4, so this 0 means the read was refused and is not the stored value.
    EXPECT_EQ(Real("steam_get_stat_int", {Str("kills")}), 0);
    EXPECT_EQ(RealOf("steam_reset_all_stats", {}), 0);
    EXPECT_EQ(Step(), "Received stats and achievements from Steam\n");
    EXPECT_EQ(RealOf("steam_stats_ready", {}), 1);
    // The early steam_set_achievement was dropped, not kept back and applied on arrival.
    EXPECT_FALSE(steam.achievements["WIN"]);
    EXPECT_EQ(Step(), "");  // nothing was marked, nothing is stored
}

TEST_F(SteamStats, RecordsOfAnotherGameOrAFailedRequestLeaveTheGameWaiting) {
    Start();
    // Start is needed once to register the built-ins; its session is then closed so that each case
    // below can start its own with Steam_Init.
    Console([] { Steam_Shutdown(); });
    struct Case {
        uint64_t gameId;
        int32_t result;
        const char* printed;
    };
    // The game's own id is 480, although the header holds -480. The third id equals 480 in its low
    // 32 bits, so a comparison cut to 32 bits would wrongly accept it. Only the second case
    // prints, because a failure is reported for the own game alone.
    const Case cases[] = {{481, 1, ""}, {480, 2, "RequestStats - failed: 2\n"}, {(1ull << 32) + 480, 1, ""}};
    for (const Case& c : cases) {
        steam.statsGameId = c.gameId;
        steam.statsResult = c.result;
        Console([] { Steam_Init(); });
        EXPECT_EQ(Step(), c.printed) << c.gameId;
        EXPECT_EQ(RealOf("steam_stats_ready", {}), 0) << c.gameId;
        // Without this the next Steam_Init would be refused and the next case's settings never
        // requested.
        Console([] { Steam_Shutdown(); });
    }
}

// A change only marks the statistics; the next Step sends one store for all of them, and the Step
// after that delivers the answer.
TEST_F(SteamStats, ChangesInOneStepAreStoredOnceAndARefusedStoreIsRetried) {
    StartReady();
    EXPECT_EQ(Real("steam_set_achievement", {Str("WIN")}), 1);
    // Halves round to the even neighbour: 2.5 becomes 2 here and 3.5 becomes 4 below.
    EXPECT_EQ(Real("steam_set_stat_int", {Str("kills"), Num(2.5)}), 1);
    EXPECT_EQ(steam.intStats["kills"], 2);
    EXPECT_EQ(Real("steam_set_stat_int", {Str("kills"), Num(3.5)}), 1);
    EXPECT_EQ(steam.intStats["kills"], 4);
    EXPECT_EQ(Real("steam_set_stat_int", {Str("unknown"), Num(1)}), 0);
    // The first Step's store is refused and the mark stays, so the second Step sends it again.
    // storeCalls then reads 1, as the fake counts just the accepted one.
    steam.storeRefusals = 1;
    EXPECT_EQ(Step(), "StoreStats called\n");
    EXPECT_EQ(Step(), "StoreStats called\n");
    EXPECT_EQ(steam.storeCalls, 1);
    EXPECT_EQ(Step(), "StoreStats - success\n");
    EXPECT_EQ(Step(), "");
    // The next Step sends the store and its output is dropped; the one after it receives this
    // result. The failure is reported by its own message.
    steam.storeResult = 8;
    Call("steam_clear_achievement", {Str("WIN")});
    Step();
    EXPECT_EQ(Step(), "StoreStats - some failed to validate\n");
}

TEST_F(SteamStats, StatisticsReadBackAsSteamKeepsThem) {
    StartReady();
    EXPECT_EQ(Real("steam_get_stat_int", {Str("kills")}), 4);
    EXPECT_EQ(Real("steam_set_stat_float", {Str("speed"), Num(0.1)}), 1);
    // Steam keeps a float, so 0.1 comes back as the float nearest to it, widened to double, and
    // not as the double 0.1.
    EXPECT_EQ(Real("steam_get_stat_float", {Str("speed")}), double(0.1f));
    // 30 over 4 gives 7.5. The rate lives in the same float statistic, so the plain read below
    // sees it too.
    EXPECT_EQ(Real("steam_set_stat_avg_rate", {Str("speed"), Num(30), Num(4)}), 1);
    EXPECT_EQ(Real("steam_get_stat_avg_rate", {Str("speed")}), 7.5);
    EXPECT_EQ(Real("steam_get_stat_float", {Str("speed")}), 7.5);
    EXPECT_EQ(Real("steam_get_stat_float", {Str("nothing")}), 0);
    EXPECT_EQ(Real("steam_get_achievement", {Str("WIN")}), 0);
    Call("steam_set_achievement", {Str("WIN")});
    EXPECT_EQ(Real("steam_get_achievement", {Str("WIN")}), 1);
    EXPECT_EQ(Real("steam_get_achievement", {Str("LOSE")}), 0);
    // Resets the statistics but leaves achievements alone: WIN still reads 1 afterwards, and only
    // the second reset clears it.
    EXPECT_EQ(RealOf("steam_reset_all_stats", {}), 1);
    EXPECT_EQ(Real("steam_get_achievement", {Str("WIN")}), 1);
    EXPECT_EQ(RealOf("steam_reset_all_stats_achievements", {}), 1);
    EXPECT_EQ(Real("steam_get_achievement", {Str("WIN")}), 0);
    EXPECT_EQ(Real("steam_get_stat_int", {Str("kills")}), 0);
    EXPECT_THAT(steam.calls, ElementsAre("reset stats", "reset all"));
}

// Lets the statistics arrive during set-up, so their message does not mix with the leaderboard
// output that the tests compare exactly.
class SteamLeaderboards : public SteamFixture {
protected:
    void SetUp() override {
        SteamFixture::SetUp();
        StartReady();
    }
};

// An upload to an unknown board first sends a find and waits. The Step that receives the board
// sends the queued score, with 41.5 rounded to 42, and each later Step delivers one upload answer.
TEST_F(SteamLeaderboards, AnUploadWaitsForItsBoardAndIsRetriedUntilItSucceeds) {
    steam.AddBoard("best", 0);
    EXPECT_EQ(Real("steam_upload_score", {Str("best"), Num(41.5)}), 1);
    EXPECT_THAT(steam.calls, ElementsAre("find best"));
    EXPECT_EQ(Step(), "found leaderboard: best\nSending queued LB post: best, 42 \n");
    // Set after the score went out, so they spoil its answers: first an IO error, then a refusal.
    // Each sends the same upload again, which makes three sends for one score.
    steam.uploadIoFailures = 1;
    steam.uploadRefusals = 1;
    EXPECT_EQ(Step(), "IO Error uploading score 42 to \"best\"\nRetrying upload...\n");
    EXPECT_EQ(Step(), "Failed to upload score 42 to \"best\"\nRetrying upload...\n");
    EXPECT_EQ(Step(), "uploaded score 42 to lb best\n");
    EXPECT_THAT(steam.calls, ElementsAre("find best", "upload best 1 42", "upload best 1 42", "upload best 1 42"));
    // The board is known now: the next upload goes out at once.
    Call("steam_upload_score", {Str("best"), Num(7)});
    // No Step lies between the call and this check, so the upload was sent from within the
    // built-in.
    EXPECT_EQ(steam.calls.back(), "upload best 1 7");
    // Just the new upload is waiting; the find and the three earlier uploads have released their
    // call results.
    EXPECT_EQ(steam.armedCallResults(), 1);
}

TEST_F(SteamLeaderboards, DownloadsQueuedForOneBoardGoNewestFirst) {
    steam.AddBoard("b", 3);
    // The first find fails and is sent again by itself; the three queued downloads stay with the
    // board meanwhile.
    steam.findIoFailures = 1;
    double first = Real("steam_download_scores", {Str("b"), Num(1), Num(10)});
    double second = Real("steam_download_scores_around_user", {Str("b"), Num(-2), Num(2)});
    double third = Real("steam_download_friends_scores", {Str("b")});
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    EXPECT_EQ(Step(), "IO Error finding leaderboard \"b\" - retrying\n");
    std::string log = Step();
    // After the name come the request id, the kind of download (0 for scores, 1 around the user, 2
    // friends) and the range, which is 0, 0 for friends.
    EXPECT_EQ(log, "found leaderboard: b\n"
                   "Sending queued LB get: b, " + std::to_string(int(third)) + ", 2, 0, 0 \n"
                   "Sending queued LB get: b, " + std::to_string(int(second)) + ", 1, -2, 2 \n"
                   "Sending queued LB get: b, " + std::to_string(int(first)) + ", 0, 1, 10 \n");
    // Sent but not answered. TakeDownload leaves an unfinished request in the list, so the same id
    // can be taken again below.
    EXPECT_FALSE(TakeDownload(first).finished);
    EXPECT_EQ(Step(), "got scores for lb:b 3 entries\ngot scores for lb:b 3 entries\ngot scores for lb:b 3 entries\n");
    for (double id : {first, second, third}) EXPECT_EQ(TakeDownload(id).entryCount, 3);
}

TEST_F(SteamLeaderboards, DownloadResultsBecomeTheEventMap) {
    steam.AddBoard("b", 2);
    steam.friendNames[1000] = "Q\"uote\\d";
    steam.friendNames[1001] = std::string("tab\there\x01");
    // Makes the board known beforehand, so the download goes out at once and needs one Step. The
    // board "empty" below is unknown and needs two: one for the find, one for the scores.
    Call("steam_create_leaderboard", {Str("b"), Num(2), Num(1)});
    Step();
    double id = Real("steam_download_scores", {Str("b"), Num(1), Num(2)});
    Step();
    Download d = TakeDownload(id);
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.name, "b");
    EXPECT_EQ(d.entryCount, 2);
    EXPECT_EQ(d.entries, "{\n\"entries\": [\n"
                         "{ \"name\":\"Q\\\"uote\\\\d\" , \"score\":500 , \"rank\":1 },\n"
                         "{ \"name\":\"tab\\u0009here\\u0001\" , \"score\":499 , \"rank\":2 }\n"
                         "]}");

    steam.AddBoard("empty", 0);
    id = Real("steam_download_scores", {Str("empty"), Num(1), Num(2)});
    Step();
    Step();
    // With no entries the frame is still complete, so the text stays valid JSON.
    EXPECT_EQ(TakeDownload(id).entries, "{\n\"entries\": [\n]}");
}

TEST_F(SteamLeaderboards, AtMostAHundredEntriesAreKept) {
    steam.AddBoard("big", 250);
    double id = Real("steam_download_scores", {Str("big"), Num(1), Num(250)});
    Step();
    EXPECT_EQ(Step(), "got scores for lb:big 100 entries\n");
    Download d = TakeDownload(id);
    EXPECT_EQ(d.entryCount, 100);
    size_t elements = 0;
    // Counts the elements in the text itself, so that num_entries and the list cannot disagree
    // unnoticed.
    for (size_t at = d.entries.find("{ \"name\""); at != std::string::npos; at = d.entries.find("{ \"name\"", at + 1))
        ++elements;
    EXPECT_EQ(elements, 100u);
    // The fake's scores fall by one per rank from 500, so rank 100 has 500 - 99 = 401. The list
    // closes right after it, without a trailing comma.
    EXPECT_THAT(d.entries, HasSubstr("\"score\":401 , \"rank\":100 }\n]}"));
}

TEST_F(SteamLeaderboards, AnUnknownBoardFailsItsQueuedRequests) {
    double id = Real("steam_download_scores", {Str("nope"), Num(1), Num(10)});
    Call("steam_upload_score", {Str("nope"), Num(5)});
    // A single line covers both requests: the queued upload is dropped without a message, while
    // the download must still finish for the game.
    EXPECT_EQ(Step(), "Failed to find leaderboard \"nope\"\n");
    Download d = TakeDownload(id);
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.status, -1);
    EXPECT_EQ(d.entryCount, 0);
    // The name and the entries are the real 0 and not text when a download fails, so game code
    // should look at the status first.
    EXPECT_EQ(d.name, "#0");
    EXPECT_EQ(d.entries, "#0");
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(steam.armedCallResults(), 0);
    // The board was forgotten: asking again sends a new find.
    Call("steam_upload_score", {Str("nope"), Num(5)});
    EXPECT_EQ(steam.calls.back(), "find nope");
}

TEST_F(SteamLeaderboards, DownloadIoFailuresReachTheGameAsStatusMinusOne) {
    steam.AddBoard("b", 1);
    steam.downloadIoFailure = true;
    double id = Real("steam_download_scores", {Str("b"), Num(1), Num(1)});
    // Finds the board and sends the download; the failure arrives with the next Step. Unlike a
    // failed find or upload, it is not tried again.
    Step();
    EXPECT_EQ(Step(), "Download leaderboard scores: IO Failure\n");
    EXPECT_EQ(TakeDownload(id).status, -1);
}

// The second create answers 1 like the first, but joins the request already under way instead of
// sending another.
TEST_F(SteamLeaderboards, ACreateUnderWaySendsNothingMore) {
    EXPECT_EQ(Real("steam_create_leaderboard", {Str("new"), Num(1), Num(3)}), 1);
    EXPECT_EQ(Real("steam_create_leaderboard", {Str("new"), Num(1), Num(3)}), 1);
    EXPECT_THAT(steam.calls, ElementsAre("find or create new"));
    EXPECT_EQ(Step(), "found leaderboard: new\n");
    EXPECT_EQ(steam.boards["new"].sort, 1);
    EXPECT_EQ(steam.boards["new"].display, 3);
}

TEST_F(SteamLeaderboards, MoreThanThirtyOneBoardsAreAllSent) {
    // Each upload waits for its own board, and one Step has to answer all 40 finds and send every
    // score. The checks pick the thirty-second board and the last one.
    for (int i = 0; i < 40; ++i) {
        std::string name = "board" + std::to_string(i);
        steam.AddBoard(name, 1);
        Call("steam_upload_score", {Str(name.c_str()), Num(i)});
    }
    std::string log = Step();
    EXPECT_THAT(log, HasSubstr("Sending queued LB post: board31, 31 \n"));
    EXPECT_THAT(log, HasSubstr("Sending queued LB post: board39, 39 \n"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("ERROR")));
}

TEST_F(SteamLeaderboards, NotLoggedOnOrOverlongNamesAreRefused) {
    // One byte over the limit of 127.
    std::string longName(128, 'n');
    struct Case {
        const char* builtin;
        std::vector<ScriptValue> args;
        double result;
        std::string printed;
    };
    steam.loggedOn = false;
    // Uploads and creates answer a refusal with 0, but downloads answer -1, because their normal
    // result is a request id.
    const Case loggedOff[] = {
        {"steam_upload_score", {Str("b"), Num(1)}, 0, "Upload score failed: must be logged on\n"},
        {"steam_create_leaderboard", {Str("b"), Num(1), Num(1)}, 0, "Create leaderboard failed: must be logged on\n"},
        {"steam_download_scores", {Str("b"), Num(1), Num(1)}, -1, "Download scores failed: must be logged on\n"},
        {"steam_download_friends_scores", {Str("b")}, -1, "Download scores failed: must be logged on\n"},
    };
    for (const Case& c : loggedOff) {
        std::string log = Console([&] { EXPECT_EQ(Call(c.builtin, c.args).real, c.result) << c.builtin; });
        EXPECT_EQ(log, c.printed) << c.builtin;
    }
    // Logged on again, so that the name's length is the only reason left for a refusal.
    steam.loggedOn = true;
    std::string tooLong = "Leaderboard name is too long (at most 127 bytes): " + longName + "\n";
    const Case overlong[] = {
        {"steam_upload_score", {Str(longName.c_str()), Num(1)}, 0, tooLong},
        {"steam_download_scores_around_user", {Str(longName.c_str()), Num(1), Num(1)}, -1, tooLong},
    };
    for (const Case& c : overlong) {
        std::string log = Console([&] { EXPECT_EQ(Call(c.builtin, c.args).real, c.result) << c.builtin; });
        EXPECT_EQ(log, c.printed) << c.builtin;
    }
    EXPECT_TRUE(steam.calls.empty());
    // A refused download must not leave a request behind, since nothing would ever finish it.
    EXPECT_EQ(Http_PendingHead, nullptr);
}

TEST_F(SteamLeaderboards, DownloadsLeftAtShutdownStillEndWithAnEvent) {
    steam.AddBoard("b", 1);
    // Still waiting behind its find when Steam stops. The shutdown finishes it with status -1, so
    // a game waiting for the event is not left hanging.
    double queued = Real("steam_download_scores", {Str("b"), Num(1), Num(1)});
    Console([] { Steam_Shutdown(); });
    EXPECT_EQ(TakeDownload(queued).status, -1);
    EXPECT_EQ(steam.armedCallResults(), 0);
    // Its find went with Steam: started again, the board is looked up anew.
    Console([] { Steam_Init(); });
    Call("steam_upload_score", {Str("b"), Num(1)});
    // The fake's call log outlives the shutdown, so it shows the find of each session.
    EXPECT_THAT(steam.calls, ElementsAre("find b", "find b"));
    // The new session requests the statistics again, and their answer comes before the board's.
    // The upload was accepted before they arrived, so leaderboards do not depend on them.
    EXPECT_EQ(Step(), "Received stats and achievements from Steam\n"
                      "found leaderboard: b\nSending queued LB post: b, 1 \n");
}

}  // namespace
