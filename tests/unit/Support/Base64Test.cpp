/*
 * Compares Base64_Encode with the output of the base64 command, and Base64_Decode with a table of
 * texts, destination sizes and expected bytes. Destinations are prefilled with '#', so a position
 * the code did not write stays recognisable. The encoder test passes its samples through a
 * temporary file and a pipe, and so needs a POSIX system with that command installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Support/Support_Base64.h"

namespace {

// What coreutils' base64 makes of the bytes.
std::string Coreutils(const std::string& bytes) {
    char path[] = "/tmp/zorvex-base64-XXXXXX";
    // mkstemp writes the generated name back into path, which is why path is a writable array.
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    // Without -w0 the tool breaks lines after 76 characters, and the 344 characters for all 256
    // byte values would not match.
    std::string command = std::string("base64 -w0 ") + path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    std::remove(path);
    return text;
}

TEST(Base64, EncodingMatchesCoreutils) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    for (const std::string& bytes : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                                     std::string("abcd"), std::string("\xFF\xFE\x00", 3), all}) {
        // The four spare bytes keep out[count] inside the vector when whole groups leave it
        // unwritten.
        std::vector<char> out(size_t(Base64_EncodedSize(int64_t(bytes.size()))) + 4, '#');
        int64_t count = Base64_Encode(bytes.data(), int64_t(bytes.size()), out.data());
        EXPECT_EQ(std::string(out.data(), size_t(count)), Coreutils(bytes)) << bytes.size();
        // A padded final group is terminated; whole groups leave the byte after them alone.
        EXPECT_EQ(out[size_t(count)], bytes.size() % 3 ? '\0' : '#') << bytes.size();
    }
    char two[8] = {};
    EXPECT_EQ(Base64_Encode("a", 1, two), 4);
    EXPECT_STREQ(two, "YQ==");
}

TEST(Base64, DecodingStopsAndRespectsTheDestination) {
    struct Case {
        const char* text;
        // In the terminated YWJj rows size - 1 bytes land at most: 5 gives abc and a NUL, 4 gives
        // abc alone, 3 gives ab.
        int64_t size;
        bool terminate;
        std::string bytes;  // what lands in the destination, a NUL included when written
    } cases[] = {
        {"YWJj", 5, true, std::string("abc\0", 4)},
        {"YWJj", 4, true, "abc"},
        {"YWJj", 3, true, "ab"},
        {"YWJj", 5, false, "abc"},
        {"YQ== trailing", 8, true, std::string("a\0", 2)},
        {"YQ bWFu", 8, true, std::string("a\0", 2)},      // stops at the space
        {"YQ\nbWFu", 8, true, std::string("a\0", 2)},     // and at a line break
        {"YWI", 8, true, std::string("ab\0", 3)},         // three characters: two bytes
        {"YWJjZ", 8, true, std::string("abc\0", 4)},      // one leftover character: nothing
        {"", 4, true, std::string("\0", 1)},
        {"\xC3\xA9YQ", 4, true, std::string("\0", 1)},    // only ASCII letters count
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(16, '#');
        int64_t count = Base64_Decode(c.text, c.size, out.data(), c.terminate);
        size_t landed = 0;
        while (landed < out.size() && out[landed] != '#') ++landed;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), landed), c.bytes) << c.text << " " << c.size;
        // The returned count leaves out the terminator: "abc\0" lands four bytes but counts 3.
        EXPECT_EQ(count, int64_t(c.bytes.size()) - (c.bytes.size() && c.bytes.back() == '\0' ? 1 : 0)) << c.text;
    }
    EXPECT_EQ(Base64_Index('+'), 62);
    EXPECT_EQ(Base64_Index('='), -1);
    EXPECT_FALSE(Base64_IsChar('-'));
}

}  // namespace
