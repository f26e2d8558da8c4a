// The overlay, user, screenshot, cloud-file and workshop built-ins over the fake Steam.
#include <gtest/gtest.h>

#include <string>

#include "unit/IO/SaveAreaFixture.h"
#include "unit/Steam/SteamTestFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Joins the fake Steam with real files in a save and a game directory, for the built-ins that look
// up local files.
class SteamBuiltins : public SteamFixture, public SaveArea {
protected:
    void SetUp() override {
        SteamFixture::SetUp();
        Open();
        // Started last, once both the fake and the file areas are ready; TearDown closes the files
        // before it takes down the Steam side.
        StartReady();
    }
    void TearDown() override {
        Close();
        SteamFixture::TearDown();
    }
};

TEST_F(SteamBuiltins, OverlayPagesAreChosenByTruncatedNumbers) {
    // The fraction is dropped toward zero before the range check: 5.9 becomes page 5 and -0.5
    // becomes page 0, both valid, while 6 and -1 fall outside.
    const std::pair<double, double> cases[] = {{5.9, 1}, {0, 1}, {-0.5, 1}, {6, 0}, {-1, 0}, {2.5, 1}};
    for (auto [page, expected] : cases) EXPECT_EQ(RealOf("steam_activate_overlay", {page}), expected) << page;
    // Four lines for six cases, as the two rejected pages never reach ActivateGameOverlay.
    EXPECT_THAT(steam.calls, ElementsAre("overlay Achievements", "overlay Friends", "overlay Friends",
                                         "overlay Players"));
    steam.overlayEnabled = false;
    EXPECT_EQ(RealOf("steam_is_overlay_enabled", {}), 0);
}

TEST_F(SteamBuiltins, OverlayAndScreenshotRequestsArriveThroughTheStep) {
    EXPECT_EQ(RealOf("steam_is_overlay_activated", {}), 0);
    // Posting only queues the records; the built-ins see them once Step has run the callbacks.
    steam.PostOverlay(true);
    steam.PostScreenshotRequest();
    EXPECT_THAT(Step(), HasSubstr("Steam overlay now active\n"));
    EXPECT_EQ(RealOf("steam_is_overlay_activated", {}), 1);
    EXPECT_EQ(RealOf("steam_is_screenshot_requested", {}), 1);
    // Reading the request clears it, so the second read gives 0, whereas the overlay state holds
    // until the next overlay record.
    EXPECT_EQ(RealOf("steam_is_screenshot_requested", {}), 0);
    steam.PostOverlay(false);
    EXPECT_THAT(Step(), HasSubstr("Steam overlay now inactive\n"));
    EXPECT_EQ(RealOf("steam_is_overlay_activated", {}), 0);
}

TEST_F(SteamBuiltins, UserNameAndIdKeepEveryBit) {
    steam.personaName = "Ann \"A\"";
    steam.steamId = (1ull << 60) + 1;  // not representable as a double
    EXPECT_EQ(Text("steam_get_persona_name", {}), "Ann \"A\"");
    const ScriptValue& id = Call("steam_get_user_steam_id", {});
    ASSERT_EQ(id.Kind(), VALUE_INT64);
    // At 2^60 doubles are 256 apart, so an id carried as a real would come back as 2^60 without
    // the added 1.
    EXPECT_EQ(uint64_t(id.v64), (1ull << 60) + 1);
    // All bits set is -1 in a signed 64-bit value; the cast compares the bits and not the sign.
    steam.steamId = ~0ull;
    EXPECT_EQ(uint64_t(Call("steam_get_user_steam_id", {}).v64), ~0ull);
    steam.loggedOn = false;
    EXPECT_EQ(RealOf("steam_is_user_logged_on", {}), 0);
}

TEST_F(SteamBuiltins, ScreenshotsAreSentFromTheSaveAreaFirst) {
    Write(Game() + "shot.png", "game");
    // The file exists only in the game directory here, so that path is sent. The fake numbers
    // screenshots from 7, and the height 32.5 arrives as 32.
    EXPECT_EQ(Real("steam_send_screenshot", {Str("shot.png"), Num(64), Num(32.5)}), 7);
    // With the same name in both places, the save area wins.
    Write(Save() + "shot.png", "save");
    EXPECT_EQ(Real("steam_send_screenshot", {Str("shot.png"), Num(640), Num(480)}), 8);
    EXPECT_THAT(steam.calls, ElementsAre("screenshot " + Game() + "shot.png 64x32",
                                         "screenshot " + Save() + "shot.png 640x480"));
    std::string log = Printed("steam_send_screenshot", {Str("none.png"), Num(1), Num(1)});
    EXPECT_EQ(log, "steam_send_screenshot: failed to find file none.png\n");
    // Still the two earlier lines: a missing file is reported without calling Steam.
    EXPECT_EQ(steam.calls.size(), 2u);
}

