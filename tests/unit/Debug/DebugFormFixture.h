#pragma once
// A packed game (tests/data/DebugForm/game) started with "-debug" in a save area of its own, for
// the tests of the debug form and its windows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/Debug/DebugForm.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

class DebugFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvex-debugform-XXXXXX";
        m_root = mkdtemp(pattern);
        const char* data = std::getenv("XDG_DATA_HOME");
        m_hadData = data != nullptr;
        if (data) m_oldData = data;
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        std::filesystem::create_directories(m_root / "data" / "DebugFormGame");
        std::string game = (m_root / "data.win").string();
        std::string pack = std::string(ZORVEX_PACKER) + " " + kData + "/game -o " + game + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
    }
    void TearDown() override {
        if (m_running) Stop();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_root);
    }
    std::string IniPath() const { return (m_root / "data" / "DebugFormGame" / "Debug.ini").string(); }
    int Script(const std::string& arguments) const {
        return std::system(("python3 " + std::string(kData) + "/debug_ini.py " + arguments).c_str());
    }
    void Start() {
        ParseCommandLine(("-noerrors -debug -game " + (m_root / "data.win").string()).c_str());
        ASSERT_TRUE(PreInitRunner());
        m_running = true;
        StartRunner();
        ASSERT_TRUE(Runner_Started());
        ASSERT_NE(DebugForm, nullptr);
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
    // The value a pane's second list shows beside the name, or "?" when the name is not listed.
    static std::string PaneValue(const CDebugListPane& pane, const std::string& name) {
        for (size_t i = 0; i < pane.rows[0].size(); ++i)
            if (pane.rows[0][i] == name) return i < pane.rows[1].size() ? pane.rows[1][i] : "?";
        return "?";
    }

    static constexpr const char* kData = ZORVEX_TEST_DATA "/DebugForm";
    std::filesystem::path m_root;
    std::string m_oldData;
    bool m_hadData = false;
    bool m_running = false;
};
