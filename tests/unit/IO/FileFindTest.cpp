/*
 * Lists names by wildcard over the save area and the game folder together, and checks the
 * attribute bits of single paths. SetUp builds one fixed tree with hidden, read-only, linked and
 * folder entries. Find sends a pattern through both resolvers and gives the two results to
 * FileFind_Collect, which merges the names. The mask tests sort what comes back, while the order
 * test looks at the raw list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "Files/IO/File_Find.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

class FileFind : public SaveAreaFixture {
protected:
    void SetUp() override {
        SaveAreaFixture::SetUp();
        Write(Save() + "Notes.TXT", "s");
        Write(Save() + "both.txt", "s");
        Write(Game() + "both.txt", "g");
        Write(Game() + "readme.txt", "g");
        Write(Game() + ".hidden.txt", "g");
        Write(Game() + "locked.txt", "g");
        Write(Game() + "noext", "g");
        chmod((Game() + "locked.txt").c_str(), 0444);
        // A folder whose name fits *.txt, so only the mask can keep it out of the results.
        std::filesystem::create_directories(Game() + "levels.txt");
        std::filesystem::create_symlink(Game() + "readme.txt", Game() + "link.txt");
        // The target is not created, so the link leads nowhere; it is still expected in the
        // listings.
        std::filesystem::create_symlink(Game() + "absent", Game() + "dangling.txt");
    }
    std::vector<std::string> Find(const char* pattern, double mask) {
        FileFindList list;
        FileFind_Collect(&list, LoadSave_ResolveSavePath(pattern), LoadSave_ResolveReadPath(pattern), mask);
        return list.names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(FileFind, MasksSelectFilesFoldersAndHiddenEntries) {
    // Kept in byte order, as std::sort leaves it: the dot, then capitals, then small letters. A
    // new name has to go in at its sorted place.
    const Names files = {".hidden.txt", "Notes.TXT", "both.txt", "dangling.txt", "link.txt", "locked.txt", "readme.txt"};
    EXPECT_EQ(Sorted(Find("*.txt", 0)), files);
    Names withFolders = files;
    withFolders.push_back("levels.txt");
    // 16 adds folders to the files, whereas 2 and 1 below narrow the list to entries that have the
    // bit.
    EXPECT_EQ(Sorted(Find("*.txt", 16)), Sorted(withFolders));
    EXPECT_EQ(Sorted(Find("*.txt", 2)), Names({".hidden.txt"}));
    EXPECT_EQ(Sorted(Find("*.txt", 1.9)), Names({"locked.txt"}));  // truncated to 1: read-only
    EXPECT_EQ(Sorted(Find("*.txt", 32)), files);  // every file that is not a folder counts as archive
}

TEST_F(FileFind, SaveAreaComesFirstAndNamesAreListedOnce) {
    // The capital extension still matches both.txt, so case is ignored, and the copies in both
    // folders give one entry.
    Names names = Find("b*.TXT", 0);
    EXPECT_EQ(names, Names({"both.txt"}));
    names = Find("*", 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "both.txt"), 1);
    // Notes.TXT exists only in the save area and readme.txt only in the game folder, so their
    // positions show which folder is listed first.
    EXPECT_LT(std::find(names.begin(), names.end(), "Notes.TXT") - names.begin(),
              std::find(names.begin(), names.end(), "readme.txt") - names.begin());
    EXPECT_EQ(std::count(names.begin(), names.end(), "."), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "noext"), 1);
    // The pattern *.* also takes names without a dot, such as noext.
    EXPECT_EQ(Find("*.*", 0), Find("*", 0));
    EXPECT_EQ(Find("noext.*", 0), Names({"noext"}));
    EXPECT_EQ(Find("read?e.txt", 0), Names({"readme.txt"}));
    EXPECT_TRUE(Find("/etc/*", 0).empty());  // both resolvers refuse it
}

TEST_F(FileFind, AttributesOfResolvedPaths) {
    struct Case {
        std::string path;
        int bits;
    };
    // The bits add up: a plain file is 32, read-only makes it 32 + 1 = 33 and a leading dot 32 + 2
    // = 34. A folder is 16 alone, and a missing or empty path gives 0.
    const Case cases[] = {
        {Game() + "readme.txt", 32},
        {Game() + "locked.txt", 33},
        {Game() + ".hidden.txt", 34},
        {Game() + "levels.txt", 16},
        {Game() + "link.txt", 32},
        {Game() + "missing.txt", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(File_GetAttributes(c.path.c_str()), c.bits) << c.path;
}