TEST_F(SteamBuiltins, CloudWritesForgetFirstAndWriteAtMostTheText) {
    struct Case {
        double size;
        double result;
        const char* stored;  // null: nothing written
    };
    // The size is capped at the text's length, so 99 stores all 6 characters, and 2.5 is cut to 2.
    // Size 0 still writes an empty file, while -1 is refused before any call is made.
    const Case cases[] = {{3, 1, "abc"}, {99, 1, "abcdef"}, {2.5, 1, "ab"}, {0, 1, ""}, {-1, 0, nullptr}};
    for (const Case& c : cases) {
        steam.cloud.clear();
        steam.calls.clear();
        EXPECT_EQ(Real("steam_file_write", {Str("f.txt"), Str("abcdef"), Num(c.size)}), c.result) << c.size;
        if (!c.stored) {
            EXPECT_TRUE(steam.calls.empty());
            continue;
        }
        EXPECT_EQ(steam.cloud["f.txt"], c.stored);
        EXPECT_EQ(steam.calls.front(), "forget f.txt");
        EXPECT_EQ(steam.calls.back(), "sync f.txt -1");
    }
    steam.writeFails = true;
    steam.calls.clear();
    EXPECT_EQ(Real("steam_file_write", {Str("f.txt"), Str("x"), Num(1)}), 0);
    // No "sync" line follows: sync platforms are set only after a write that succeeded.
    EXPECT_THAT(steam.calls, ElementsAre("forget f.txt", "write f.txt 1"));
}

TEST_F(SteamBuiltins, CloudReadsStopAtAZeroByteAndGiveEmptyTextsOnFailure) {
    // The explicit length keeps the zero byte and what follows it, 5 bytes in all; the script text
    // ends at the zero and holds just "ab".
    steam.cloud["z"] = std::string("ab\0cd", 5);
    steam.cloud["empty"] = "";
    steam.cloud["text"] = "hello";
    EXPECT_EQ(Text("steam_file_read", {Str("z")}), "ab");
    EXPECT_EQ(Text("steam_file_read", {Str("empty")}), "");
    EXPECT_EQ(Text("steam_file_read", {Str("text")}), "hello");
    EXPECT_EQ(Printed("steam_file_read", {Str("missing")}), "File read failed: file does not exist\n");
    EXPECT_EQ(Real("steam_file_size", {Str("text")}), 5);
    EXPECT_EQ(Real("steam_file_exists", {Str("text")}), 1);
    EXPECT_EQ(Real("steam_file_persisted", {Str("missing")}), 0);
    EXPECT_EQ(Real("steam_file_delete", {Str("text")}), 1);
    EXPECT_EQ(Real("steam_file_exists", {Str("text")}), 0);
    EXPECT_EQ(RealOf("steam_get_quota_total", {}), 1000);
    EXPECT_EQ(RealOf("steam_get_quota_free", {}), 600);
    steam.quotaFails = true;
    // A failed quota query gives -1, which a script can tell apart from a real quota of 0.
    EXPECT_EQ(RealOf("steam_get_quota_free", {}), -1);
    steam.cloudForApp = false;
    EXPECT_EQ(RealOf("steam_is_cloud_enabled_for_app", {}), 0);
    // The two cloud switches are independent: turning off the one for the application leaves the
    // account's on.
    EXPECT_EQ(RealOf("steam_is_cloud_enabled_for_account", {}), 1);
}

TEST_F(SteamBuiltins, LocalFilesAreCopiedIntoTheCloudFromTheSaveAreaFirst) {
    // Nine bytes with a zero in the middle: a file copy must carry all of them, unlike a text
    // read, which stops at the zero.
    Write(Game() + "local.dat", std::string("game\0copy", 9));
    EXPECT_EQ(Real("steam_file_write_file", {Str("cloud.dat"), Str("local.dat")}), 1);
    EXPECT_EQ(steam.cloud["cloud.dat"], std::string("game\0copy", 9));
    Write(Save() + "local.dat", "save");
    EXPECT_EQ(Real("steam_file_write_file", {Str("cloud.dat"), Str("local.dat")}), 1);
    // The second copy replaces the cloud file completely, with nothing left of the longer first
    // one.
    EXPECT_EQ(steam.cloud["cloud.dat"], "save");
    EXPECT_EQ(Printed("steam_file_write_file", {Str("c"), Str("nowhere.dat")}), "Failed to find local file nowhere.dat\n");
}

