/*
 * Checks the MD5, SHA-1 and CRC-32 code against published vectors, the md5sum and sha1sum
 * commands, and zlib. The digest helpers run one init, update and final cycle on a fresh context
 * and return lower-case hex, the form the commands print. Their piece argument splits the input
 * over several updates, so data carried from one call to the next is tested as well.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Files/Support/Support_CRC32.h"
#include "Files/Support/Support_MD5.h"
#include "Files/Support/Support_SHA1.h"

namespace {

std::string ToHex(const uint8_t* bytes, int n) {
    std::string text;
    // Two hex digits and the terminator.
    char pair[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Md5(const std::string& data, size_t piece = 0) {
    MD5Context context;
    MD5_Init(&context);
    // A step of zero would keep the loop from advancing, so zero is turned into a length beyond
    // the data and one update takes everything. Empty data gets no update; its digest comes from
    // init and final alone.
    if (piece == 0) piece = data.size() + 1;
    for (size_t at = 0; at < data.size(); at += piece)
        MD5_Update(&context, data.data() + at, static_cast<uint32_t>(std::min(piece, data.size() - at)));
    MD5_Final(&context);
    return ToHex(context.digest, 16);
}

std::string Sha1(const std::string& data, size_t piece = 0) {
    SHA1Context context;
    SHA1_Init(&context);
    if (piece == 0) piece = data.size() + 1;
    for (size_t at = 0; at < data.size(); at += piece)
        SHA1_Update(&context, data.data() + at, static_cast<uint32_t>(std::min(piece, data.size() - at)));
    EXPECT_TRUE(SHA1_Final(&context));
    uint8_t bytes[20];
    // The digest is held as 32-bit words, and shifting takes their bytes from the most significant
    // down whatever the host's byte order. Byte 5 is word 1 shifted right by 16.
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(context.Message_Digest[i / 4] >> (24 - 8 * (i % 4)));
    return ToHex(bytes, 20);
}

// The checksum tools print the digest, blanks and the file name, so the text before the first
// space is the digest. If the pipe cannot be opened the result is empty and the caller's
// comparison fails.
std::string FirstWordOf(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output.substr(0, output.find(' '));
}

}  // namespace

TEST(Digest, Md5MatchesTheRfcVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : cases) {
        EXPECT_EQ(Md5(input), digest) << input;
        // Nine pieces make 63 bytes, so in the 80-byte input the tenth crosses the 64-byte block
        // boundary.
        EXPECT_EQ(Md5(input, 7), digest) << input << " in pieces";
    }
}

TEST(Digest, Sha1MatchesTheFipsVectors) {
    EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // These 56 bytes leave no room in their block for the padding byte and the 8-byte length (65
    // in total), which forces a second block.
    EXPECT_EQ(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1(std::string(1000000, 'a'), 4096), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Digest, Sha1UpdateAfterTheDigestCorruptsTheContext) {
    SHA1Context context;
    SHA1_Init(&context);
    SHA1_Update(&context, "abc", 3);
    EXPECT_TRUE(SHA1_Final(&context));
    SHA1_Update(&context, "d", 1);
    EXPECT_TRUE(context.Corrupted);
    EXPECT_FALSE(SHA1_Final(&context));
}

TEST(Digest, DigestsAgreeWithMd5sumAndSha1sumOnAFile) {
    std::string path = testing::TempDir() + "zorvex-digest-input.bin";
    std::string data;
    srand(7);
    // An odd length leaves a last piece of 3 bytes when the data is fed in thousands.
    for (int i = 0; i < 100003; ++i) data += static_cast<char>(rand() & 0xFF);
    std::ofstream(path, std::ios::binary) << data;
    EXPECT_EQ(Md5(data, 1000), FirstWordOf("md5sum '" + path + "'"));
    EXPECT_EQ(Sha1(data, 1000), FirstWordOf("sha1sum '" + path + "'"));
    std::remove(path.c_str());
}

TEST(Digest, Crc32IsTheComplementOfZlibs) {
    CRC32_Init();
    // zlib gives 0x352441C2 for abc, whose complement is this value. For empty input zlib gives 0,
    // hence all ones below.
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_Buffer("abc", 0), 0xFFFFFFFFu);
    const std::string samples[] = {"a", "The quick brown fox jumps over the lazy dog", std::string(5000, '\x9c')};
    for (const std::string& sample : samples) {
        uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(sample.data()), static_cast<uInt>(sample.size()));
        // uLong can be 64 bits wide, where the complement also sets the upper half; the cast drops
        // it.
        EXPECT_EQ(CRC32_Buffer(sample.data(), static_cast<int>(sample.size())), static_cast<uint32_t>(~expected));
        // This call takes no length, so the samples must not contain a NUL byte.
        EXPECT_EQ(CRC32_String(sample.c_str()), static_cast<uint32_t>(~expected));
    }
}
