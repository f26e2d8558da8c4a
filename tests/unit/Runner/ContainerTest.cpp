/*
 * Builds small game files in memory, loads them through the fixture's pre-scan and chunk pass, and
 * checks the globals they fill and the console text they print. The first tests use well-formed
 * files, varying the chunks and the header tag. The damage table then starts from one good file,
 * alters its bytes and expects a failed load with a given message. Byte positions rest on the
 * container layout: an 8-byte header, then chunks of a 4-byte tag, a 4-byte size and the body.
 */
#include "Files/Base/LittleEndian.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Option/Option.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

TEST_F(GameFileTest, MinimalFileLoadsThroughBothPasses) {
    std::vector<uint8_t> bytes = MakeGame();
    ASSERT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
    // The size word leaves out the 8-byte container header, so a file of 108 bytes would store
    // 100.
    ASSERT_EQ(ReadU32(bytes.data() + 4), bytes.size() - 8);

    std::string console;
    ASSERT_TRUE(Load(bytes, &console));
    // Searching for several lines as one text checks their order as well as their presence.
    EXPECT_NE(console.find("Get Header Information\nInitZXLFunctions\nHighScore..Game.."), std::string::npos) << console;
    EXPECT_NE(console.find("Vornak..Fini\nID_STRG\n"), std::string::npos) << console;
    EXPECT_NE(console.find("LoadGameData()\ninitialise everything!\nProcess Chunk: GEN8   "), std::string::npos);
    EXPECT_NE(console.find("Process Chunk: OPTN   "), std::string::npos);
    EXPECT_STREQ(g_GameHeader.gameName, "TestGame");
    EXPECT_STREQ(g_GameHeader.caption, "Test Game");
    EXPECT_EQ(g_GameHeader.loaderVersion, 800);
    EXPECT_EQ(g_GameHeader.formatVersion, 13);
}

TEST_F(GameFileTest, ChunksAreVisitedInFileOrder) {
    std::vector<uint8_t> bytes = MakeGame({}, [](GameFileWriter& w) {
        for (const char* tag : {"SHDR", "DAFL", "TPAG", "EXTN"}) {
            w.BeginChunk(tag);
            // The one zero word is the whole body, hence the size 4 in the console lines searched
            // for below.
            w.U32(0);
            w.EndChunk();
        }
        w.BeginChunk("OBJT");  // size 0: skipped whatever the tag
        w.EndChunk();
    });
    std::string console;
    ASSERT_TRUE(Load(bytes, &console));
    size_t sprites = console.find("Process Chunk: SHDR   4\n");
    size_t files = console.find("Process Chunk: DAFL   4\n");
    size_t pages = console.find("Process Chunk: TPAG   4\n");
    size_t rooms = console.find("Process Chunk: EXTN   4\n");
    // Checking only the last position is enough: npos is the largest size_t, so if an earlier
    // chunk were missing, one of the less-than checks would fail.
    ASSERT_NE(rooms, std::string::npos) << console;
    EXPECT_LT(sprites, files);
    EXPECT_LT(files, pages);
    EXPECT_LT(pages, rooms);
    EXPECT_NE(console.find("Process Chunk: OBJT   0\n"), std::string::npos);
    EXPECT_NE(g_GameFile.texturePageTable, nullptr);
}

TEST_F(GameFileTest, UnknownChunkFailsTheLoadAfterEveryOtherChunkIsRead) {
    std::vector<uint8_t> bytes = MakeGame({}, [](GameFileWriter& w) {
        w.BeginChunk("ZZZZ");
        w.U32(7);
        w.EndChunk();
        w.BeginChunk("QQQQ");  // size 0: no message
        w.EndChunk();
        w.BeginChunk("TPAG");
        w.U32(0);
        w.EndChunk();
    });
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find(std::string("unknown Chunk ZZZZ:") + std::to_string(int32_t(ChunkTag("ZZZZ"))) + "\n"),
              std::string::npos) << console;
    EXPECT_EQ(console.find("unknown Chunk QQQQ"), std::string::npos);
    EXPECT_NE(g_GameFile.texturePageTable, nullptr);  // read after the unknown chunk
}

TEST_F(GameFileTest, OldHeaderTagsSetLoaderVersion700) {
    HeaderSpec header;
    // The format version stays at the spec's default, so 700 comes from the tag alone.
    header.tag = "GEN7";
    ASSERT_TRUE(Load(MakeGame(header)));
    EXPECT_EQ(g_GameHeader.loaderVersion, 700);
}

