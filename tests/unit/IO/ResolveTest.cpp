/*
 * Checks which absolute path a requested file name turns into, for reading and for saving, and
 * that a refused name gives an empty string. Each test runs in the fixture's own folder tree,
 * starting with elsewhere as the current folder and game as the working folder. The first test
 * drives a table whose paths use short folder marks; the others cover refusal messages, picked
 * files, letter case and the choice of save folder.
 */
#include <gtest/gtest.h>

#include "Files/IO/LoadSave.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

class Resolve : public SaveAreaFixture {};

// Folders in the table: "$R" the root, "$G" the game folder, "$S" the save folder.
std::string Expand(const std::string& text, const std::string& root, const std::string& game, const std::string& save) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A $ at the very end has no letter after it and is copied as it stands.
        if (text[i] == '$' && i + 1 < text.size()) {
            char which = text[++i];
            // The folders end in a slash, so "$Gsub/b.txt" becomes the game folder followed by
            // sub/b.txt. A letter other than R or G gives the save folder.
            out += which == 'R' ? root : which == 'G' ? game : save;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TEST_F(Resolve, ReadAndSavePathsFromDifferentCurrentFolders) {
    struct Case {
        const char* cwd;
        const char* path;
        const char* read;  // "" refused
        const char* save;  // "" refused
    };
    const Case cases[] = {
        {"elsewhere", "a.txt", "$Ga.txt", "$Sa.txt"},
        {"elsewhere", "sub\\b.txt", "$Gsub/b.txt", "$Ssub/b.txt"},
        {"elsewhere", "./sub/./c.txt", "$Gsub/c.txt", "$Ssub/c.txt"},
        {"elsewhere", "$Gsub/d.txt", "$Gsub/d.txt", "$Ssub/d.txt"},  // under the working folder
        {"game", "$Gd.txt", "$Gd.txt", "$Sd.txt"},                   // the current folder holds the game
        {"game", "e.txt", "$Ge.txt", "$Se.txt"},
        {"elsewhere", "$Sq.txt", "", "$Sq.txt"},                     // already in the save area
        {"elsewhere", "../x.txt", "", ""},                           // climbs out of every folder
        {"elsewhere", "sub/../../../../etc/passwd", "", ""},
        {"elsewhere", "/etc/passwd", "", ""},
        {"elsewhere", "", "", ""},
        {"foo", "$Rfoobar/x.txt", "$Gbar/x.txt", "$Sbar/x.txt"},     // prefixes compare as text
    };
    for (const Case& c : cases) {
        // Chdir also creates the folder, which the row with foo relies on. There the current
        // folder's text is a prefix of foobar/x.txt, so bar/x.txt is what remains to be resolved.
        Chdir(c.cwd);
        std::string path = Expand(c.path, Root(), Game(), Save());
        EXPECT_EQ(LoadSave_ResolveReadPath(path.c_str()), Expand(c.read, Root(), Game(), Save()))
            << c.cwd << " read " << path;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(LoadSave_ResolveSavePath(path.c_str()), Expand(c.save, Root(), Game(), Save()))
            << c.cwd << " save " << path;
        std::string console = ::testing::internal::GetCapturedStdout();
        // An empty path gives an empty result without a message, so it does not count as refused
        // here. The check below also fails if an allowed save prints the error.
        bool refused = *c.save == '\0' && *c.path != '\0';
        EXPECT_EQ(console.find("Error! not allowing save with filename '") != std::string::npos, refused) << path;
    }
}

TEST_F(Resolve, RefusedSaveNamesTheAbsolutePath) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadSave_ResolveSavePath("../../outside.txt"), "");
    std::string console = ::testing::internal::GetCapturedStdout();
    // The path climbs two levels from elsewhere and ends beside the root. With a root of /tmp/r/
    // the slash is cut, then the last name, and the message must name /tmp/outside.txt.
    std::string expected = "Error! not allowing save with filename '" + Root().substr(0, Root().size() - 1);
    expected = expected.substr(0, expected.find_last_of('/')) + "/outside.txt'\n";
    EXPECT_NE(console.find(expected), std::string::npos) << console;
}

TEST_F(Resolve, FilesPickedInDialogsAreAllowedWhereTheyAre) {
    std::string outside = Root() + "outside/picked.txt";
    // Refused before the pick, which shows that the later success comes from LoadSave_AddOpenName.
    EXPECT_EQ(LoadSave_ResolveReadPath(outside.c_str()), "");
    LoadSave_AddOpenName((Root() + "OUTSIDE/Picked.TXT").c_str());  // names compare ignoring case
    // The result keeps the spelling of the request, not that of the picked name.
    EXPECT_EQ(LoadSave_ResolveReadPath(outside.c_str()), outside);

    std::string target = Root() + "outside/saved.txt";
    LoadSave_AddSaveName(target.c_str());
    EXPECT_EQ(LoadSave_ResolveSavePath(target.c_str()), target);

    // A picked place inside the current folder still goes to the save area, with a warning.
    std::string inside = Root() + "elsewhere/mine.txt";
    LoadSave_AddSaveName(inside.c_str());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadSave_ResolveSavePath(inside.c_str()), Save() + "mine.txt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warning! Save location - redirected to: '" + Save() + "mine.txt'\n");
}

TEST_F(Resolve, BundleFilesAreFoundInAnotherCase) {
    Write(Game() + "Levels/Level1.TXT", "one");
    EXPECT_EQ(LoadSave_ResolveReadPath("levels/level1.txt"), Game() + "Levels/Level1.TXT");
    // Without a match in any case, the name comes back under the game folder as it was asked for.
    EXPECT_EQ(LoadSave_ResolveReadPath("levels/missing.txt"), Game() + "levels/missing.txt");
    // This makes a second folder beside Levels that differs only in case, so the file system has
    // to tell the two apart.
    Write(Game() + "levels/level1.txt", "exact");  // an exact match wins
    EXPECT_EQ(LoadSave_ResolveReadPath("levels/level1.txt"), Game() + "levels/level1.txt");
}

TEST_F(Resolve, SaveFolderFollowsTheGameNameAndRoamingFlag) {
    // Slashes become underscores while the dots stay; a bare ".." is replaced by a default name.
    SetSaveFolderName("../../evil", false);  // never more than one folder deep
    EXPECT_EQ(std::string(GetSaveDirectory()), Root() + "data/.._.._evil/");
    SetSaveFolderName("..", false);
    EXPECT_EQ(std::string(GetSaveDirectory()), Root() + "data/zorvex/");
    setenv("XDG_CONFIG_HOME", (Root() + "config").c_str(), 1);
    SetSaveFolderName("Roamer", true);
    EXPECT_EQ(std::string(GetSaveDirectory()), Root() + "config/Roamer/");
    unsetenv("XDG_CONFIG_HOME");
    // HOME may be unset, and a std::string must not be built from a null pointer.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        // The folder name was not set again after the variable was removed, so the directory
        // follows the environment at the time of the call.
        EXPECT_EQ(std::string(GetSaveDirectory()), home + "/.config/Roamer/");
    }
    EXPECT_EQ(std::string(GetGameDirectory()), Game());
}
