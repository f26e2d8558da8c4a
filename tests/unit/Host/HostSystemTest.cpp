/*
 * Checks path folding, argument splitting, wildcard matching, temp folders and the starting of
 * programs. The first three are tables of input and expected result; the others work on real files
 * and child processes inside a fresh folder that the fixture makes under /tmp and removes again.
 * Started programs report by writing files there, which the tests read back. TMPDIR and PATH
 * belong to the whole process, so the tests that change them restore them at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Files/Support/Win32/Support_ShellM.h"
#include "Files/Support/Win32/Support_TempDirectoryM.h"
#include "Host/System/HostSystem.h"
#include "Platform/MemoryManager.h"

namespace {

namespace fs = std::filesystem;

class HostFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X, so the pattern must be a writable array.
        char pattern[] = "/tmp/zorvex-host-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_root); }
    // A file that cannot be opened reads as an empty string, so a caller may poll with this.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits (without a deadline in the assertion) for a file another process writes.
    static bool WaitFor(const fs::path& path) {
        // At most 500 polls of 10 ms, about five seconds.
        for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(path);
    }
    fs::path m_root;
};

}  // namespace

TEST(HostSystem, FullPathFoldsSeparatorsAndDotsLexically) {
    std::string cwd = HostSystem::CurrentDirectory();
    // Names are folded as text without asking the disk, so the paths need not exist. ".." at the
    // root stays there, a trailing slash is kept, and an empty path stays empty instead of
    // becoming the current folder.
    const std::pair<std::string, std::string> cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c", "/a/b/c"},
        {"\\a\\b", "/a/b"},
        {"/../..", "/"},
        {"/a/b/", "/a/b/"},
        {"x/y", cwd + "/x/y"},
        {"", ""},
    };
    for (const auto& [path, full] : cases) EXPECT_EQ(HostSystem::FullPath(path), full) << path;
}

TEST(HostSystem, ArgumentsSplitByTheWindowsRules) {
    using Args = std::vector<std::string>;
    const std::pair<const char*, Args> cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"  ", {}},
        {"; rm -rf / $(x) `y` | z", {";", "rm", "-rf", "/", "$(x)", "`y`", "|", "z"}},
    };
    for (const auto& [text, args] : cases) EXPECT_EQ(HostSystem::SplitArguments(text), args) << text;
}

TEST(HostSystem, WildcardsMatchLikeWindows) {
    // Case is ignored, "?" needs exactly one character, and ".*" at the end also matches a name
    // without a dot.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*", "anything", true},      {"*.*", "noext", true},     {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},      {"a?c", "ac", false},
        {"save*.dat", "save12.dat", true}, {"name.*", "name", true}, {"*a*b", "xaxxb", true},
    };
    for (const auto& [pattern, name, match] : cases)
        EXPECT_EQ(HostSystem::WildcardMatch(pattern, name), match) << pattern << " " << name;
}

TEST_F(HostFolder, TempFolderIsPrivateAndRemovedWithoutFollowingLinks) {
    std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (m_root / "tmp").c_str(), 1);  // made when missing
    ASSERT_TRUE(TempDirectory_Create());
    char* folder = File_GetTempDirectory();
    ASSERT_NE(folder, nullptr);
    fs::path temp = folder;
    // The returned string belongs to the caller and is copied into the path before it is freed.
    MemoryManager::Free(folder);
    EXPECT_EQ(temp.parent_path(), m_root / "tmp");
    EXPECT_EQ(temp.filename().string().rfind("zx_ttt_", 0), 0u);
    struct stat info;
    ASSERT_EQ(stat(temp.c_str(), &info), 0);
    // The mask drops the file type bits; 0700 means that only the owner may enter.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Contents: nested folders, a read-only folder and file, and links to things outside.
    fs::create_directories(m_root / "outside");
    std::ofstream(m_root / "outside" / "precious.txt") << "keep me";
    fs::create_directories(temp / "a" / "b");
    std::ofstream(temp / "a" / "b" / "f.txt") << "x";
    std::ofstream(temp / "a" / "ro.txt") << "x";
    chmod((temp / "a" / "ro.txt").c_str(), 0444);
    // Without write permission on b an ordinary user cannot delete f.txt inside it, so the removal
    // has to restore the folder's permissions first.
    chmod((temp / "a" / "b").c_str(), 0555);
    // Both links must go as links: following either would reach the files outside, whose text is
    // checked below.
    fs::create_directory_symlink(m_root / "outside", temp / "a" / "link");
    fs::create_symlink(m_root / "outside" / "precious.txt", temp / "file-link");

    TempDirectory_Remove();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Read(m_root / "outside" / "precious.txt"), "keep me");
    EXPECT_EQ(File_GetTempDirectory(), nullptr);
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
}

TEST_F(HostFolder, TwoRunsGetDifferentTempFolders) {
    std::string a = HostSystem::MakeTempFolder(m_root, "zx_ttt_");
    std::string b = HostSystem::MakeTempFolder(m_root, "zx_ttt_");
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // The parent folder must exist here, whereas TempDirectory_Create made the missing TMPDIR
    // folder itself.
    EXPECT_EQ(HostSystem::MakeTempFolder((m_root / "missing").string(), "zx_ttt_"), "");
}

TEST_F(HostFolder, ExecuteRunsProgramsWithoutAShellAndWaitsWhenAsked) {
    fs::create_directories(m_root / "work");
    // The sleep exposes a call that does not wait: out.txt would still be missing when it is read.
    // pwd records the working folder.
    std::string script = "sleep 0.2; pwd > out.txt; printf '%s|' \"$@\" >> out.txt";
    std::string quoted;
    // Each quote becomes \" so that the splitting rules hand the whole script to sh as a single
    // argument. After -c and the script, sh takes "name" as $0, which is why it is absent from the
    // output.
    for (char c : script) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    // Single quotes mean nothing to the Windows rules: they reach the program as written.
    std::string params = "-c \"" + quoted + "\" name \"two words\" ';' '$(id)'";
    ASSERT_TRUE(Shell_Execute("sh", params.c_str(), (m_root / "work").c_str(), true));
    // With wait the program has finished when the call returns.
    EXPECT_EQ(Read(m_root / "work" / "out.txt"), (m_root / "work").string() + "\ntwo words|';'|'$(id)'|");

    EXPECT_FALSE(Shell_Execute("/no/such/program", nullptr, nullptr, true));
    EXPECT_FALSE(Shell_Execute(nullptr, nullptr, nullptr, false));
}

TEST_F(HostFolder, ShellOpenHandsOnlyWebAndMailAddressesToXdgOpen) {
    // A stand-in xdg-open that records what it was given.
    fs::path bin = m_root / "bin";
    fs::create_directories(bin);
    // Writes one line per argument, so an address split in two would show as two lines.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << (m_root / "opened.txt").string() << "\"\n";
    chmod((bin / "xdg-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes first in PATH, so this script is found before an installed xdg-open.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // The scheme is accepted in capitals, and the address arrives unchanged with its ";" and
    // "$(id)".
    const std::pair<const char*, bool> cases[] = {
        {"file:///etc/passwd", false}, {"/usr/bin/xterm", false}, {"javascript:alert(1)", false},
        {"smb://host/share", false},   {"", false},
        {"HTTPS://example.com/?a=1;b=$(id)", true},
    };
    for (const auto& [url, opens] : cases) EXPECT_EQ(Shell_Open(url, nullptr, nullptr), opens) << url;
    ASSERT_TRUE(WaitFor(m_root / "opened.txt"));
    // The shell creates the file before printf fills it, so existence alone is not enough: the
    // newline marks a complete line.
    while (Read(m_root / "opened.txt").find('\n') == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Read(m_root / "opened.txt"), "HTTPS://example.com/?a=1;b=$(id)\n");
    setenv("PATH", oldPath.c_str(), 1);
}
