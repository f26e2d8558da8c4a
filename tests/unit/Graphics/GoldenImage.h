#pragma once
// Comparison of a drawn image with a golden image in tests/golden. The image is saved through
// the PNG writer (into the current save area) and compared within a small per-channel
// tolerance; on a mismatch the actual image and a difference image are written beside the
// golden one ("NAME.actual.png", "NAME.diff.png"). ZORVEX_UPDATE_GOLDEN=1 writes the golden
// image instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Files/Graphics/PNG_Main.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace golden {

// The back buffer's top-left width × height as 0xAARRGGBB words, rows top to bottom; empty
// when it cannot be read.
inline std::vector<uint32_t> Screen(int width, int height) {
    int w = width, h = height;
    uint32_t* block = GraphicsAPI_ReadScreenPixels(width, height, 0, 0, &w, &h);
    std::vector<uint32_t> pixels;
    if (block && w == width && h == height) pixels.assign(block, block + size_t(width) * size_t(height));
    MemoryManager::Free(block);
    return pixels;
}

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Saves the pixels (0xAARRGGBB words) made opaque through the PNG writer; the saved file.
inline std::string SavePng(const std::string& name, std::vector<uint32_t> pixels, int width, int height) {
    auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
    Image_SwapRedBlue(bytes, width, height);
    Image_SetOpaque(bytes, width, height);
    EXPECT_TRUE(write_png_file(name.c_str(), bytes, width, height));
    return LoadSave_ResolveSavePath(name.c_str());
}

// Compares the pixels with tests/golden/NAME.png.
inline void Expect(const std::string& name, std::vector<uint32_t> actual, int width, int height) {
    const int kTolerance = 3;
    ASSERT_EQ(actual.size(), size_t(width) * size_t(height));
    for (uint32_t& p : actual) p |= 0xFF000000u;
    std::string saved = SavePng(name + ".png", actual, width, height);
    std::filesystem::path golden = std::filesystem::path(ZORVEX_TEST_DATA) / ".." / "golden" / (name + ".png");
    const char* update = std::getenv("ZORVEX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::copy_file(saved, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    std::string goldenBytes = ReadFile(golden.string());
    ASSERT_FALSE(goldenBytes.empty()) << "no golden image " << golden;
    int goldenWidth = 0, goldenHeight = 0;
    const uint32_t* expected = PNG_Decode(goldenBytes.data(), goldenBytes.size(), &goldenWidth, &goldenHeight, false);
    ASSERT_TRUE(expected && goldenWidth == width && goldenHeight == height) << golden;
    std::vector<uint32_t> diff(actual.size());
    int mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        bool same = true;
        for (int shift = 0; shift < 24; shift += 8) {
            int a = int(actual[i] >> shift & 0xFF), e = int(expected[i] >> shift & 0xFF);
            if (std::abs(a - e) > kTolerance) same = false;
        }
        diff[i] = same ? 0xFF000000u | (actual[i] >> 2 & 0x3F3F3Fu) : 0xFFFF0000u;
        mismatches += same ? 0 : 1;
    }
    PNG_FreeReader();
    if (mismatches == 0) return;
    std::filesystem::path beside = golden.parent_path();
    std::filesystem::copy_file(saved, beside / (name + ".actual.png"),
                               std::filesystem::copy_options::overwrite_existing);
    std::string diffSaved = SavePng(name + ".diff.png", diff, width, height);
    std::filesystem::copy_file(diffSaved, beside / (name + ".diff.png"),
                               std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << mismatches << " pixels differ from " << golden << "; see " << name << ".actual.png and "
                  << name << ".diff.png beside it";
}

}  // namespace golden
