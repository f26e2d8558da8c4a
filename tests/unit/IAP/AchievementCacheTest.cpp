/*
 * Checks how the achievement cache reads its file of packed records, writes back what it kept and
 * hands its entries over one at a time. The cache is global and tied to one file in the save area,
 * so the fixture empties it around each test. Delivery runs as a state machine: Update hands over
 * the first entry, SetState reports the outcome, and the next Update acts on it.
 */
#include <cstring>
#include <string>

#include "Files/IAP/AchievementCache.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

// Records as Python's struct.pack writes them: pack('<I', 1) + b'coins\0' + pack('<i', 250),
// pack('<I', 2) + b'time\0' + pack('<f', 1.5).
const std::string kCoins("\x01\x00\x00\x00" "coins\x00" "\xfa\x00\x00\x00", 14);
// The length is given because a plain string would end at the first zero byte: 4 bytes of kind, 5
// of name with its zero and 4 of value make 13.
const std::string kTime("\x02\x00\x00\x00" "time\x00" "\x00\x00\xc0\x3f", 13);

class AchievementCache : public SaveAreaFixture {
protected:
    void SetUp() override {
        SaveAreaFixture::SetUp();
        AchievementCache_Clear();
    }
    void TearDown() override {
        AchievementCache_Clear();
        AchievementCache_SetEnabled(false);
        SaveAreaFixture::TearDown();
    }
    std::string File() const { return Save() + "playerachievementcache.dat"; }
};

TEST_F(AchievementCache, FilesAreReadInOrderAndWrittenBackByteForByte) {
    struct Case {
        const char* what;
        std::string file;
        size_t entries;
        std::string rewritten;
    };
    const Case cases[] = {
        {"two records", kCoins + kTime, 2, kCoins + kTime},
        {"a cut record ends the list", kCoins + kTime.substr(0, 10), 1, kCoins},
        {"a name without its end", kCoins + std::string("\x01\x00\x00\x00" "abc", 7), 1, kCoins},
        {"empty", "", 0, ""},
    };
    // Ten bytes of the second record reach only one byte into its value, so the whole record is
    // dropped. Load alone leaves the file rewritten; no Save is needed.
    for (const Case& c : cases) {
        AchievementCache_Clear();
        Write(File(), c.file);
        AchievementCache_Load();
        auto entries = AchievementCache_Entries();
        ASSERT_EQ(entries.size(), c.entries) << c.what;
        EXPECT_EQ(Read(File()), c.rewritten) << c.what;
        if (c.entries == 2) {
            EXPECT_EQ(entries[0].kind, 1);
            EXPECT_EQ(entries[0].name, "coins");
            EXPECT_EQ(int32_t(entries[0].value), 250);
            float time;
            // The value is kept as four raw bytes: kind 1 reads them as an integer, kind 2 as a
            // float.
            std::memcpy(&time, &entries[1].value, 4);
            EXPECT_EQ(time, 1.5f);
        }
    }
}

TEST_F(AchievementCache, AFailedDeliveryGoesBehindTheOthersAfterTheBackOff) {
    Write(File(), kCoins + kTime);
    AchievementCache_Load();
    AchievementCache_SetEnabled(true);
    AchievementCache_Update();  // hands "coins" over
    EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_WAITING);
    AchievementCache_SetState(ACHIEVEMENT_FAILED);
    AchievementCache_Update();
    EXPECT_EQ(AchievementCache_Entries()[0].name, "time");
    EXPECT_EQ(Read(File()), kTime + kCoins);
    // The loop uses up the counted steps and the state still holds; it takes one more Update to
    // become idle, and another to hand over the next entry.
    for (int step = 0; step < kAchievementBackOffSteps; ++step) AchievementCache_Update();
    EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_BACKING_OFF);
    AchievementCache_Update();
    EXPECT_EQ(AchievementCache_GetState(), ACHIEVEMENT_IDLE);
    AchievementCache_Update();  // hands "time" over
    AchievementCache_SetState(ACHIEVEMENT_DELIVERED);
    AchievementCache_Update();
    EXPECT_EQ(Read(File()), kCoins);
}

TEST_F(AchievementCache, AFailedWriteKeepsTheChangesUnsaved) {
    Write(Save() + "playerachievementcache.dat/blocker", "");  // a folder where the file belongs
    AchievementCache_Add(1, "coins", 250);
    EXPECT_TRUE(AchievementCache_IsDirty());
    // The folder holds a file, so a plain remove would fail.
    std::filesystem::remove_all(File());
    AchievementCache_Save();
    EXPECT_FALSE(AchievementCache_IsDirty());
    EXPECT_EQ(Read(File()), kCoins);
}

}  // namespace
