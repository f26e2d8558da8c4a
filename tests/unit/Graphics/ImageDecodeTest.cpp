// PNG, JPEG and GIF files made by ImageMagick (tests/data/Graphics/make-images.sh) decode to
// 0xAARRGGBB words, rows top to bottom.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Graphics/JPEG_Main.h"
#include "Files/Graphics/PNG_Batch.h"
#include "Files/Graphics/PNG_Main.h"
#include "Platform/MemoryManager.h"

namespace {

// Reads small image files from the test data directory and checks what the PNG, JPEG and GIF
// decoders return for whole, cut and garbage input. Pixels from PNG_Decode stay with a reader that
// lives until PNG_FreeReader, so they are copied or checked before that call; JPEG and GIF pixels
// go back through MemoryManager::Free instead. The batch test runs the single decoder inside its
// own handler and compares the two results. A file that cannot be opened reads as an empty vector,
// so a missing image shows up as a failed decode.
std::vector<uint8_t> ReadImage(const char* name) {
    std::ifstream in(std::string(ZORVEX_TEST_DATA) + "/Graphics/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixels are copied before PNG_FreeReader, because the pointer is not used past that call.
// Freeing on every path also matters for the next caller: a reader still kept would answer with
// this image whatever bytes it is given. An empty result means the decode failed.
std::vector<uint32_t> DecodePng(const char* name, int* width, int* height) {
    std::vector<uint8_t> file = ReadImage(name);
    uint32_t* pixels = PNG_Decode(file.data(), file.size(), width, height, true);
    std::vector<uint32_t> result;
    if (pixels) result.assign(pixels, pixels + size_t(*width) * size_t(*height));
    PNG_FreeReader();
    return result;
}

TEST(PngDecode, ColourTypesComeOutAsBlueGreenRedAlpha) {
    struct Case {
        const char* file;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    // Every source layout must widen to the same 32-bit form: a grey level of 0x40 becomes
    // 0xFF404040, opaque with three equal channels. The interlaced image is red except for its
    // bottom-right pixel, so a pass written to the wrong place shows.
    const Case cases[] = {
        {"rgb.png", 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}},
        {"palette.png", 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu}},
        {"grey.png", 2, 1, {0xFF404040u, 0xFFC8C8C8u}},
        {"rgba16.png", 2, 1, {0x80FF0000u, 0xFF0000FFu}},
        {"interlaced.png", 3, 3,
         {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
          0xFF0000FFu}},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = DecodePng(c.file, &width, &height);
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
        // Stops here on a mismatch, since the loops below index the expected pixels by the decoded
        // count.
        ASSERT_EQ(pixels.size(), c.pixels.size()) << c.file;
        // Alpha may differ by one step, so an expected 0x80 accepts 0x7F to 0x81; the colour bits
        // are compared exactly in the next loop.
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_NEAR(double(pixels[i] >> 24), double(c.pixels[i] >> 24), 1.0) << c.file << " pixel " << i;
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i] & 0xFFFFFFu, c.pixels[i] & 0xFFFFFFu) << c.file << " pixel " << i;
    }
}

