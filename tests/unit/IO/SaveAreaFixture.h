#pragma once
// A private folder tree for file-access tests: a game folder holding the game file, a save area
// under its own XDG data folder, and room for other current folders. The current folder and
// the environment are restored afterwards. SaveAreaFixture opens one for each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/IO/LoadSave.h"
#include "Win32/SaveFolders.h"

class SaveArea {
public:
    void Open() {
        char pattern[] = "/tmp/zorvex-io-XXXXXX";
        m_root = mkdtemp(pattern);
        m_oldCwd = std::filesystem::current_path();
        const char* data = std::getenv("XDG_DATA_HOME");
        m_hadData = data != nullptr;
        if (data) m_oldData = data;
        std::filesystem::create_directories(m_root / "game");
        std::filesystem::create_directories(m_root / "elsewhere");
        Write(Game() + "data.win", "FORM");
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        SetSaveFolderName("TestGame", false);
        SetGamePath((Game() + "data.win").c_str());
        LoadSave_SetWorkingDirectory(Game().c_str());
        Chdir("elsewhere");
    }
    void Close() {
        std::filesystem::current_path(m_oldCwd);
        if (m_hadData) setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        SetSaveFolderName(nullptr, false);
        SetGamePath(nullptr);
        LoadSave_SetWorkingDirectory(nullptr);
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_root);
    }

    std::string Root() const { return m_root.string() + "/"; }
    std::string Game() const { return Root() + "game/"; }
    std::string Save() const { return Root() + "data/TestGame/"; }
    // Changes the current folder to one under the root ("" for the root itself).
    void Chdir(const std::string& folder) {
        std::filesystem::create_directories(m_root / folder);
        std::filesystem::current_path(m_root / folder);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_oldCwd;
    std::string m_oldData;
    bool m_hadData = false;
};

class SaveAreaFixture : public ::testing::Test, public SaveArea {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};
