#pragma once
// A packed game (tests/data/DebugForm/game) started with "-debug" in a save area of its own, for
// the tests of the debug form and its windows.
#include <filesystem>
#include <string>

#include "Files/Debug/DebugForm.h"
#include "unit/Run/PackedGameFixture.h"

class DebugFormTest : public PackedGameTest {
protected:
    void SetUp() override {
        PackedGameTest::SetUp();
        std::filesystem::create_directories(m_root / "data" / "DebugFormGame");
    }
    std::string IniPath() const { return (m_root / "data" / "DebugFormGame" / "Debug.ini").string(); }
    int Script(const std::string& arguments) const {
        return std::system(("python3 " + std::string(kData) + "/debug_ini.py " + arguments).c_str());
    }
    void Start() {
        PackedGameTest::Start(std::string(kData) + "/game", "-noerrors -debug");
        ASSERT_NE(DebugForm, nullptr);
    }
    // The value a pane's second list shows beside the name, or "?" when the name is not listed.
    static std::string PaneValue(const CDebugListPane& pane, const std::string& name) {
        for (size_t i = 0; i < pane.rows[0].size(); ++i)
            if (pane.rows[0][i] == name) return i < pane.rows[1].size() ? pane.rows[1][i] : "?";
        return "?";
    }

    static constexpr const char* kData = ZORVEX_TEST_DATA "/DebugForm";
};
