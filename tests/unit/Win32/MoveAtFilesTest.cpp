/*
 * Checks MoveAtFiles against real files: names holding '@' in the working directory turn into
 * folder paths, and names it must not touch stay put. The fixture gives every test its own
 * temporary tree and makes the tree's cwd folder current, so relative names in a test and in
 * MoveAtFiles mean the same place. Each test writes its files, calls MoveAtFiles once and then
 * inspects the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Win32/ZorvexM.h"

namespace {

namespace fs = std::filesystem;

class MoveAtFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvex-at-XXXXXX";
        m_root = mkdtemp(pattern);
        // One level below m_root, so a move that climbs out through ".." lands in m_root, where
        // the test can see it and TearDown deletes it.
        fs::create_directory(m_root / "cwd");
        m_previous = fs::current_path();
        fs::current_path(m_root / "cwd");
    }
    void TearDown() override {
        fs::current_path(m_previous);
        // Only the first test makes ro@file; the overload taking m_error records the failure in
        // the other test instead of throwing.
        fs::permissions(m_root / "cwd" / "ro@file", fs::perms::owner_all, fs::perm_options::add,
                        m_error);
        fs::remove_all(m_root);
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_root, m_previous;
    std::error_code m_error;
};

TEST_F(MoveAtFilesFixture, NamesWithAtBecomeFoldersAndOthersStay) {
    Write("levels@world1@map", "map");
    // The empty part between the two signs is dropped: the result is a/b.
    Write("a@@b", "double");
    Write("plain.txt", "plain");
    Write(".hidden@file", "hidden");
    Write("ro@file", "read-only");
    fs::permissions("ro@file", fs::perms::owner_read);
    fs::create_directory("dir@name");

    MoveAtFiles();

    EXPECT_EQ(Read("levels/world1/map"), "map");
    EXPECT_FALSE(fs::exists("levels@world1@map"));
    EXPECT_EQ(Read("a/b"), "double");
    EXPECT_TRUE(fs::exists("plain.txt"));
    EXPECT_TRUE(fs::exists(".hidden@file"));
    EXPECT_TRUE(fs::exists("ro@file"));
    EXPECT_TRUE(fs::is_directory("dir@name"));
}

TEST_F(MoveAtFilesFixture, NothingLeavesTheFolderOrReplacesAFile) {
    Write("..@escaped", "up");
    Write("@tmp@escaped", "root");
    // Taken literally this is x/../../escaped, which is m_root/escaped.
    Write("x@..@..@escaped", "deep");
    fs::create_directory(m_root / "outside");
    fs::create_directory_symlink(m_root / "outside", "link");
    Write("link@escaped", "through a link");
    Write("keep@me", "new");
    fs::create_directory("keep");
    Write("keep/me", "old");
    fs::create_symlink(m_root / "outside", "sym@target");

    MoveAtFiles();

    for (const char* name : {"..@escaped", "@tmp@escaped", "x@..@..@escaped", "link@escaped", "keep@me"})
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_FALSE(fs::exists(m_root / "escaped"));
    EXPECT_FALSE(fs::exists(m_root / "outside" / "escaped"));
    EXPECT_EQ(Read("keep/me"), "old");
    EXPECT_TRUE(fs::is_symlink("sym@target"));
}

}  // namespace
