/*
 * Covers the lenient parser of IniFile, its lookups, its writer and its saving to disk. Parse and
 * Serialise work on text in memory, while documents from IniFile::Open are tied to a name that is
 * read from the save area or the bundle and written to the save area. Sections and keys are kept
 * newest first, which decides what a lookup finds and turns the order round at each parse. Changes
 * mark the document dirty, and a refused write leaves the mark standing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Files/Base/IniFile.h"
#include "Platform/MemoryManager.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

class Ini : public SaveAreaFixture {
protected:
    static std::unique_ptr<IniFile> Parse(const char* text) {
        auto document = std::make_unique<IniFile>();
        document->LoadFromString(text);
        return document;
    }
    static std::string Serialise(IniFile& document) {
        char* text = document.Serialise();
        // The caller owns the text that Serialise returns, so it is copied before the block is
        // freed.
        std::string copy = text;
        MemoryManager::Free(text);
        return copy;
    }
    static std::string Fixture(const char* name) { return Read(std::string(ZORVEX_TEST_DATA) + "/IniFile/" + name); }
};

struct Lookup {
    const char* section;
    const char* key;
    const char* value;  // null: absent
};

void Check(const IniFile& document, std::initializer_list<Lookup> lookups, const std::string& where) {
    for (const Lookup& l : lookups) {
        // The default is null so that an absent key can be told from an empty one: absent gives
        // null, while a key with nothing after the equals sign can give "".
        const char* value = document.ReadString(l.section, l.key, nullptr);
        if (!l.value)
            EXPECT_EQ(value, nullptr) << where << " [" << l.section << "] " << l.key;
        else
            EXPECT_STREQ(value, l.value) << where << " [" << l.section << "] " << l.key;
    }
}

}  // namespace

TEST_F(Ini, LenientParsingRules) {
    // The text has two [a] sections with [A] between them. Names are case-sensitive and lookups
    // see only the newest [a], which holds just x and last; that is why next comes back null. The
    // key orphan stands before any section and belongs to none.
    auto doc = Parse(
        "orphan=1\n"
        "[a]\n"
        "x = 5\n"
        "dropped =\n"
        "next=  'hello world'   ; comment\n"
        "plain = abc ; comment\n"
        "hash=abc#def\n"
        "open=\"unclosed\n"
        "[A]\n"
        "x=upper\n"
        "[a]\n"
        "x=later\n"
        "last=");
    Check(*doc,
          {{"a", "x", "later"}, {"a", "dropped", nullptr}, {"a", "next", nullptr}, {"A", "x", "upper"},
           {"a", "orphan", nullptr}, {"a", "last", ""}},
          "inline");
    // The older section of the same name keeps its keys.
    IniFile::Section* older = doc->FindSection("a")->next->next;
    // Newest first, the list runs [a], [A], then the first [a], so two steps along next reach the
    // older one.
    ASSERT_NE(older, nullptr);
    EXPECT_STREQ(older->name, "a");
    EXPECT_EQ(doc->ReadInt("a", "x", 0), 0);  // "later" reads as 0, like atoi
    EXPECT_EQ(doc->ReadInt("a", "missing", 7), 7);

    // With a single section the values themselves can be checked: a comment after a space is cut
    // off, quotes are removed, and an unclosed quote ends with its line.
    auto first = Parse("[a]\nx = 5\ny = 'hello world'   ; c\nz = abc ; c\nq=\"unclosed\n");
    Check(*first, {{"a", "x", "5"}, {"a", "y", "hello world"}, {"a", "z", "abc"}, {"a", "q", "unclosed"}}, "first");
    EXPECT_EQ(first->ReadInt("a", "x", 0), 5);
}

TEST_F(Ini, ReadsFilesWrittenByConfigparserAndWindowsEditors) {
    for (const char* name : {"configparser.ini", "bom_crlf.ini"}) {
        // Copied into the game folder first, because IniFile::Open looks names up in the game's
        // own places.
        Write(Game() + name, Fixture(name));
        std::unique_ptr<IniFile> doc(IniFile::Open(name, false));
        Check(*doc,
              {{"DEFAULT", "Debug", "1"},
               {"DEFAULT", "debugIP", "127.0.0.1"},
               {"Player", "Name", "Zed the \"Great\""},
               {"Player", "Score", "1200"},
               {"Player", "Motto", "it's fine"},
               {"IO_VIRTUAL_BUTTONS", "Count", "2"}},
              name);
    }
    std::unique_ptr<IniFile> doc(IniFile::Open("bom_crlf.ini", false));
    // Spaces inside quotes belong to the value and are not trimmed.
    Check(*doc, {{"Player", "Quoted", "  padded  "}}, "quoted");
}

TEST_F(Ini, OpenPrefersTheSaveAreaAndEchoesWhenAsked) {
    Write(Game() + "options.ini", "[s]\nk=bundle\n");
    ::testing::internal::CaptureStdout();
    std::unique_ptr<IniFile> bundle(IniFile::Open("options.ini", true));
    // The echo is the raw file followed by one more newline, hence the two at the end.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "options.ini file contents: [s]\nk=bundle\n\n");
    Check(*bundle, {{"s", "k", "bundle"}}, "bundle");

    // With both copies present, the same name now opens the saved one.
    Write(Save() + "options.ini", "[s]\nk=saved\n");
    std::unique_ptr<IniFile> saved(IniFile::Open("options.ini", false));
    Check(*saved, {{"s", "k", "saved"}}, "saved");

    // A missing file gives an empty document rather than null, so callers can read defaults from
    // it or write to it straight away.
    std::unique_ptr<IniFile> missing(IniFile::Open("nothing.ini", false));
    EXPECT_EQ(missing->FindSection("s"), nullptr);
}

TEST_F(Ini, WritesRenderNewestFirstAndRoundTripAwkwardValues) {
    IniFile doc;
    // Most of these would be changed by a plain key=value line: outer spaces get trimmed, a
    // semicolon can start a comment and quotes get stripped. The writer has to quote them so that
    // they read back byte for byte.
    const std::pair<const char*, const char*> values[] = {
        {"plain", "value"},          {"lead", "  leading"},   {"trail", "trailing\t"},
        {"semi", "a;b"},             {"hash", "#tag"},        {"quote", "\"quoted\""},
        {"apos", "'single'"},        {"lines", "one\r\ntwo"}, {"empty", ""},
        {"mixed", " say \"hi\"; "},
    };
    for (const auto& [key, value] : values) EXPECT_TRUE(doc.WriteString("s", key, value));
    // A null value is stored as an empty one, but a null section or key is refused.
    EXPECT_TRUE(doc.WriteString("first", "k", nullptr));
    EXPECT_FALSE(doc.WriteString(nullptr, "k", "v"));
    EXPECT_FALSE(doc.WriteString("s", nullptr, "v"));

    std::string text = Serialise(doc);
    // Searching backwards from position 0 tests whether the text starts this way. The section
    // written last comes first, and mixed, the last key of s, leads its section. Its value holds
    // double quotes, so single ones go around it.
    EXPECT_EQ(text.rfind("[first]\r\nk=\"\"\r\n[s]\r\nmixed=' say \"hi\"; '\r\nempty=\"\"\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("plain=value\r\n"), std::string::npos);

    auto again = Parse(text.c_str());
    for (const auto& [key, value] : values) EXPECT_STREQ(again->ReadString("s", key, nullptr), value) << key;
    EXPECT_STREQ(again->ReadString("first", "k", nullptr), "");

    // A second render of the re-read document restores the first order.
    auto third = Parse(Serialise(*again).c_str());
    // Each parse and render turns the order round: mixed leads in text, comes last in the render
    // of again and leads once more here.
    EXPECT_EQ(Serialise(*third), text);
}

TEST_F(Ini, FlushCommandWritesTheSaveAreaAndDeletesMarkTheDocument) {
    std::unique_ptr<IniFile> doc(IniFile::Open("sub/settings.ini", false));
    EXPECT_TRUE(doc->WriteString("video", "width", "640"));
    // This pair is a command and is not stored: it saves the document at once, clears the dirty
    // mark and leaves no section behind.
    EXPECT_TRUE(doc->WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(doc->FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_EQ(Read(Save() + "sub/settings.ini"), "[video]\r\nwidth=640\r\n");
    EXPECT_FALSE(Exists(Root() + "elsewhere/sub"));  // no folder made outside the save area

    EXPECT_TRUE(doc->DeleteKey("video", "width"));
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_FALSE(doc->DeleteKey("video", "width"));
    // Still true after its last key went, so an emptied section stays until it is deleted itself.
    EXPECT_TRUE(doc->DeleteSection("video"));
    EXPECT_FALSE(doc->DeleteSection("video"));
    // Called for its side effect: rendering a changed document that has a file name also writes
    // the file. The returned text is not needed but still has to be freed.
    MemoryManager::Free(doc->Serialise());
    EXPECT_EQ(Read(Save() + "sub/settings.ini"), "");

    // A document whose file cannot be written stays changed, so nothing is dropped silently.
    std::unique_ptr<IniFile> refused(IniFile::Open("/etc/zorvex-refused.ini", false));
    // Opening a path outside the save area still gives a usable document; the refusal comes only
    // when it is written.
    refused->WriteString("a", "b", "c");
    ::testing::internal::CaptureStdout();
    MemoryManager::Free(refused->Serialise());
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(refused->IsDirty());
    EXPECT_NE(console.find("Error! not allowing save with filename '/etc/zorvex-refused.ini'"), std::string::npos);
}