// A damaged file ends the load with a message naming the chunk and the offset, never a crash.
struct Damage {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char* name;
    // Works in place and may resize or replace the whole vector; a lambda used here cannot capture
    // anything.
    void (*damage)(std::vector<uint8_t>& bytes);
    // Looked up as a substring, so an entry may give just the part of the message it cares about.
    const char* message;
};

// Walks from the first chunk at offset 8, stepping over 8 header bytes plus the size. With GEN8 at
// 8 and a size of 100, the next header is at 116. It returns 0 when the tag is absent, which no
// chunk can have as its offset. The walk follows the size words, so call it before damaging them.
uint32_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
    for (uint32_t at = 8; at + 8 <= bytes.size(); at += 8 + ReadU32(bytes.data() + at + 4))
        if (std::memcmp(bytes.data() + at, tag, 4) == 0) return at;
    return 0;
}

// Needed after a resize: otherwise the container's size check would reject the file before the
// damaged chunk is reached.
void FixSizeWord(std::vector<uint8_t>& bytes) { WriteU32(bytes.data() + 4, uint32_t(bytes.size() - 8)); }

class DamagedFile : public GameFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsRejectedWithItsMessage) {
    std::vector<uint8_t> bytes = MakeGame();
    GetParam().damage(bytes);
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find(GetParam().message), std::string::npos) << console;
}

// GEN8 comes first, at offset 8, so its body starts at 16 and "16 + 4 * 31" is word 31 of the
// header. In STRG, 8 past the chunk start is the string count and 12 is the first entry's offset;
// 0xFFFFFFF0 there is the 4294967280 of the message. The unprintable byte in BadTag is shown as a
// question mark.
const Damage kDamages[] = {
    {"SizeWordWrong", [](auto& b) { WriteU32(b.data() + 4, 12345); },
     "Game file damaged: offset 4: the container's size word does not match the file size"},
    {"ShorterThanContainer", [](auto& b) { b.resize(6); }, "the container's size word does not match"},
    {"TruncatedInHeaderChunk", [](auto& b) { b.resize(FindChunk(b, "GEN8") + 40); FixSizeWord(b); },
     "chunk GEN8, offset 8: the chunk's size runs past the end of the file"},
    {"TruncatedInOptionsChunk", [](auto& b) { b.resize(FindChunk(b, "OPTN") + 12); FixSizeWord(b); },
     "chunk OPTN"},
    {"TruncatedInStringChunk", [](auto& b) { b.resize(b.size() - 3); FixSizeWord(b); }, "chunk STRG"},
    {"TruncatedInChunkHeader", [](auto& b) { b.resize(FindChunk(b, "OPTN") + 5); FixSizeWord(b); },
     "the file ends inside a chunk header"},
    {"ChunkSizeOverTheFile", [](auto& b) { WriteU32(b.data() + FindChunk(b, "OPTN") + 4, 0x7FFFFFF0); },
     "chunk OPTN"},
    {"BadTag", [](auto& b) { std::memcpy(b.data() + FindChunk(b, "OPTN"), "OP\x01N", 4); },
     "unknown Chunk OP?N:"},
    {"HeaderNamePastTheEnd", [](auto& b) { WriteU32(b.data() + 16 + 40, uint32_t(b.size() + 100)); },
     "chunk GEN8, offset"},
    {"HeaderTooShortForVersion",
     [](auto& b) {
         // A version 7 header is written first, then only its version byte is raised to 13, so the
         // body lacks the fields that the claimed version needs.
         HeaderSpec old;
         old.version = 7;
         b = GameFileTest::MakeGame(old);
         b[16 + 1] = 13;
     },
     "chunk GEN8, offset 8: the general header is too short for its version"},
    {"StringEntryPastTheEnd", [](auto& b) { WriteU32(b.data() + FindChunk(b, "STRG") + 12, 0xFFFFFFF0); },
     "chunk STRG, offset 4294967280: a string's length word lies outside the file"},
    {"StringCountOverTheChunk", [](auto& b) { WriteU32(b.data() + FindChunk(b, "STRG") + 8, 1000000); },
     "the string count runs past the chunk"},
    {"ConstantCountOverTheChunk",
     [](auto& b) { WriteU32(b.data() + FindChunk(b, "OPTN") + 8 + 4 * kOptionsNewConstantsWord, 900); },
     "chunk OPTN"},
    {"RoomOrderOverTheHeader", [](auto& b) { WriteU32(b.data() + 16 + 4 * 31, 5000); },
     "the room order runs past the header"},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