// The second call passes the grey file but gets the first pointer and the first size back. Both
// images are 2 wide, so the height tells them apart: 2 for the kept rgb image, 1 once the reader
// is freed and grey is really decoded.
TEST(PngDecode, TheKeptReaderAnswersUntilItIsFreed) {
    std::vector<uint8_t> rgb = ReadImage("rgb.png"), grey = ReadImage("grey.png");
    int width = 0, height = 0;
    uint32_t* first = PNG_Decode(rgb.data(), rgb.size(), &width, &height, true);
    ASSERT_NE(first, nullptr);
    uint32_t* again = PNG_Decode(grey.data(), grey.size(), &width, &height, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    PNG_FreeReader();
    ASSERT_NE(PNG_Decode(grey.data(), grey.size(), &width, &height, true), nullptr);
    EXPECT_EQ(height, 1);
    PNG_FreeReader();
}

TEST(PngDecode, BadInputGivesNullAndMinusOne) {
    std::vector<uint8_t> truncated = ReadImage("rgb.png");
    truncated.resize(truncated.size() / 2);
    const std::vector<uint8_t> inputs[] = {{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'}, truncated, {0x89}};
    for (const auto& input : inputs) {
        // Starting from 0 shows that the decoder itself writes the -1 on failure.
        int width = 0, height = 0;
        EXPECT_EQ(PNG_Decode(input.data(), input.size(), &width, &height, true), nullptr);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
    int width = 0, height = 0;  // nothing was kept by the failures
    std::vector<uint8_t> rgb = ReadImage("rgb.png");
    EXPECT_NE(PNG_Decode(rgb.data(), rgb.size(), &width, &height, true), nullptr);
    PNG_FreeReader();
}

// Many images, more than decode ahead at a time, come back in their order with the pixels the
// single decoder gives, each after its size; a bad one comes back empty in its place.
TEST(PngDecode, ABatchHandsEveryImageOverInOrder) {
    const char* names[] = {"rgb.png", "grey.png", "palette.png", "interlaced.png", "rgba16.png"};
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> expectedNames;
    for (int i = 0; i < 40; ++i) {
        const char* name = names[i % 5];
        files.push_back(ReadImage(name));
        expectedNames.push_back(name);
        // Cuts images 3, 10, 17, 24, 31 and 38. Twenty bytes hold the 8-byte signature, the 8
        // bytes of chunk length and type, and only 4 of the header's 13 data bytes. The empty name
        // is what the handler records for a failed image.
        if (i % 7 == 3) files.back().resize(20), expectedNames.back() = "";  // cut inside the header
    }
    std::vector<SEncodedImage> images;
    // The entries point into the buffers of files, which therefore has to stay unchanged while
    // either batch below uses them.
    for (const auto& file : files) images.push_back({file.data(), file.size()});
    struct Received {
        std::vector<std::string> names;
        int next = 0;
        bool inOrder = true;
        bool samePixels = true;
        bool sizedFirst = true;  // every image that decoded was sized before it came
        std::vector<int> sizes;
    } received;
    // The handlers capture nothing; they reach the test's state through this pointer, which comes
    // back to them as raw.
    struct Context {
        const std::vector<std::string>* expected;
        Received* received;
    } context{&expectedNames, &received};
    SDecodeHandlers handlers{nullptr, [](int index, const uint32_t* pixels, int width, int height, void* raw) {
        auto* c = static_cast<Context*>(raw);
        Received& r = *c->received;
        // Each flag is combined with its old value, so one failure sticks to the end. After a
        // mismatch next no longer advances, because the right-hand side is not evaluated.
        r.inOrder = r.inOrder && index == r.next++;
        const std::string& name = (*c->expected)[size_t(index)];
        r.names.push_back(pixels ? name : "");
        if (!pixels) {
            r.samePixels = r.samePixels && width == -1 && height == -1;
            return;
        }
        int w = 0, h = 0;
        std::vector<uint32_t> single = DecodePng(name.c_str(), &w, &h);
        // The sizes are compared before the pixels, since std::equal reads as many words from the
        // batch's buffer as the single decode produced.
        r.samePixels = r.samePixels && w == width && h == height &&
                       std::equal(single.begin(), single.end(), pixels);
        // Width and height are packed into one number, 2002 for a 2 by 2 image and 2001 for a 2 by
        // 1 one. An index past the end, or one still holding -1, means the size was not reported
        // before the pixels.
        r.sizedFirst = r.sizedFirst && (size_t(index) < r.sizes.size() && r.sizes[size_t(index)] == w * 1000 + h);
    }, &context};
    handlers.sized = [](int index, int width, int height, void* raw) {
        Received& r = *static_cast<Context*>(raw)->received;
        // Grows on demand and fills gaps with -1, so sizes may arrive in any order.
        if (r.sizes.size() <= size_t(index)) r.sizes.resize(size_t(index) + 1, -1);
        r.sizes[size_t(index)] = width * 1000 + height;
    };
    // The checks below rely on all handler calls being over when PNG_FinishBatch returns.
    PNG_FinishBatch(PNG_StartBatch(images.data(), int(images.size())), handlers);
    EXPECT_TRUE(received.inOrder);
    EXPECT_TRUE(received.samePixels);
    EXPECT_TRUE(received.sizedFirst);
    EXPECT_EQ(received.names, expectedNames);
    // A batch ended before anything is handed over stops its workers and frees what they decoded
    // (the leak checker sees the rest).
    PNG_EndBatch(PNG_StartBatch(images.data(), int(images.size())));
}

TEST(JpegDecode, ColourIsOpaqueAndGreyIsOpaqueGrey) {
    for (const char* name : {"colour.jpg", "grey.jpg"}) {
        std::vector<uint8_t> file = ReadImage(name);
        int width = 0, height = 0;
        uint32_t* pixels = JPEG_Decode(file.data(), file.size(), &width, &height);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 8);
        // Index 27 is row 3, column 3 of the 8 by 8 image (3 * 8 + 3). JPEG is lossy, so levels
        // get a small tolerance, but the channels of a grey image must match exactly.
        uint32_t p = pixels[27];
        EXPECT_EQ(p >> 24, 0xFFu) << name;
        int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        if (std::string(name) == "grey.jpg") {
            EXPECT_NEAR(r, 128, 2);
            EXPECT_EQ(r, g);
            EXPECT_EQ(g, b);
        } else {
            EXPECT_NEAR(r, 200, 3);
            EXPECT_NEAR(g, 40, 3);
            EXPECT_NEAR(b, 40, 3);
        }
        MemoryManager::Free(pixels);
    }
}

TEST(JpegDecode, DamagedOrCutImagesNeitherEndTheProcessNorReadPastTheData) {
    std::vector<uint8_t> file = ReadImage("colour.jpg");
    std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() / 2));
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0x12};
    int width = 0, height = 0;
    // Null or pixels are both accepted for the half file; the point is that the call returns.
    uint32_t* pixels = JPEG_Decode(cut.data(), cut.size(), &width, &height);
    MemoryManager::Free(pixels);  // a cut image may still give its first rows
    EXPECT_EQ(JPEG_Decode(garbage.data(), garbage.size(), &width, &height), nullptr);
}

TEST(GifDecode, TheGraphicsControlIndexIsTransparent) {
    std::vector<uint8_t> file = ReadImage("transparent.gif");
    int width = 0, height = 0;
    uint32_t* pixels = GIF_Decode(file.data(), file.size(), &width, &height);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Only the alpha is checked, leaving the colour under a transparent pixel open.
    EXPECT_EQ(pixels[1] >> 24, 0u);
    EXPECT_EQ(pixels[2], 0xFF0000FFu);
    EXPECT_EQ(pixels[3], 0xFFFFFFFFu);
    MemoryManager::Free(pixels);
    // The header and screen descriptor take 13 of these 20 bytes, and the 7 left are too few for
    // an image descriptor.
    std::vector<uint8_t> cut(file.begin(), file.begin() + 20);
    EXPECT_EQ(GIF_Decode(cut.data(), cut.size(), &width, &height), nullptr);
}

}  // namespace
