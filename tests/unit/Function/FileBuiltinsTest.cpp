// The file built-ins: binary and text files, the legacy file, files and folders, names and
// program parameters, with files written by printf and Python in a game folder and a save area.
#include <string>
#include <utility>
#include <vector>

#include "FileFixture.h"
#include "Win32/ZorvexM.h"

namespace {

// Calls file built-ins by name, as game code does, and checks both what they return and the bytes
// they leave on disk. The tests put input into the game folder or the save area, call through the
// fixture's helpers and then look at both places. Reads prefer the save area and fall back to the
// game folder, while changes land in the save area alone. A handle from an open call is passed to
// the later calls and closed before the written content is read back. The first test fixes the
// names, argument counts and order of the registration table.
TEST_F(FileBuiltins, TheGroupRegistersEveryBuiltInInItsFixedOrder) {
    const std::vector<std::pair<const char*, int32_t>> expected = {
        {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
        {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
        {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
        {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
        {"file_text_read_real", 1}, {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1},
        {"file_text_write_string", 2}, {"file_text_write_real", 2}, {"file_text_writeln", 1},
        {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
        {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0},
        {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0}, {"file_exists", 1},
        {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
        {"directory_create", 1}, {"file_find_first", 2}, {"file_find_next", 0}, {"file_find_close", 0},
        {"file_attributes", 2}, {"filename_name", 1}, {"filename_path", 1}, {"filename_dir", 1},
        {"filename_drive", 1}, {"filename_ext", 1}, {"filename_change_ext", 2}, {"execute_program", 3},
        {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1}, {"environment_get_variable", 1},
        {"registry_write_string", 2}, {"registry_write_real", 2}, {"registry_read_string", 1},
        {"registry_read_real", 1}, {"registry_exists", 1}, {"registry_write_string_ext", 3},
        {"registry_write_real_ext", 3}, {"registry_read_string_ext", 2}, {"registry_read_real_ext", 2},
        {"registry_exists_ext", 2}, {"registry_set_root", 1}, {"ini_open_from_string", 1}, {"ini_open", 1},
        {"ini_close", 0}, {"ini_read_string", 3}, {"ini_read_real", 3}, {"ini_write_string", 3},
        {"ini_write_real", 3}, {"ini_key_exists", 2}, {"ini_section_exists", 1}, {"ini_key_delete", 2},
        {"ini_section_delete", 1}, {"http_post_string", 2}, {"http_get", 1}, {"http_get_file", 2},
        {"http_request", 4}, {"json_encode", 1}, {"json_decode", 1}, {"zip_unzip", 2},
    };
    ASSERT_EQ(expected.size(), 82u);
    // A different count ends the test here, so the loop below cannot index past the end of
    // entries.
    ASSERT_EQ(BuiltinFunctions.count, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(BuiltinFunctions.entries[i].name, expected[i].first) << i;
        EXPECT_EQ(BuiltinFunctions.entries[i].argCount, expected[i].second) << expected[i].first;
    }
}

TEST_F(FileBuiltins, BinaryFilesReadWhereFoundAndWriteOnlyToTheSaveArea) {
    Write(Game() + "only.bin", "ABC");
    // Mode 0 reads the game folder's file.
    double file = Real("file_bin_open", {Str("only.bin"), Num(0)});
    ASSERT_GE(file, 1);
    EXPECT_EQ(RealOf("file_bin_size", {file}), 3);
    EXPECT_EQ(RealOf("file_bin_read_byte", {file}), 'A');
    RealOf("file_bin_write_byte", {file, 'z'});  // ignored on a read-only file, and not reported
    EXPECT_EQ(RealOf("file_bin_position", {file}), 1);
    RealOf("file_bin_close", {file});
    // Mode 3 is read and write: the content carries over into a save-area copy.
    file = Real("file_bin_open", {Str("only.bin"), Num(3)});
    RealOf("file_bin_seek", {file, 1});
    // A value above 255 keeps its low byte: 256 + 120 = 376 is stored as 120, the 'x' that
    // replaces 'B' at offset 1.
    RealOf("file_bin_write_byte", {file, 256 + 'x'});
    RealOf("file_bin_seek", {file, 0});
    EXPECT_EQ(RealOf("file_bin_read_byte", {file}), 'A');
    EXPECT_EQ(RealOf("file_bin_read_byte", {file}), 'x');
    RealOf("file_bin_close", {file});
    EXPECT_EQ(Read(Save() + "only.bin"), "AxC");
    EXPECT_EQ(Read(Game() + "only.bin"), "ABC");
    // Mode 1 truncates; reading it is an error.
    file = Real("file_bin_open", {Str("only.bin"), Num(1)});
    RealOf("file_bin_write_byte", {file, 'q'});
    std::string printed = Console([&] { EXPECT_EQ(RealOf("file_bin_read_byte", {file}), 0); });
    EXPECT_NE(printed.find("Error reading byte."), std::string::npos);
    RealOf("file_bin_close", {file});
    EXPECT_EQ(Read(Save() + "only.bin"), "q");
    EXPECT_EQ(Read(Game() + "only.bin"), "ABC");
}

// Handles count up from 1 to 31 in each kind; the 32nd open returns -1 and prints a message.
TEST_F(FileBuiltins, ThirtyOneFilesOfEachKindOpenAtOnce) {
    for (const char* open : {"file_bin_open", "file_text_open_write"}) {
        for (int i = 1; i <= 31; ++i) {
            std::vector<ScriptValue> args = {Str(("f" + std::to_string(i)).c_str())};
            // Character 5 tells the two names apart, 'b' in file_bin_open and 't' in
            // file_text_open_write. The binary call takes a mode as second argument, and mode 1
            // opens a file that does not exist yet.
            if (open[5] == 'b') args.push_back(Num(1));
            EXPECT_EQ(Call(open, args).real, i) << open;
        }
        std::vector<ScriptValue> args = {Str("f32")};
        if (open[5] == 'b') args.push_back(Num(1));
        std::string printed = Console([&] { EXPECT_EQ(Call(open, args).real, -1) << open; });
        EXPECT_NE(printed.find("Cannot open another file (maximum exceeded)."), std::string::npos) << open;
        // Frees all handles before the text round, which opens the same names f1 to f31 and again
        // expects the numbering to start at 1.
        File_CloseAll();
    }
}

// file_text_read_string stops in front of the line end and leaves it there, so repeating it gives
// an empty text until file_text_readln takes the rest of the line together with its CR LF.
TEST_F(FileBuiltins, TextLinesReadAsTheyStandWithTheirLineEnds) {
    ASSERT_EQ(std::system(("printf 'a\\r\\nb' > '" + Game() + "crlf.txt'").c_str()), 0);
    // The octal escapes are the bytes EF BB BF, a UTF-8 byte order mark, placed before a space and
    // a number with an exponent.
    ASSERT_EQ(std::system(("printf '\\357\\273\\277 12.5e1x' > '" + Game() + "bom.txt'").c_str()), 0);
    double file = Real("file_text_open_read", {Str("crlf.txt")});
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "a");
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "");
    EXPECT_EQ(RealOf("file_text_eoln", {file}), 1);
    EXPECT_EQ(Text("file_text_readln", {Num(file)}), "\r\n");
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "b");
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "");
    EXPECT_EQ(RealOf("file_text_eof", {file}), 1);
    RealOf("file_text_close", {file});
    file = Real("file_text_open_read", {Str("bom.txt")});
    // Skips the mark and the space, takes 12.5e1 as 125 and stops at the x, which the next read
    // returns.
    EXPECT_EQ(RealOf("file_text_read_real", {file}), 125);
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "x");
    // A text file opened from a string reads the same way.
    file = Real("file_text_open_from_string", {Str("7 8\nnext")});
    EXPECT_EQ(RealOf("file_text_read_real", {file}), 7);
    // The number ended after the 7, so the rest of the line begins with the space.
    EXPECT_EQ(Text("file_text_readln", {Num(file)}), " 8\n");
    EXPECT_EQ(Text("file_text_readln", {Num(file)}), "next");
    // Closing a free handle does nothing; one outside the table is reported.
    EXPECT_EQ(Printed("file_text_close", {Num(20)}), "");
    EXPECT_NE(Printed("file_text_close", {Num(40)}).find("Trying to close unexisting text file."), std::string::npos);
    EXPECT_EQ(RealOf("file_text_open_read", {0}), -1);  // a number is no file name
}

// Both readers are checked because each has its own open call: the one with handles and the legacy
// one, whose calls name no file.
TEST_F(FileBuiltins, AFileInBothPlacesIsReadFromTheSaveArea) {
    Write(Game() + "both.txt", "game");
    Write(Save() + "both.txt", "save");
    double file = Real("file_text_open_read", {Str("both.txt")});
    EXPECT_EQ(Text("file_text_read_string", {Num(file)}), "save");
    Call("file_open_read", {Str("both.txt")});
    EXPECT_EQ(Text("file_read_string", {}), "save");
}

// Each LF in a written text becomes CR LF on disk, and a real is followed by a space. So x, LF, y,
// a line end and 1.5 make ten bytes.
TEST_F(FileBuiltins, TextWritesStoreCrLfAndNumbersInTheCForm) {
    double file = Real("file_text_open_write", {Str("out/a.txt")});
    Call("file_text_write_string", {Num(file), Str("x\ny")});
    RealOf("file_text_writeln", {file});
    RealOf("file_text_write_real", {file, 1.5});
    RealOf("file_text_close", {file});
    EXPECT_EQ(Read(Save() + "out/a.txt"), "x\r\ny\r\n1.5 ");
    // Appending to a game-folder file keeps its content in the save-area copy.
    Write(Game() + "log.txt", "old\r\n");
    file = Real("file_text_open_append", {Str("log.txt")});
    Call("file_text_write_string", {Num(file), Str("new")});
    RealOf("file_text_close", {file});
    EXPECT_EQ(Read(Save() + "log.txt"), "old\r\nnew");
    EXPECT_EQ(Read(Game() + "log.txt"), "old\r\n");
    // The variable keeps its number after the close, but the slot is no longer open, so the write
    // is reported.
    std::string printed = Console([&] { Call("file_text_write_string", {Num(file), Str("late")}); });
    EXPECT_NE(printed.find("File not opened for writing."), std::string::npos);
}

// The legacy calls take no handle and share one current file, so the order of open, use and close
// carries the whole state of this test.
TEST_F(FileBuiltins, TheLegacyFileWritesToTheSaveAreaAndReadsLineByLine) {
    Call("file_open_write", {Str("legacy.txt")});
    Call("file_write_string", {Str("one")});
    Call("file_writeln", {});
    // This writer pads to ten columns with four decimals, so 2.5 becomes four spaces and 2.5000.
    // file_text_write_real writes the short form and a trailing space instead.
    Call("file_write_real", {Num(2.5)});
    Call("file_close", {});
    EXPECT_EQ(Read(Save() + "legacy.txt"), "one\r\n    2.5000");
    EXPECT_FALSE(Exists(Root() + "elsewhere/legacy.txt"));  // not beside the current folder
    Call("file_open_read", {Str("legacy.txt")});
    // Reading takes the text and the CR behind it, but not the LF; file_text_read_string leaves
    // both.
    EXPECT_EQ(Text("file_read_string", {}), "one");
    EXPECT_EQ(Text("file_read_string", {}), "");  // the LF after the consumed CR
    EXPECT_EQ(RealOf("file_eof", {}), 0);
    EXPECT_EQ(RealOf("file_read_real", {}), 2.5);
    EXPECT_EQ(RealOf("file_eof", {}), 1);
    Call("file_close", {});
    std::string printed = Console([&] { Call("file_readln", {}); });
    EXPECT_NE(printed.find("File not opened for reading."), std::string::npos);
}

// The results differ in meaning: delete and rename return 1 when they worked, while copy returns 0
// when it worked and -1 when the source cannot be opened.
TEST_F(FileBuiltins, FilesChangeOnlyInTheSaveArea) {
    Write(Game() + "game.txt", "g");
    EXPECT_EQ(Real("file_exists", {Str("game.txt")}), 1);
    EXPECT_EQ(Real("file_delete", {Str("game.txt")}), 0);
    EXPECT_TRUE(Exists(Game() + "game.txt"));
    EXPECT_EQ(Real("file_copy", {Str("game.txt"), Str("sub/copy.txt")}), 0);
    EXPECT_EQ(Read(Save() + "sub/copy.txt"), "g");
    EXPECT_EQ(Real("file_rename", {Str("sub/copy.txt"), Str("moved.txt")}), 1);
    EXPECT_EQ(Read(Save() + "moved.txt"), "g");
    EXPECT_EQ(Real("file_delete", {Str("moved.txt")}), 1);
    EXPECT_EQ(Real("file_exists", {Str("moved.txt")}), 0);
    std::string printed = Console([&] { EXPECT_EQ(Real("file_copy", {Str("none.txt"), Str("x.txt")}), -1); });
    EXPECT_NE(printed.find("Unable to open source file none.txt"), std::string::npos);
    Call("directory_create", {Str("a/b")});
    EXPECT_EQ(Real("directory_exists", {Str("a/b")}), 1);
    EXPECT_EQ(Real("file_attributes", {Str("game.txt"), Num(0)}), 32);
}

// b.txt lies in both places and is listed once, at its save-area place; c.dat does not fit the
// mask.
TEST_F(FileBuiltins, TheSearchListsTheSaveAreaFirstAndEachNameOnce) {
    Write(Save() + "b.txt", "");
    Write(Game() + "a.txt", "");
    Write(Game() + "b.txt", "");
    Write(Game() + "c.dat", "");
    std::vector<std::string> names = {Text("file_find_first", {Str("*.txt"), Num(0)})};
    // An empty name marks the end of the list, so the loop depends on file_find_next returning one
    // after the last match.
    for (std::string name; !(name = Text("file_find_next", {})).empty();) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "a.txt"}));
    Call("file_find_close", {});
    EXPECT_EQ(Text("file_find_next", {}), "");
}

