// zip_unzip on archives made by Python's zipfile: folders, empty files, stored and deflated
// entries, names that would leave the target folder, and an entry with a bad checksum.
#include <string>

#include "FileFixture.h"

namespace {

// Adds nothing to FileBuiltins; it gives these tests a suite name of their own.
class ZipBuiltin : public FileBuiltins {};

TEST_F(ZipBuiltin, EntriesAreExtractedIntoTheSaveAreaFolderOnly) {
    ASSERT_TRUE(Python("import zipfile\n"
                       "z = zipfile.ZipFile('game/pack.zip', 'w')\n"
                       "z.writestr(zipfile.ZipInfo('dir/'), '')\n"
                       "z.writestr('dir/empty.txt', '')\n"
                       "z.writestr('stored.txt', 'stored bytes', zipfile.ZIP_STORED)\n"
                       "z.writestr('dir/deflated.txt', 'abc' * 5000, zipfile.ZIP_DEFLATED)\n"
                       "z.writestr('../escape.txt', 'out')\n"
                       "z.writestr('dir/../../up.txt', 'out')\n"
                       "z.writestr('/abs-zorvex-test.txt', 'out')\n"
                       "z.close()\n"));
    // The result counts the archive's entries, not the files written: one folder, three good files
    // and three refused names make 7. A refused entry therefore neither stops the extraction nor
    // lowers the count.
    std::string printed = Console([&] { EXPECT_EQ(Real("zip_unzip", {Str("pack.zip"), Str("out")}), 7); });
    EXPECT_TRUE(SaveArea::Exists(Save() + "out/dir"));
    EXPECT_TRUE(SaveArea::Exists(Save() + "out/dir/empty.txt"));
    EXPECT_EQ(Read(Save() + "out/dir/empty.txt"), "");
    EXPECT_EQ(Read(Save() + "out/stored.txt"), "stored bytes");
    std::string abc;
    for (int i = 0; i < 5000; ++i) abc += "abc";
    EXPECT_EQ(Read(Save() + "out/dir/deflated.txt"), abc);
    // Both relative names would land directly in the save area: "../escape.txt" climbs out of
    // "out", and "dir/../../up.txt" goes down one level and up two.
    EXPECT_FALSE(SaveArea::Exists(Save() + "escape.txt"));
    EXPECT_FALSE(SaveArea::Exists(Save() + "up.txt"));
    EXPECT_FALSE(SaveArea::Exists("/abs-zorvex-test.txt"));
    // The absolute name must not be rewritten to a path below the target folder either; the entry
    // is dropped altogether.
    EXPECT_FALSE(SaveArea::Exists(Save() + "out/abs-zorvex-test.txt"));
    size_t refusals = 0;
    // Each hit is stepped over by one character, so the next search finds the following message
    // and not the same one again. The three hits match the three refused names.
    for (size_t at = 0; (at = printed.find("UNZIP: Failed to write compressed file entry :o", at)) != std::string::npos; ++at)
        ++refusals;
    EXPECT_EQ(refusals, 3u) << printed;
}

TEST_F(ZipBuiltin, AnEntryWithABadChecksumIsNotWritten) {
    // Storing without compression keeps the text readable in the archive, so a plain byte
    // replacement can reach it. Both texts are 11 bytes long, so offsets and sizes stay valid and
    // only the recorded checksum disagrees with the data.
    ASSERT_TRUE(Python("import zipfile\n"
                       "z = zipfile.ZipFile('game/bad.zip', 'w')\n"
                       "z.writestr('good.txt', 'GOOD', zipfile.ZIP_STORED)\n"
                       "z.writestr('bad.txt', 'HELLO WORLD', zipfile.ZIP_STORED)\n"
                       "z.close()\n"
                       "data = open('game/bad.zip', 'rb').read().replace(b'HELLO WORLD', b'HELLO WORLX')\n"
                       "open('game/bad.zip', 'wb').write(data)\n"));
    // An older file is put in place first, to show that a failed entry leaves existing contents
    // alone.
    Write(Save() + "out/bad.txt", "kept");
    std::string printed = Console([&] { EXPECT_EQ(Real("zip_unzip", {Str("bad.zip"), Str("out")}), 2); });
    EXPECT_EQ(Read(Save() + "out/good.txt"), "GOOD");
    EXPECT_EQ(Read(Save() + "out/bad.txt"), "kept");  // the damaged entry replaced nothing
    EXPECT_NE(printed.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos);
}

TEST_F(ZipBuiltin, ArgumentsAndMissingArchivesAreRefused) {
    std::string printed = Console([&] { EXPECT_EQ(Real("zip_unzip", {Str("none.zip"), Str("out")}), 0); });
    // The message names the archive by its save area path, although the archives in the tests
    // above are read from the game folder.
    EXPECT_NE(printed.find("Unable to open " + Save() + "none.zip for decompression"), std::string::npos) << printed;
    printed = Console([&] { EXPECT_EQ(Real("zip_unzip", {Num(1), Str("out")}), 0); });
    EXPECT_NE(printed.find("Wrong type of arguments to zip_unzip()"), std::string::npos);
    printed = Console([&] { EXPECT_EQ(Real("zip_unzip", {Str("a")}), 0); });
    EXPECT_NE(printed.find("Wrong number of arguments to function or script."), std::string::npos);
}

}  // namespace