TEST_F(SteamBuiltins, SharesAreReportedOnTheDebugConsole) {
    // The fake's FileShare accepts any name, so this refusal comes from the built-in's own check.
    EXPECT_EQ(Printed("steam_file_share", {Str("a")}), "File share failed: \"a\" does not exist, must write first\n");
    steam.cloud["a"] = "1";
    steam.cloud["b"] = "2";
    steam.shareResults["b"] = 9;
    EXPECT_EQ(Printed("steam_file_share", {Str("a")}), "Uploading a to cloud...\n");
    EXPECT_EQ(Real("steam_file_share", {Str("b")}), 1);
    // Both shares were still waiting, and one step answers them in the order they were requested.
    // Result 9 belongs to "b", while "a" has no scripted result and gets 1.
    EXPECT_EQ(Step(), "File share success\nFile share failed with error: 9\n");
    steam.shareIoFailure = true;
    Call("steam_file_share", {Str("a")});
    EXPECT_EQ(Step(), "File share failed : IO Failure\n");
    steam.loggedOn = false;
    EXPECT_EQ(Printed("steam_file_share", {Str("a")}), "File share failed: must be logged on\n");
}

TEST_F(SteamBuiltins, PublishingSharesItsFilesThenPublishesOnce) {
    steam.cloud["item"] = "x";
    steam.cloud["preview"] = "p";
    auto publish = [&](const char* preview) {
        return Printed("steam_publish_workshop_file", {Str("item"), Str(preview), Str("Title"), Str("About")});
    };
    EXPECT_EQ(publish("nothing"), "Write file \"nothing\" to remote storage first\n");
    EXPECT_EQ(publish("preview"), "workshop publish - uploading to cloud...\n");
    EXPECT_EQ(publish("preview"), "Workshop publish already in progress...\n");
    // One step answers both shares. The publication is requested during that same run, so its own
    // answer waits for the next step.
    EXPECT_EQ(Step(), "File share success\nFile share success\n");
    EXPECT_EQ(steam.calls.back(), "publish item|preview|480|Title|About|0|0");
    EXPECT_EQ(Step(), "workshop publish success\n");

    // With no preview one share is enough.
    steam.calls.clear();
    steam.publishResult = 2;
    // The result of 2 shows up two steps later, since the share has to be answered before the
    // publication is even requested.
    EXPECT_EQ(publish(""), "workshop publish - uploading to cloud...\n");
    EXPECT_EQ(Step(), "File share success\n");
    // The empty preview is neither shared nor left out of the call: it appears as nothing between
    // the two bars.
    EXPECT_THAT(steam.calls, ElementsAre("share item", "publish item||480|Title|About|0|0"));
    EXPECT_EQ(Step(), "Error publishing to workshop - error code 2\n");

    // A failed share publishes nothing and frees the way for the next publication.
    steam.calls.clear();
    steam.shareResults["preview"] = 5;
    publish("preview");
    EXPECT_EQ(Step(), "File share success\nFile share failed with error: 5\n");
    // The item's share succeeded, but one failure among the two is enough to stop the publish
    // call.
    EXPECT_THAT(steam.calls, ElementsAre("share item", "share preview"));
    EXPECT_EQ(publish("preview"), "workshop publish - uploading to cloud...\n");
    steam.loggedOn = false;
    // Lets the shares queued just above be answered, so that the refusal below comes from being
    // logged off and not from a publication still in progress.
    Step();
    Step();
    EXPECT_EQ(publish(""), "Workshop publish error - user must be logged on\n");
}

TEST_F(SteamBuiltins, SharesStillPendingAtShutdownAreDropped) {
    steam.cloud["a"] = "1";
    Call("steam_file_share", {Str("a")});
    // One holder waits for the share's answer, which no step has delivered yet.
    EXPECT_EQ(steam.armedCallResults(), 1);
    Console([] { Steam_Shutdown(); });
    // Shutdown unregistered the holder. The fake's queue still has the answer, but RunCallbacks
    // skips an answer whose call has no holder.
    EXPECT_EQ(steam.armedCallResults(), 0);
}

}  // namespace
