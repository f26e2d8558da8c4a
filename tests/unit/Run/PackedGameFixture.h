#pragma once
// A game project packed by our packer and started as the process starts it, in a data folder of
// its own (XDG_DATA_HOME under a private folder, restored afterwards): run frames, then stop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

class PackedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvex-game-XXXXXX";
        m_root = mkdtemp(pattern);
        const char* data = std::getenv("XDG_DATA_HOME");
        m_hadData = data != nullptr;
        if (data) m_oldData = data;
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    void TearDown() override {
        if (m_running) Stop();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_root);
    }

    // Packs the project folder into the game file and runs the start-up up to the loading of the
    // game, with these runner options before "-game".
    void Begin(const std::string& project, const std::string& options) {
        std::string game = (m_root / "data.win").string();
        std::string pack = std::string(ZORVEX_PACKER) + " " + project + " -o " + game + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
        ParseCommandLine((options + " -game " + game).c_str());
        ASSERT_TRUE(PreInitRunner());
        m_running = true;
    }
    // Begin, then the game's start.
    void Start(const std::string& project, const std::string& options) {
        Begin(project, options);
        StartRunner();
        ASSERT_TRUE(Runner_Started());
    }
    void Frames(int count) {
        for (int i = 0; i < count && RunFlag == 1; ++i) {
            IO_SnapshotPointerEvents();
            DoAFrame();
            PumpMessages();
        }
    }
    void Stop() {
        EndGame();
        Finish();
    }
    // What follows the game's end.
    void Finish() {
        m_running = false;
        StopGame();
        ShutdownRunner();
        RunGlobals_Free();
        CommandLine_Free();
        HostWindow::StopVideo();
    }

    std::filesystem::path m_root;

private:
    std::string m_oldData;
    bool m_hadData = false;
    bool m_running = false;
};