// Backslash and slash both separate folders. The folder part comes without its closing separator,
// and the extension includes its dot or is empty when there is none.
TEST_F(FileBuiltins, NamesSplitAndChange) {
    const struct {
        const char* builtin;
        const char* path;
        const char* expected;
    } cases[] = {
        {"filename_name", "C:\\dir\\file.txt", "file.txt"}, {"filename_path", "C:\\dir\\file.txt", "C:\\dir"},
        {"filename_dir", "C:\\dir\\file.txt", "C:\\dir"},   {"filename_drive", "C:\\dir\\file.txt", "C:"},
        {"filename_ext", "C:\\dir\\file.txt", ".txt"},      {"filename_name", "a/b.c", "b.c"},
        {"filename_ext", "noext", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.builtin, {Str(c.path)}), c.expected) << c.builtin << " " << c.path;
    EXPECT_EQ(Text("filename_change_ext", {Str("a.txt"), Str(".ini")}), "a.ini");
    // The dot is added when the new extension lacks one, and a name without an extension gets it
    // appended.
    EXPECT_EQ(Text("filename_change_ext", {Str("a"), Str("ini")}), "a.ini");
    EXPECT_EQ(Text("filename_name", {Num(3)}), "");
}

TEST_F(FileBuiltins, ParametersAndEnvironment) {
    double count = RealOf("parameter_count", {});
    EXPECT_EQ(count, CommandLineArgs.count);
    EXPECT_EQ(Text("parameter_string", {Num(count)}), "");
    setenv("ZORVEX_FILE_TEST", "v=1", 1);
    EXPECT_EQ(Text("environment_get_variable", {Str("ZORVEX_FILE_TEST")}), "v=1");
    unsetenv("ZORVEX_FILE_TEST");
    EXPECT_EQ(Text("environment_get_variable", {Str("ZORVEX_FILE_TEST")}), "");
}

// The argument text is split at the space into two file names for touch, the marker and ;rm. A
// shell would end the command at the semicolon and leave no file called ;rm.
TEST_F(FileBuiltins, ProgramsRunWithoutAShell) {
    std::string marker = Root() + "ran";
    EXPECT_EQ(Real("execute_program", {Str("touch"), Str((marker + " ;rm").c_str()), Num(1)}), 0);
    EXPECT_TRUE(Exists(marker));
    EXPECT_TRUE(Exists(Root() + "elsewhere/;rm"));  // the separator is an argument, not a command
    std::string printed = Console([&] { EXPECT_EQ(Real("execute_program", {Str("/no/such"), Str(""), Num(1)}), -1); });
    EXPECT_NE(printed.find("Cannot execute /no/such"), std::string::npos);
}

}  // namespace
