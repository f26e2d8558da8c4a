/*
 * Checks how paths are split into folder, name, extension and drive, and how folders are created
 * and told apart from files on the real file system. The splitting cases run from a table, each
 * returned text passing through a helper that frees it. The folder cases build a tree under a
 * fresh temporary root and remove it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Files/Support/Win32/Support_FileM.h"
#include "Platform/MemoryManager.h"

namespace {

// Copies the text before freeing it. A null becomes "(null)", so it cannot pass for the empty text
// that several cases expect.
std::string Take(char* text) {
    std::string copy = text ? text : "(null)";
    MemoryManager::Free(text);
    return copy;
}

}  // namespace

TEST(Folders, PathSplittingLooksForBackslashesFirst) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
        const char* drive;
    };
    // A slash counts only where the path has no backslash: the first row keeps "foo/bar.txt" as
    // the name, while "a/b/c.tar.gz" is cut at its last slash. A dot in a folder's name gives no
    // extension.
    const Case cases[] = {
        {"C:\\games\\foo/bar.txt", "C:\\games", "foo/bar.txt", ".txt", "C:"},
        {"a/b/c.tar.gz", "a/b", "c.tar.gz", ".gz", ""},
        {"dir\\file.txt", "dir", "file.txt", ".txt", ""},
        {"bare.txt", "", "bare.txt", ".txt", ""},
        {"/top", "", "top", "", ""},
        {"my.dir/noext", "my.dir", "noext", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Take(File_ExtractPath(c.path)), c.folder) << c.path;
        EXPECT_EQ(Take(File_ExtractName(c.path)), c.name) << c.path;
        EXPECT_EQ(Take(File_ExtractExt(c.path)), c.ext) << c.path;
        EXPECT_EQ(Take(File_ExtractDrive(c.path)), c.drive) << c.path;
    }
}

TEST(Folders, CreateAllMakesMissingParentsAndExistenceTestsTellFilesFromFolders) {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/zorvex-folders-XXXXXX";
    std::filesystem::path root = mkdtemp(pattern);
    std::string deep = (root / "a" / "b" / "c").string() + "/";
    EXPECT_TRUE(Directory_CreateAll(deep.c_str()));
    EXPECT_TRUE(Directory_Exists((root / "a" / "b" / "c").c_str()));
    EXPECT_TRUE(Directory_CreateAll(deep.c_str()));  // already there
    EXPECT_TRUE(Directory_CreateAll("/"));
    EXPECT_FALSE(Directory_CreateAll(""));
    EXPECT_FALSE(Directory_CreateAll(nullptr));

    std::ofstream(root / "a" / "file") << "x";
    EXPECT_TRUE(File_Exists((root / "a" / "file").c_str()));
    EXPECT_FALSE(File_Exists((root / "a").c_str()));
    EXPECT_FALSE(File_Exists("/dev/null"));  // a device is not a file
    EXPECT_FALSE(Directory_Exists((root / "a" / "file").c_str()));
    EXPECT_FALSE(Directory_CreateAll((root / "a" / "file" / "sub").c_str()));

    EXPECT_TRUE(File_CreateDirectoryForPath((root / "x\\y.txt").c_str()));  // cuts at the backslash
    EXPECT_TRUE(Directory_Exists((root / "x").c_str()));
    EXPECT_TRUE(File_CreateDirectoryForPath("plain.txt"));  // no folder: nothing to make
    std::filesystem::remove_all(root);
}
