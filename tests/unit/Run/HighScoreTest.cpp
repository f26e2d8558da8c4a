// The high-score table and its file "hiscore.dat".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Run/Run_Score.h"
#include "Platform/MemoryManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads two digits per byte, so "a8" gives 168. A single digit left at the end is ignored.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The encoded block belongs to the caller, so it is copied and then given back to the
// MemoryManager that it came from.
Bytes Encoded() {
    int32_t size = 0;
    uint8_t* block = HighScore_Encode(&size);
    Bytes bytes(block, block + size);
    MemoryManager::Free(block);
    return bytes;
}

// Overwrites four bytes in place, lowest byte first: 257 becomes 1, 1, 0, 0. The vector must
// already reach to at + 4.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// Turns a null name into visible text, since a std::string must not be built from a null pointer.
std::string Name(int32_t place) {
    const char* name = HighScore_GetName(place);
    return name ? name : "(null)";
}

class HighScoreTest : public ::testing::Test {
protected:
    void SetUp() override { HighScore_Init(); }
    void TearDown() override { HighScore_Free(); }
};

// struct.pack('<4sI', b'HISC', 168) + struct.pack('<I8si', 8, b'<nobody>', 0) ...
TEST_F(HighScoreTest, InitialTableIs168BytesOfNobodies) {
    Bytes bytes = Encoded();
    // The header takes 8 bytes. An entry takes 16: 4 for the name length, 8 for "<nobody>" and 4
    // for the value. The header's second word, a8, is the whole size of 168.
    ASSERT_EQ(bytes.size(), 8u + 10u * 16u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), Hex("48495343a8000000080000003c6e6f626f64793e00000000"));
    for (size_t entry = 1; entry < 10; ++entry)
        EXPECT_EQ(Bytes(bytes.begin() + 8 + 16 * entry, bytes.begin() + 24 + 16 * entry), Hex("080000003c6e6f626f64793e00000000"));
}

// struct.pack('<I5s3si', 5, b'Alice', b'\xf0' * 3, 100)
TEST_F(HighScoreTest, ShortNameIsPaddedWithF0) {
    // Five letters and three filling bytes take the same 8 bytes as "<nobody>", so the file keeps
    // its size. The length word still says 5, and the final 08000000 is the start of the second
    // entry.
    HighScore_Add("Alice", 100);
    Bytes bytes = Encoded();
    ASSERT_EQ(bytes.size(), 168u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 28), Hex("48495343a800000005000000416c696365f0f0f06400000008000000"));
}

TEST_F(HighScoreTest, EqualValuesStayAheadAndTheLastPlaceDropsOut) {
    HighScore_Add("A", 100);
    HighScore_Add("B", 100);
    HighScore_Add("C", 0);  // every place holds 0 or more
    EXPECT_EQ(Name(1), "A");
    EXPECT_EQ(Name(2), "B");
    EXPECT_EQ(Name(3), "<nobody>");
    // A and B hold 100, which leaves eight places for ten new values. They go to 10 down to 3, so
    // place 3 is s10 and place 10 is worth 3.
    for (int32_t value = 1; value <= 10; ++value) HighScore_Add(("s" + std::to_string(value)).c_str(), value);
    EXPECT_EQ(Name(1), "A");
    EXPECT_EQ(Name(3), "s10");
    EXPECT_EQ(HighScore_GetValue(10), 3);  // s1 and s2 fell out
    HighScore_Clear();
    EXPECT_EQ(Name(1), "<nobody>");
    EXPECT_EQ(HighScore_GetValue(1), 0);
}

TEST_F(HighScoreTest, PlacesOutsideTheTableHaveNoValueAndNoName) {
    HighScore_Add("A", 5);
    // INT32_MIN is the hard case: taking 1 from it to get an index would overflow, so the range
    // has to be checked on the place itself.
    for (int32_t place : {0, 11, -1, INT32_MIN}) {
        EXPECT_EQ(HighScore_GetValue(place), 0) << place;
        EXPECT_EQ(HighScore_GetName(place), nullptr) << place;
    }
}

