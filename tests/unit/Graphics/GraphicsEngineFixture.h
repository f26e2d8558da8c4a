/*
 * Gives each test an engine of its own. SetUp points XDG_DATA_HOME at a new temporary directory,
 * opens the window, starts the device, sets the drawing state to known values and opens a frame
 * cleared to black. The test body draws into that open frame and reads it back through Screen() or
 * ExpectGolden(). TearDown finishes the frame, clears page entries and textures while the device
 * still exists, and then restores the environment, so a test that finishes the frame itself starts
 * another before it returns.
 */
#pragma once
// The engine started on a hidden window as the start-up starts it, with a private save area for
// the PNG writer, and the comparison of a drawn scene with a golden image (GoldenImage.h).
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
#include "unit/Graphics/GoldenImage.h"

class GraphicsEngineTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        // mkdtemp writes the chosen name over the XXXXXX, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/zorvex-gfx-XXXXXX";
        m_root = mkdtemp(pattern);
        // Copied before setenv, which may invalidate the pointer from getenv. m_hadData keeps an
        // unset variable apart from an empty one.
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data) m_oldData = data;
        m_hadData = data != nullptr;
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        SetSaveFolderName("GraphicsTest", false);

        HostWindow::CreateParams params{"test", 0, 0, 0, kWidth, kHeight, nullptr};
        window = HostWindow::CreateWindow(params);
        ASSERT_NE(window, 0u);
        // g_3D and the transform stack are globals and would carry over from the previous test in
        // the same process.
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
    static std::vector<uint32_t> Screen() { return golden::Screen(kWidth, kHeight); }
    // Drops the alpha byte, so expected values are plain 0xRRGGBB. An x of 160 would not throw but
    // read the first pixel of the next row.
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels.at(size_t(y) * kWidth + size_t(x)) & 0xFFFFFFu;
    }

    std::string SavePath(const std::string& name) const { return LoadSave_ResolveSavePath(name.c_str()); }
    std::string SavePng(const std::string& name, std::vector<uint32_t> pixels) {
        return golden::SavePng(name, std::move(pixels), kWidth, kHeight);
    }
    static std::string ReadFile(const std::string& path) { return golden::ReadFile(path); }

    // Compares the back buffer with tests/golden/NAME.png.
    void ExpectGolden(const std::string& name) { golden::Expect(name, Screen(), kWidth, kHeight); }

    HostWindow::Handle window = 0;

private:
    std::filesystem::path m_root;
    std::string m_oldData;
    bool m_hadData = false;
};
