/*
 * Checks how a command line becomes parameters and switches, how an argv array becomes a command
 * line, and how a restart request becomes the next one. ParseCommandLine splits the text and
 * leaves its results in globals: the tokens in CommandLineArgs, the options in Switches, the game
 * path and the log file names. CommandLine_FromArgs and PrepareRestart leave their text in
 * CommandLineBuffer, and it takes effect once that buffer is parsed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Files/Base/VCL.h"
#include "Win32/SaveFolders.h"
#include "Win32/PlayerRun.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

namespace {

class CommandLine : public ::testing::Test {
protected:
    // Some tests also call this between two parses. A parse keeps part of the earlier state, such
    // as Switches.trace, so without the reset one case could make a later one pass.
    void TearDown() override {
        CommandLine_Free();
        Switches = SCommandLineSwitches{};
        SetGamePath(nullptr);
        OutputLogFile.clear();
        DebugOutputLogFile.clear();
    }
    // Copies the tokens, so the result does not depend on the argument storage after another
    // parse.
    static std::vector<std::string> Parameters() {
        std::vector<std::string> result;
        for (int i = 0; i < CommandLineArgs.count; ++i) result.emplace_back(CommandLineArgs.args[i]);
        return result;
    }
    // Keeps a missing path apart from an empty one, and avoids building a string from a null
    // pointer.
    static std::string GamePath() { return GetGamePath() ? GetGamePath() : "<none>"; }
};

using Strings = std::vector<std::string>;

TEST_F(CommandLine, TokensFollowQuotesAndSeparators) {
    struct Case {
        std::string text;
        Strings tokens;
    };
    std::string allSeparators;
    // Every character from 1 to 32 separates tokens, not just blank and tab. Zero is left out
    // because it ends the text.
    for (int c = 1; c <= 32; ++c) allSeparators += char(c);
    // Quotes turn separators off and on and are then dropped, so a"b c"d is the single token ab
    // cd. An empty pair makes an empty token, while blanks alone make none. The UTF-8 bytes above
    // 127 must stay in their tokens, also where char is signed and they compare as less than a
    // blank.
    const Case cases[] = {
        {"zorvex a\"b c\"d", {"zorvex", "ab cd"}},
        {"zorvex \"\" x", {"zorvex", "", "x"}},
        {"zorvex \"\"", {"zorvex", ""}},
        {"  \t lead  trail \t ", {"lead", "trail"}},
        {"a" + allSeparators + "b", {"a", "b"}},
        {"\"a" + allSeparators + "b\"", {"a" + allSeparators + "b"}},
        {"\"unclosed quote runs to the end", {"unclosed quote runs to the end"}},
        {"caf\xC3\xA9 \xE2\x82\xAC", {"caf\xC3\xA9", "\xE2\x82\xAC"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        ParseCommandLine(c.text.c_str());
        EXPECT_EQ(Parameters(), c.tokens) << c.text;
    }
}

TEST_F(CommandLine, EveryOptionActsAndEveryTokenIsAParameter) {
    struct Case {
        std::string text;
        std::function<bool()> holds;
    };
    // The conditions read the globals after the parse. Those that just return true leave the case
    // to the check of the first parameter. Options -record and -playback share recordFile, so with
    // both given the later b.bin replaces a.bin.
    const Case cases[] = {
        {"-trace", [] { return Switches.trace; }},
        {"-ext", [] { return Switches.noExternalCalls; }},
        {"-noerrors", [] { return Switches.noErrorDialog; }},
        {"-oldexec", [] { return !Switches.useVM; }},
        {"-noaudio", [] { return Switches.noAudio; }},
        {"-inawindow", [] { return Switches.inAWindow; }},
        {"-game \"/tmp/my games/data.win\"", [] { return std::string(GetGamePath()) == "/tmp/my games/data.win"; }},
        {"-exit back", [] { return true; }},
        {"-dir somewhere", [] { return true; }},
        {"-record rec.bin", [] { return Switches.record && std::string(Switches.recordFile) == "rec.bin"; }},
        {"-steam", [] { return Switches.steamSandbox; }},
        {"-software", [] { return Switches.softwareVertices; }},
        {"-intel", [] { return Switches.adapterWorkarounds; }},
        {"-audiodebug", [] { return true; }},
        {"-networkdebug", [] { return Switches.networkDebug; }},
        {"-vanillaGFX", [] { return Switches.vanillaGraphics; }},
        {"-playback play.bin", [] { return Switches.playback && std::string(Switches.recordFile) == "play.bin"; }},
        {"-record a.bin -playback b.bin", [] { return Switches.record && Switches.playback && std::string(Switches.recordFile) == "b.bin"; }},
        {"-output out.log", [] { return OutputLogFile == "out.log"; }},
        {"-debugoutput dbg.log", [] { return DebugOutputLogFile == "dbg.log"; }},
        {"-profiledump prof.txt 300", [] { return std::string(Switches.profileDumpFile) == "prof.txt" && Switches.profileDumpCount == 300; }},
        {"-debug", [] { return Switches.debugMode && Switches.debugOverlayFlags == 2; }},
    };
    for (const Case& c : cases) {
        std::string line = "/opt/zorvex " + c.text;
        ParseCommandLine(line.c_str());
        EXPECT_TRUE(c.holds()) << c.text;
        EXPECT_EQ(Parameters().front(), "/opt/zorvex");
        TearDown();
    }
    // An option's arguments remain in the parameter list even though the option has used them.
    ParseCommandLine("/opt/zorvex -profiledump prof.txt 300");
    EXPECT_EQ(Parameters(), (Strings{"/opt/zorvex", "-profiledump", "prof.txt", "300"}));
}

TEST_F(CommandLine, OptionsAreExactAndCaseSensitive) {
    // As -GAME is not an option, x.win is not taken as a path; all the tokens are still kept as
    // parameters.
    ParseCommandLine("zorvex -GAME x.win -Noaudio --trace");
    EXPECT_EQ(GamePath(), "<none>");
    EXPECT_FALSE(Switches.noAudio);
    EXPECT_FALSE(Switches.trace);
    EXPECT_EQ(Parameters(), (Strings{"zorvex", "-GAME", "x.win", "-Noaudio", "--trace"}));
}

TEST_F(CommandLine, AnArgumentMissingAtTheEndIsTheEmptyText) {
    ParseCommandLine("zorvex -game");
    // The path is now empty, not null, and the missing argument adds no parameter. A missing
    // count, as below, reads as 0.
    EXPECT_EQ(GamePath(), "");
    EXPECT_EQ(Parameters(), (Strings{"zorvex", "-game"}));
    ParseCommandLine("zorvex -profiledump prof.txt");
    EXPECT_STREQ(Switches.profileDumpFile, "prof.txt");
    EXPECT_EQ(Switches.profileDumpCount, 0);
    ParseCommandLine("zorvex -output");
    EXPECT_EQ(OutputLogFile, "");
}

TEST_F(CommandLine, DebugCountsOnlyWhileNoGameIsKnown) {
    // Options act from left to right, and -debug looks at the path known at that moment. Here
    // -game has already set one, so it has no effect; in the other order it works.
    ParseCommandLine("zorvex -game g.win -debug");
    EXPECT_FALSE(Switches.debugMode);
    TearDown();
    ParseCommandLine("zorvex -debug -game g.win");
    EXPECT_TRUE(Switches.debugMode);
}

TEST_F(CommandLine, SomeSwitchesResetOnEveryParseAndOthersStay) {
    ParseCommandLine("zorvex -debug -ext -oldexec -noaudio -inawindow -record r -trace -noerrors -steam");
    // This line names none of the earlier switches, so those back at their defaults were reset by
    // the parse itself. The default of useVM is true, as -oldexec turns it off. The parameters are
    // replaced, not added to.
    ParseCommandLine("-game g.win");
    EXPECT_FALSE(Switches.debugMode);
    EXPECT_FALSE(Switches.noExternalCalls);
    EXPECT_TRUE(Switches.useVM);
    EXPECT_FALSE(Switches.noAudio);
    EXPECT_FALSE(Switches.inAWindow);
    EXPECT_FALSE(Switches.record);
    EXPECT_TRUE(Switches.trace);
    EXPECT_TRUE(Switches.noErrorDialog);
    EXPECT_TRUE(Switches.steamSandbox);
    EXPECT_EQ(Parameters(), (Strings{"-game", "g.win"}));
}

TEST_F(CommandLine, ParametersStopAtAHundredButOptionsGoOnActing) {
    std::string line = "zorvex";
    // With the program name and -noaudio this makes 151 tokens. The hundred that are kept are
    // zorvex and p1 to p99.
    for (int i = 1; i < 150; ++i) line += " p" + std::to_string(i);
    line += " -noaudio";
    ParseCommandLine(line.c_str());
    Strings parameters = Parameters();
    ASSERT_EQ(parameters.size(), 100u);
    EXPECT_EQ(parameters[99], "p99");
    EXPECT_TRUE(Switches.noAudio);
}

TEST_F(CommandLine, ALongTokenIsCutAndTheNextOneIsReadWhole) {
    std::string line = "zorvex -game " + std::string(5000, 'x') + " next";
    ParseCommandLine(line.c_str());
    // One place of the token size goes to the ending zero. The rest of the long token is skipped
    // rather than read as another parameter.
    EXPECT_EQ(GamePath(), std::string(kCommandLineTokenSize - 1, 'x'));
    EXPECT_EQ(Parameters().back(), "next");
}

TEST_F(CommandLine, ArgumentsBecomeOneCommandLineThatReadsBackTheSame) {
    // Arguments with a blank or a tab would split when read back and the empty one would vanish,
    // so these get quotes; the others stay bare.
    const char* argv[] = {"/opt/zor vex/zorvex", "-game", "/home/me/my game/data.win", "", "a\tb", "plain"};
    CommandLine_FromArgs(6, const_cast<char**>(argv));
    EXPECT_STREQ(CommandLineBuffer,
                 "\"/opt/zor vex/zorvex\" -game \"/home/me/my game/data.win\" \"\" \"a\tb\" plain");
    ParseCommandLine(CommandLineBuffer);
    EXPECT_EQ(Parameters(), (Strings{argv[0], argv[1], argv[2], "", "a\tb", "plain"}));
    EXPECT_EQ(GamePath(), argv[2]);
}

TEST_F(CommandLine, ABufferOfMoreThan8191CharactersKeepsTheFirst8191) {
    std::string big(9000, 'y');
    const char* argv[] = {big.c_str()};
    CommandLine_FromArgs(1, const_cast<char**>(argv));
    // The last place in the buffer is kept for the ending zero.
    EXPECT_EQ(std::strlen(CommandLineBuffer), size_t(kCommandLineBufferSize - 1));
}

TEST_F(CommandLine, ARestartAsksForTheGameWithQuotedPaths) {
    std::strcpy(CommandLineBuffer, "zorvex -output first.log");
    ParseCommandLine(CommandLineBuffer);
    RestartFlag = 0;
    PrepareRestart();
    EXPECT_EQ(RestartFlag, 0) << "no request, no restart";

    // The second path becomes the -exit argument, and null leaves that part out.
    PlayerRun_Request("/games/my other game/data.win", nullptr);
    PrepareRestart();
    EXPECT_EQ(RestartFlag, 1);
    // The old text is replaced as a whole, so -output is gone from it. The log name survives the
    // next parse because a parse without -output leaves it alone.
    EXPECT_STREQ(CommandLineBuffer, "-game \"/games/my other game/data.win\"");
    ParseCommandLine(CommandLineBuffer);
    EXPECT_EQ(GamePath(), "/games/my other game/data.win");
    EXPECT_EQ(Parameters(), (Strings{"-game", "/games/my other game/data.win"}));
    EXPECT_EQ(OutputLogFile, "first.log") << "the first command line's log stays";

    PlayerRun_Request("/games/b c.win", "/games/a.win");
    ::testing::internal::CaptureStdout();
    PrepareRestart();
    // The new command line is also printed, with a line break that the buffer does not have.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "-game \"/games/b c.win\" -exit \"/games/a.win\"\n");
    EXPECT_STREQ(CommandLineBuffer, "-game \"/games/b c.win\" -exit \"/games/a.win\"");
    // Cleared by hand so that a second restart from the same request would show.
    RestartFlag = 0;
    PrepareRestart();
    EXPECT_EQ(RestartFlag, 0) << "a request is used once";
}

}  // namespace