TEST_F(HighScoreTest, FileReadsBackWithNullNamesForEmptyOnes) {
    HighScore_Add("Zed", -7);  // below every nobody: not entered
    HighScore_Add("Alice", 300);
    HighScore_Add("", 200);
    Bytes bytes = Encoded();
    // Starts from a fresh table, so that what is read afterwards comes from the decoded bytes and
    // not from the entries added above.
    HighScore_Init();
    HighScore_Decode(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(Name(1), "Alice");
    EXPECT_EQ(HighScore_GetValue(1), 300);
    EXPECT_EQ(Name(2), "(null)");
    EXPECT_EQ(HighScore_GetValue(2), 200);
    EXPECT_EQ(Name(3), "<nobody>");
}

// Ten entries "P0".."P9" worth 90 down to 0, 12 bytes each; then the file is damaged.
TEST_F(HighScoreTest, DamagedFilesKeepWhatTheyCannotHold) {
    Bytes file = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        // A two-letter name is filled up to 4 bytes, which makes 4 + 4 + 4 = 12. The values are at
        // most 90 and fit into the first byte of their word.
        Bytes entry = {2, 0, 0, 0, 'P', uint8_t('0' + i), 0xF0, 0xF0, uint8_t(90 - 10 * i), 0, 0, 0};
        file.insert(file.end(), entry.begin(), entry.end());
    }
    PutU32(file, 4, uint32_t(file.size()));
    ASSERT_EQ(file.size(), 128u);
    struct Case {
        const char* what;
        size_t size;         // bytes of the file kept
        // A length word above the real size rejects the file, but a smaller one does not stop the
        // reading: with 8 here, the file cut after entry 6 still gives seven entries.
        uint32_t lengthWord;
        size_t longNameAt;   // the entry given a 257-byte name length, 10 for none
        int readEntries;     // entries taken from the file
    };
    // An entry counts only when it is complete. At 8 + 12 * 3 + 8 = 52 bytes entry 3 has its
    // length and name but no value, so three entries are read. A bad entry ends the reading and
    // the ones before it stay.
    const Case cases[] = {
        {"whole", 128, 128, 10, 10},
        {"cut inside entry 0's name", 14, 8, 10, 0},
        {"cut before entry 3's value", 8 + 12 * 3 + 8, 8, 10, 3},
        {"cut after entry 6", 8 + 12 * 7, 8, 10, 7},
        {"name length 257 at entry 4", 128, 128, 4, 4},
        {"name length 257 at entry 0", 128, 128, 0, 0},
        {"length word past the end", 128, 1000, 10, 0},
        {"header only", 8, 8, 10, 0},
    };
    for (const Case& c : cases) {
        HighScore_Init();
        Bytes damaged(file.begin(), file.begin() + c.size);
        PutU32(damaged, 4, c.lengthWord);
        if (c.longNameAt < 10) PutU32(damaged, 8 + 12 * c.longNameAt, 257);
        HighScore_Decode(damaged.data(), int32_t(damaged.size()));
        for (int place = 1; place <= 10; ++place) {
            // Place p shows entry p - 1, worth 90 - 10 * (p - 1) = 100 - 10 * p. Place 4, for
            // example, is "P3" with 60. Places that were not read keep the initial "<nobody>" and
            // 0.
            bool read = place <= c.readEntries;
            EXPECT_EQ(Name(place), read ? "P" + std::to_string(place - 1) : "<nobody>") << c.what << " place " << place;
            EXPECT_EQ(HighScore_GetValue(place), read ? 100 - 10 * place : 0) << c.what << " place " << place;
        }
    }
    HighScore_Init();
    Bytes foreign = file;
    // With another first letter the file is not taken at all, although its entries are sound.
    foreign[0] = 'X';
    HighScore_Decode(foreign.data(), int32_t(foreign.size()));
    EXPECT_EQ(Name(1), "<nobody>");
}

}  // namespace
