#pragma once
// The engine started on a hidden window as the start-up starts it, with a private save area for
// the PNG writer, and the comparison of a drawn scene with a golden image in tests/golden.
// A scene is read back from the back buffer, saved through the PNG writer and compared within a
// small per-channel tolerance; on a mismatch the actual image and a difference image are written
// beside the golden one ("NAME.actual.png", "NAME.diff.png"). ZORVEX_UPDATE_GOLDEN=1 writes the
// golden image instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/PNG_Main.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Win32/SaveFolders.h"

class GraphicsEngineTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        char pattern[] = "/tmp/zorvex-gfx-XXXXXX";
        m_root = mkdtemp(pattern);
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data) m_oldData = data;
        m_hadData = data != nullptr;
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        SetSaveFolderName("GraphicsTest", false);

        HostWindow::CreateParams params{"test", 0, 0, 0, kWidth, kHeight, nullptr};
        window = HostWindow::CreateWindow(params);
        ASSERT_NE(window, 0u);
        g_3D = S3DState{};
        GR_3D_Transform_Stack_Clear();
        ASSERT_TRUE(GR_D3D_Init(window, kWidth, kHeight, 0)) << HostGraphics::LastError();
        GR_Draw_Init();
        GR_Draw_Set_Alpha(1.0f);
        GR_Draw_Set_Colour(0xFFFFFF);
        GR_Draw_Set_Blend_Mode(0);
        GR_Draw_Set_Colour_Write(true, true, true, true);
        GR_Texture_Set_Interpolation(false);
        GR_Texture_Set_Corner_Ids(false);
        ASSERT_TRUE(GR_D3D_Start_Frame());
        GR_Draw_Clear(0x000000);
    }
    void TearDown() override {
        GR_D3D_Finish_Frame(false);
        TPE_Clear();
        GR_Texture_Free_All();
        GR_D3D_Shutdown();
        HostWindow::DestroyWindow(window);
        HostWindow::StopVideo();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        SetSaveFolderName(nullptr, false);
        std::filesystem::remove_all(m_root);
    }

    // The back buffer as 0xAARRGGBB words, rows top to bottom.
    static std::vector<uint32_t> Screen() {
        int width = kWidth, height = kHeight;
        uint32_t* block = GraphicsAPI_ReadScreenPixels(kWidth, kHeight, 0, 0, &width, &height);
        std::vector<uint32_t> pixels;
        if (block && width == kWidth && height == kHeight) pixels.assign(block, block + size_t(kWidth) * kHeight);
        MemoryManager::Free(block);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels.at(size_t(y) * kWidth + size_t(x)) & 0xFFFFFFu;
    }

    std::string SavePath(const std::string& name) const { return LoadSave_ResolveSavePath(name.c_str()); }

    // Saves the pixels (0xAARRGGBB words) made opaque through the PNG writer; the saved file.
    std::string SavePng(const std::string& name, std::vector<uint32_t> pixels) {
        auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
        Image_SwapRedBlue(bytes, kWidth, kHeight);
        Image_SetOpaque(bytes, kWidth, kHeight);
        EXPECT_TRUE(write_png_file(name.c_str(), bytes, kWidth, kHeight));
        return SavePath(name);
    }

    static std::string ReadFile(const std::string& path) {
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }

    // Compares the back buffer with tests/golden/NAME.png.
    void ExpectGolden(const std::string& name) {
        const int kTolerance = 3;
        std::vector<uint32_t> actual = Screen();
        ASSERT_EQ(actual.size(), size_t(kWidth) * kHeight);
        for (uint32_t& p : actual) p |= 0xFF000000u;
        std::string saved = SavePng(name + ".png", actual);
        std::filesystem::path golden = std::filesystem::path(ZORVEX_TEST_DATA) / ".." / "golden" / (name + ".png");
        const char* update = std::getenv("ZORVEX_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            std::filesystem::copy_file(saved, golden, std::filesystem::copy_options::overwrite_existing);
            return;
        }
        std::string goldenBytes = ReadFile(golden.string());
        ASSERT_FALSE(goldenBytes.empty()) << "no golden image " << golden;
        int width = 0, height = 0;
        const uint32_t* expected = PNG_Decode(goldenBytes.data(), goldenBytes.size(), &width, &height, false);
        ASSERT_TRUE(expected && width == kWidth && height == kHeight) << golden;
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
        std::string diffSaved = SavePng(name + ".diff.png", diff);
        std::filesystem::copy_file(diffSaved, beside / (name + ".diff.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << mismatches << " pixels differ from " << golden << "; see " << name << ".actual.png and "
                      << name << ".diff.png beside it";
    }

    HostWindow::Handle window = 0;

private:
    std::filesystem::path m_root;
    std::string m_oldData;
    bool m_hadData = false;
};
