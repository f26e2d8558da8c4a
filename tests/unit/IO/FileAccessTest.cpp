/*
 * Drives the whole-file and stream calls of the LoadSave layer against two real folders, the
 * bundle under Game() and the save area under Save(). Tests plant files with the fixture's Write,
 * go through LoadSave, then compare the bytes on disk with Read. Whole files have separate readers
 * for the two places, while a stream opened for reading takes the game copy first and a written
 * stream reaches the save area at its close. Blocks from the whole-file readers belong to the
 * caller and go back through MemoryManager::Free.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "Files/IO/File_Write.h"
#include "Files/IO/LoadSave.h"
#include "Files/IO/LoadSave_Stream.h"
#include "Platform/MemoryManager.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

class FileAccess : public SaveAreaFixture {
protected:
    // Reads from the current position to the end. The end has to be tested before each character,
    // because LoadSave_FGetC at the end gives 0xFF, which would join the text like any other byte.
    std::string ReadStream(LoadSave_Stream* stream) {
        std::string text;
        while (!LoadSave_FEof(stream)) text += static_cast<char>(LoadSave_FGetC(stream));
        return text;
    }
};

// The whole file through one of the readers, as text; "(null)" when it gives nothing.
std::string ReadWith(void* (*reader)(const char*, int*), const char* path) {
    int size = 0;
    void* block = reader(path, &size);
    if (!block) return "(null)";
    // The length comes from size and not from a terminator, so zero bytes inside a file survive
    // and an empty file gives "" instead of "(null)".
    std::string text(static_cast<char*>(block), static_cast<size_t>(size));
    MemoryManager::Free(block);
    return text;
}

}  // namespace

TEST_F(FileAccess, WholeFilesReadFromTheirPlacesAndWritesCreateTheSaveFolders) {
    Write(Game() + "x.txt", "bundle");
    // Starts at -1 so that the later check for 0 proves the reader stored a size for the empty
    // file.
    int size = -1;
    EXPECT_TRUE(LoadSave_BundleFileExists("x.txt"));
    EXPECT_FALSE(LoadSave_SaveFileExists("x.txt"));
    EXPECT_EQ(ReadWith(LoadSave_ReadBundleFile, "x.txt"), "bundle");
    EXPECT_EQ(ReadWith(LoadSave_ReadSaveFile, "x.txt"), "(null)");

    // The test makes neither deep nor deep/er beforehand, so this passes only if the write creates
    // both levels.
    EXPECT_TRUE(LoadSave_WriteSaveFile("deep/er/x.txt", "saved", 5));
    EXPECT_EQ(Read(Save() + "deep/er/x.txt"), "saved");
    EXPECT_EQ(ReadWith(LoadSave_ReadSaveFile, "deep/er/x.txt"), "saved");

    EXPECT_TRUE(LoadSave_WriteSaveFile("empty.txt", nullptr, 0));
    void* empty = LoadSave_ReadSaveFile("empty.txt", &size);
    ASSERT_NE(empty, nullptr);  // an empty file is a one-byte block of size 0
    EXPECT_EQ(size, 0);
    MemoryManager::Free(empty);

    std::filesystem::create_directories(Game() + "folder");
    EXPECT_FALSE(LoadSave_BundleFileExists("folder"));  // folders are not files
    EXPECT_EQ(LoadSave_ReadBundleFile("folder", &size), nullptr);
}

TEST_F(FileAccess, FailedWritesAreReportedAndLeaveTheOldFileWhole) {
    EXPECT_TRUE(LoadSave_WriteSaveFile("keep.txt", "old contents", 12));
    // A plain file now holds the name blocker, so no folder of that name can be made and
    // blocker/inner.txt cannot be written.
    Write(Save() + "blocker", "a file where a folder is needed");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadSave_WriteSaveFile("blocker/inner.txt", "x", 1));
    EXPECT_FALSE(LoadSave_WriteSaveFile("/etc/not-allowed", "x", 1));
    ::testing::internal::GetCapturedStdout();

    // A write that runs out of room (here: the file-size limit) fails and keeps the old bytes.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit drops to 4 bytes. The hard limit keeps its value, since an ordinary
    // process could not raise it again afterwards.
    struct rlimit small = {4, old.rlim_max};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is checked only after the limit is lifted, because the limit covers every file
    // the process writes, including test output sent to a file.
    bool written = LoadSave_WriteSaveFile("keep.txt", "new and longer contents", 23);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(Save() + "keep.txt"), "old contents");
    // The text searched for has a dot on both sides, so keep.txt itself does not match but a name
    // such as .keep.txt.1 would.
    for (const auto& entry : std::filesystem::directory_iterator(Save()))
        EXPECT_EQ(entry.path().filename().string().find(".keep.txt."), std::string::npos) << "temporary left behind";

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(_WriteFile((Save() + "blocker/inner.txt").c_str(), "x", 1));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "_WriteFile: Not a directory\n");
    EXPECT_TRUE(_WriteFile((Save() + "direct.bin").c_str(), "abc", 3));
    EXPECT_EQ(Read(Save() + "direct.bin"), "abc");
}

TEST_F(FileAccess, StreamsReadTheGameFolderFirstAndSkipTheMarkOnlyInTextMode) {
    Write(Game() + "x.txt", "game copy");
    Write(Save() + "x.txt", "save copy");
    LoadSave_Stream* stream = LoadSave_FOpen("x.txt", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadStream(stream), "game copy");
    EXPECT_TRUE(LoadSave_FClose(stream));
    // The same name gives the other copy here, because the save reader does not look in the game
    // folder.
    EXPECT_EQ(ReadWith(LoadSave_ReadSaveFile, "x.txt"), "save copy");

    // The first three bytes are the UTF-8 byte order mark. Text mode starts behind it at position
    // 3, binary mode at 0 with the mark still to be read.
    Write(Game() + "bom.txt", "\xEF\xBB\xBFhi");
    stream = LoadSave_FOpen("bom.txt", "rt");
    EXPECT_EQ(LoadSave_FTell(stream), 3);
    LoadSave_FClose(stream);
    stream = LoadSave_FOpen("bom.txt", "rb");
    EXPECT_EQ(LoadSave_FTell(stream), 0);
    LoadSave_FClose(stream);

    EXPECT_EQ(LoadSave_FOpen("missing.txt", "r"), nullptr);
}

TEST_F(FileAccess, AppendAndWriteStreamsReachTheSaveAreaAtClose) {
    LoadSave_Stream* fresh = LoadSave_FOpen("log/new.txt", "a");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(LoadSave_FTell(fresh), 0);
    LoadSave_FWrite("first", 1, 5, fresh);
    EXPECT_FALSE(Exists(Save() + "log/new.txt"));  // nothing reaches the disk before the close
    EXPECT_TRUE(LoadSave_FClose(fresh));
    EXPECT_EQ(Read(Save() + "log/new.txt"), "first");

    // Appending to a name that only the bundle has starts from the bundle's bytes: position 4
    // after "once", then five more, and all nine go to the save area.
    Write(Game() + "story.txt", "once");
    LoadSave_Stream* append = LoadSave_FOpen("story.txt", "at");
    EXPECT_EQ(LoadSave_FTell(append), 4);
    LoadSave_FWrite(" upon", 1, 5, append);
    EXPECT_TRUE(LoadSave_FClose(append));
    EXPECT_EQ(Read(Save() + "story.txt"), "once upon");
    EXPECT_EQ(Read(Game() + "story.txt"), "once");  // the bundle is never written

    // The path climbs out of the save area, yet the open succeeds. The refusal shows only in the
    // result of LoadSave_FClose, so a writer has to look at it.
    LoadSave_Stream* refused = LoadSave_FOpen("../../nope.txt", "w");
    ASSERT_NE(refused, nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadSave_FClose(refused));
    ::testing::internal::GetCapturedStdout();
}

TEST_F(FileAccess, CharactersLineEndsAndNumbers) {
    // Offsets used below: two spaces at 0, the number at 2 to 7, x at 8, CR and LF at 9 and 10,
    // abc at 11 to 13, end at 14.
    Write(Game() + "n.txt", "  12.5e1x\r\nabc");
    LoadSave_Stream* stream = LoadSave_FOpen("n.txt", "r");
    double value = -1;
    // The count leaves out the two leading spaces: 12.5e1 is 6 characters, though the position
    // moves by 8.
    EXPECT_EQ(LoadSave_FReadReal(stream, &value), 6);
    EXPECT_EQ(value, 125.0);
    EXPECT_EQ(LoadSave_FGetC(stream), 'x');
    EXPECT_TRUE(LoadSave_FEoln(stream));
    EXPECT_EQ(LoadSave_FTell(stream), 3 + 6);
    // Origin 1 counts from the current position: 9 + 2 skips the line end and lands on abc at 11.
    LoadSave_FSeek(stream, 2, 1);
    EXPECT_EQ(LoadSave_FReadReal(stream, &value), 0);  // "abc" is no number
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(LoadSave_FTell(stream), 11);
    LoadSave_FSeek(stream, 0, 2);
    EXPECT_TRUE(LoadSave_FEof(stream));
    EXPECT_TRUE(LoadSave_FEoln(stream));
    EXPECT_EQ(LoadSave_FGetC(stream), 0xFF);
    EXPECT_EQ(LoadSave_FTell(stream), 15);  // still advances
    EXPECT_TRUE(LoadSave_FEof(stream));
    EXPECT_EQ(LoadSave_FSeek(stream, 5, 9), 15);  // an unknown origin leaves the position
    char bytes[4] = {};
    // Origin 2 counts from the end, so this is 14 - 3 = 11 even though the position had run on to
    // 15.
    LoadSave_FSeek(stream, -3, 2);
    // Four bytes are asked for and three remain. The zeroed fourth byte of the buffer ends the
    // string for the comparison below.
    EXPECT_EQ(LoadSave_FRead(bytes, 1, 4, stream), 3);
    EXPECT_STREQ(bytes, "abc");
    LoadSave_FClose(stream);

    // Digits may be missing on either side of the point, and an exponent letter without digits is
    // left out of the value, so 3e reads as 3.
    const std::pair<const char*, double> numbers[] = {{"-.5", -0.5}, {"+7.", 7.0}, {"3e", 3.0}, {"1e-2", 0.01}};
    for (const auto& [text, expected] : numbers) {
        Write(Game() + "v.txt", text);
        LoadSave_Stream* v = LoadSave_FOpen("v.txt", "r");
        EXPECT_GT(LoadSave_FReadReal(v, &value), 0) << text;
        EXPECT_EQ(value, expected) << text;
        LoadSave_FClose(v);
    }
}
