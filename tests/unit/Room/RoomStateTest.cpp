// A running room's record in a saved game, written and read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_ValueStream.h"
#include "Files/Room/Room_Class.h"

namespace {

// A tile that is valid to save: fields not set here stay zero, and scale, blend and alpha are
// neutral.
RoomTile Tile(float x, float depth) {
    RoomTile tile{};
    tile.x = x;
    tile.depth = depth;
    tile.xscale = tile.yscale = 1;
    tile.blend = 0xFFFFFF;
    tile.alpha = 1;
    tile.visible = 1;
    return tile;
}

// Builds a room whose values are easy to lose or distort in a round trip and writes it to memory.
// Each test then reads, cuts or alters that record.
class RoomStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both id counters are global, so they are saved here and restored in TearDown to keep
        // other tests independent of this one.
        m_savedTileId = Tile_LastId;
        m_savedInstanceId = Instance_LastId;
        // The first tile gets 1601 and the second 1602.
        Tile_SetIdCounter(1600);
        m_room.SetCaption("Hall");
        m_room.width = 800;
        m_room.colour = 0xFF102030;  // above the s32 range: kept whole as u32
        m_room.views_enabled = 1;
        m_room.views[0]->xview = 10.75f;
        // A negative fraction separates cutting from rounding down: -3.5 must come back as -3, not
        // -4.
        m_room.views[0]->yview = -3.5f;
        m_room.views[0]->wview = 320.9f;
        m_room.backgrounds[2]->blend = 0xFFFFFFFF;
        m_room.AddTile(Tile(4, 10));
        int32_t second = m_room.AddTile(Tile(8, -5));
        // An id below the counter shows that loading keeps stored ids instead of numbering tiles
        // afresh.
        m_room.tiles[second].id = 1500;
        auto* awake = new CInstance(3, 4, 7, 0, false);
        awake->i_timer[2] = 9;
        awake->i_marked = 1;
        InstanceList_InsertByDepth(m_room.active, awake);
        auto* asleep = new CInstance(5, 6, 8, 0, false);
        asleep->i_deactivated = 1;
        InstanceList_Append(m_room.inactive, asleep);
        m_room.WriteState(m_stream);
        // Writing leaves the position at the end, so readers need it moved back to the start.
        m_buffer.Seek(0, 0);
    }
    void TearDown() override {
        Tile_SetIdCounter(m_savedTileId);
        Instance_SetIdCounter(m_savedInstanceId);
    }

    int32_t m_savedTileId = 0, m_savedInstanceId = 0;
    CRoom m_room;
    // Declared before the stream, which is constructed with this buffer's address.
    Buffer_Standard m_buffer{0, BUFFER_GROW, 1};
    CBufferValueStream m_stream{&m_buffer};
};

TEST_F(RoomStateTest, RecordReadsBackWithIdsKeptAndViewsCutToWholeNumbers) {
    CRoom loaded;
    CBufferValueStream reader(&m_buffer);
    ASSERT_TRUE(loaded.ReadState(reader));
    // The reader must consume the record exactly. Stopping early or late would misplace whatever
    // follows it in a saved game.
    EXPECT_EQ(m_buffer.Position(), m_buffer.UsedSize());
    EXPECT_STREQ(loaded.caption, "Hall");
    EXPECT_EQ(loaded.width, 800);
    EXPECT_EQ(loaded.colour, 0xFF102030u);
    EXPECT_EQ(loaded.backgrounds[2]->blend, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.views[0]->xview, 10.0f);
    EXPECT_EQ(loaded.views[0]->yview, -3.0f);
    EXPECT_EQ(loaded.views[0]->wview, 320.0f);
    ASSERT_EQ(loaded.tile_count, 2);
    EXPECT_EQ(loaded.tiles[0].id, 1601);
    EXPECT_EQ(loaded.tiles[1].id, 1500);
    EXPECT_EQ(loaded.tiles[1].x, 8.0f);
    EXPECT_EQ(Tile_LastId, 1602);  // as it was after the two tiles were added
    // The next id is 1603, because 1602 stays used up even though its tile now carries 1500.
    int32_t added = loaded.AddTile(Tile(0, 0));
    EXPECT_EQ(loaded.tiles[added].id, 1603);

    ASSERT_EQ(loaded.active.count, 1);
    ASSERT_EQ(loaded.inactive.count, 1);
    CInstance* awake = loaded.active.head;
    EXPECT_EQ(awake->i_id, 7);
    EXPECT_EQ(awake->i_x, 3.0f);
    EXPECT_EQ(awake->i_timer[2], 9);
    EXPECT_EQ(awake->i_marked, 1);
    EXPECT_EQ(loaded.inactive.head->i_id, 8);
    EXPECT_EQ(loaded.inactive.head->i_deactivated, 1);
    // Loaded rooms stay out of the world until they become current.
    EXPECT_EQ(Instance_FindById(7), nullptr);
    EXPECT_EQ(Instance_FindById(8), nullptr);
}

TEST_F(RoomStateTest, EveryCutShortRecordIsRefused) {
    const int32_t whole = m_buffer.UsedSize();
    std::vector<uint8_t> bytes(m_buffer.Data(), m_buffer.Data() + whole);
    // Tries each length from 0 to one byte short of the whole, so the data runs out once at each
    // possible place.
    for (int32_t size = 0; size < whole; ++size) {
        Buffer_Standard cut(size, BUFFER_FIXED, 1);
        if (size) cut.CopyFromMemory(bytes.data(), size, 0, -1, 0, false, false, false);
        // A fresh room for each cut keeps anything a failed read left behind from affecting the
        // next.
        CRoom loaded;
        CBufferValueStream reader(&cut);
        EXPECT_FALSE(loaded.ReadState(reader)) << "cut at " << size;
    }
}

TEST_F(RoomStateTest, CountsPastTheDataAreRefused) {
    // The tile count follows the caption, 6 settings words, the code text (null: 0x04),
    // 8 × 13 background words, the views switch and 8 × 16 view words.
    const int32_t tileCount = 5 + 6 * 4 + 2 + 8 * 13 * 4 + 4 + 8 * 16 * 4;
    ScriptValue count{};
    // Guards the offset worked out by hand: 5 + 24 + 2 + 416 + 4 + 512 = 963. The low byte of the
    // count there must be the two tiles, or the pokes below would damage another field.
    ASSERT_EQ(m_buffer.Data()[tileCount], 2);
    // One count is far larger than the data, one is negative, and one is the largest 32-bit value,
    // where multiplying by a tile's size could overflow.
    for (double swollen : {1e6, -1.0, 2147483647.0}) {
        ScriptValue_SetReal(count, swollen);
        m_buffer.Poke(tileCount, BUFFER_S32, count);
        // The previous read moved the position, so each round starts over. The poke replaces the
        // last count and leaves the rest of the record intact.
        m_buffer.Seek(0, 0);
        CRoom loaded;
        CBufferValueStream reader(&m_buffer);
        EXPECT_FALSE(loaded.ReadState(reader)) << swollen;
        // A refused count must not be left in the room, where later code would walk tiles that do
        // not exist.
        EXPECT_EQ(loaded.tile_count, 0);
    }
}

}  // namespace
