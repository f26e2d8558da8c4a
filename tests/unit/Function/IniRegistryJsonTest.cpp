// INI documents written by Python's configparser, the in-memory registry, and JSON from Python's
// json module through json_decode and back through json_encode.
#include <string>

#include "FileFixture.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"

namespace {

// json_decode hands back plain map ids that the tests never destroy themselves, so this fixture
// clears them away and adds a key lookup on top of FileBuiltins.
class IniRegistryJson : public FileBuiltins {
protected:
    // The value of a map's key (text keys only); null when absent.
    static const ScriptValue* Member(int32_t map, const char* key) {
        // The result points into the map's own entry, so it holds only while that map and entry
        // live. An id without a map reads like an absent key, and tests that dereference the
        // result at once rely on the key being there.
        CDS_Map* found = DsMaps.Get(map);
        if (!found) return nullptr;
        ScriptValue name = Str(key);
        MapEntry* entry = found->Find(name);
        ScriptValue_Free(name);
        return entry ? &entry->value : nullptr;
    }
    void TearDown() override {
        // Ids without a map give null here and are skipped, so holes in the table do no harm.
        for (int32_t i = 0; i < DsMaps.count; ++i)
            if (DsMaps.Get(i)) DS_Destroy(DsMaps, i);
        FileBuiltins::TearDown();
    }
};

TEST_F(IniRegistryJson, IniFilesFromConfigParserReadAndWriteBack) {
    // configparser lowers key names by default. Setting optionxform to str keeps 'Name' and
    // 'Lives' spelled as the reads below ask for them.
    ASSERT_TRUE(Python("import configparser\n"
                       "c = configparser.ConfigParser()\n"
                       "c.optionxform = str\n"
                       "c['Player'] = {'Name': 'Ann Lee', 'Score': '3.5abc', 'Lives': '3'}\n"
                       "with open('game/settings.ini', 'w') as f: c.write(f)\n"));
    Call("ini_open", {Str("settings.ini")});
    EXPECT_EQ(Text("ini_read_string", {Str("Player"), Str("Name"), Str("none")}), "Ann Lee");
    // A number is read from the leading part of the text that parses, so "3.5abc" gives 3.5.
    EXPECT_EQ(Real("ini_read_real", {Str("Player"), Str("Score"), Num(0)}), 3.5);
    // A numeric default for a text read loses its fraction: 2.7 comes back as "2", not "3" or
    // "2.70".
    EXPECT_EQ(Text("ini_read_string", {Str("Player"), Str("Missing"), Num(2.7)}), "2");
    EXPECT_EQ(Real("ini_read_real", {Str("Player"), Str("Missing"), Num(-4)}), -4);
    EXPECT_EQ(Real("ini_key_exists", {Str("Player"), Str("Lives")}), 1);
    EXPECT_EQ(Real("ini_section_exists", {Str("player")}), 0);  // names keep their case
    Call("ini_write_real", {Str("Player"), Str("Lives"), Num(2)});
    Call("ini_key_delete", {Str("Player"), Str("Score")});
    // Opening another document writes the changed one into the save area, never the game folder.
    Call("ini_open", {Str("other.ini")});
    // Opening a document that does not exist creates no file as long as nothing is written to it.
    EXPECT_FALSE(Exists(Save() + "other.ini"));
    std::string saved = Read(Save() + "settings.ini");
    // Reals are stored with six decimals and lines end in CRLF, so Num(2) becomes "2.000000".
    EXPECT_NE(saved.find("Lives=2.000000\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Score"), std::string::npos) << saved;
    // The document came from the game folder, but that copy must still hold the old value after
    // the write.
    EXPECT_EQ(Read(Game() + "settings.ini").find("2.000000"), std::string::npos);
    // Python reads what was written.
    ASSERT_TRUE(Python("import configparser\n"
                       "c = configparser.ConfigParser()\n"
                       "c.read('data/TestGame/settings.ini')\n"
                       "assert c['Player']['Name'] == 'Ann Lee', c['Player']['Name']\n"
                       "assert c['Player']['Lives'] == '2.000000'\n"));
}

TEST_F(IniRegistryJson, IniDocumentsCloseIntoText) {
    // Closing with no document open is allowed and gives an empty text.
    EXPECT_EQ(Text("ini_close", {}), "");
    Call("ini_open_from_string", {Str("[a]\nk=v\n")});
    Call("ini_write_string", {Str("a"), Str("n"), Str("w")});
    // ini_close both ends the document and returns its whole text; the input's bare line feeds
    // come back as CRLF.
    std::string text = Text("ini_close", {});
    EXPECT_NE(text.find("[a]\r\n"), std::string::npos);
    EXPECT_NE(text.find("k=v\r\n"), std::string::npos);
    EXPECT_NE(text.find("n=w\r\n"), std::string::npos);
    EXPECT_FALSE(Exists(Save()));  // a document from a string has no file
    // The close above left no document open, so reads and changes now only print a message, each
    // with its own wording.
    std::string printed = Console([&] { Call("ini_read_string", {Str("a"), Str("k"), Str("")}); });
    EXPECT_NE(printed.find("Trying to read from undefined INI file"), std::string::npos);
    printed = Console([&] { Call("ini_section_delete", {Str("a")}); });
    EXPECT_NE(printed.find("Trying to change undefined INI file"), std::string::npos);
    Call("ini_open", {Str("kept.ini")});
    // The value must be a text here; a number is refused with a message instead of being
    // converted.
    printed = Console([&] { Call("ini_write_string", {Str("a"), Str("k"), Num(1)}); });
    EXPECT_NE(printed.find("Wrong argument types for ini_write_string"), std::string::npos);
    Call("ini_write_string", {Str("a"), Str("k"), Str("v")});
    // The run ends with the document still open: its change is not lost.
    Ini_CloseAtExit();
    // The whole file is compared, so a stray blank line or a leftover entry would fail the test.
    EXPECT_EQ(Read(Save() + "kept.ini"), "[a]\r\nk=v\r\n");
}

TEST_F(IniRegistryJson, TheRegistryKeepsValuesForTheRun) {
    Call("registry_write_real", {Str("r"), Num(1)});
    // A real read back as a text takes six decimals, the same form the INI writer uses.
    EXPECT_EQ(Text("registry_read_string", {Str("r")}), "1.000000");
    Call("registry_write_string", {Str("s"), Str("2.5x")});
    EXPECT_EQ(Real("registry_read_real", {Str("s")}), 2.5);
    // Names are case sensitive: "s" was written, "S" was not.
    EXPECT_EQ(Real("registry_exists", {Str("S")}), 0);
    EXPECT_EQ(Real("registry_read_real", {Str("none")}), 0);
    // The _ext form takes a key before the name. "s" was written without a key, so it is not found
    // under "k".
    EXPECT_EQ(Text("registry_read_string_ext", {Str("k"), Str("s")}), "");
    Registry_Clear();
    EXPECT_EQ(Real("registry_exists", {Str("r")}), 0);
}

TEST_F(IniRegistryJson, JsonFromPythonBecomesMapsAndLists) {
    // 3000000000 does not fit a signed 32-bit integer, so it shows that numbers are kept as
    // doubles.
    ASSERT_TRUE(Python("import json\n"
                       "doc = {'name': 'x', 'big': 3000000000, 'half': 0.5, 'yes': True, 'none': None,\n"
                       "       'list': [1, None, {'k': 'v'}, [2]], 'inner': {'deep': {'n': -7}}}\n"
                       "open('doc.json', 'w').write(json.dumps(doc))\n"));
    double map = Real("json_decode", {Str(Read(Root() + "doc.json").c_str())});
    ASSERT_GE(map, 0);
    int32_t m = int32_t(map);
    EXPECT_STREQ(Member(m, "name")->str, "x");
    EXPECT_EQ(Member(m, "big")->real, 3000000000.0);
    EXPECT_EQ(Member(m, "half")->real, 0.5);
    EXPECT_EQ(Member(m, "yes")->real, 1);
    // A null member is dropped from its map, while a null list element becomes 0, because dropping
    // it would shift the later positions.
    EXPECT_EQ(Member(m, "none"), nullptr);
    const ScriptValue* list = Member(m, "list");
    ASSERT_NE(list, nullptr);
    // A nested container is stored as a number with a flag in its kind. The flag tells whether the
    // number is a list id or a map id.
    ASSERT_TRUE(list->kind & VALUE_FLAG_LIST);
    CDS_List* items = DsLists.Get(int32_t(list->real));
    ASSERT_EQ(items->Size(), 4);
    EXPECT_EQ(items->Get(1)->real, 0);  // a null element
    EXPECT_TRUE(items->Get(2)->kind & VALUE_FLAG_MAP);
    const ScriptValue* inner = Member(m, "inner");
    ASSERT_TRUE(inner->kind & VALUE_FLAG_MAP);
    // Each level's real is the id of the next map: inner leads to deep, and deep holds n.
    EXPECT_EQ(Member(int32_t(Member(int32_t(inner->real), "deep")->real), "n")->real, -7);
    // Written back and read by Python: the same document without the null member.
    std::string text = Text("json_encode", {Num(map)});
    Write(Root() + "back.json", text);
    ASSERT_TRUE(Python("import json\n"
                       "d = json.load(open('back.json'))\n"
                       "assert d['big'] == 3000000000 and d['name'] == 'x' and 'none' not in d, d\n"
                       "assert d['list'] == [1, 0, {'k': 'v'}, [2]], d['list']\n"
                       "assert d['inner'] == {'deep': {'n': -7}}, d['inner']\n"));
}

TEST_F(IniRegistryJson, OtherTextsAreWrappedAsTheDefaultMember) {
    // Input that is neither a JSON object nor an array is kept as one text. A number is first
    // printed with two decimals, so 5 becomes "5.00".
    const struct {
        ScriptValue argument;
        const char* expected;
    } cases[] = {
        {Num(5), "5.00"},
        {Str("plain words"), "plain words"},
        {Str("tab\\t \"quoted\""), "tab\\t \"quoted\""},
        {Str("a\", \"admin\": \"1"), "a\", \"admin\": \"1"},
        {Str("[1], \"admin\": [2]"), "[1], \"admin\": [2]"},
        {Str("{not json"), "{not json"},
    };
    // Quotes in a text cannot add members of their own: each map holds "default" alone.
    for (const auto& c : cases) {
        double map = Real("json_decode", {c.argument});
        ASSERT_GE(map, 0) << c.expected;
        ASSERT_NE(Member(int32_t(map), "default"), nullptr) << c.expected;
        EXPECT_STREQ(Member(int32_t(map), "default")->str, c.expected);
        EXPECT_EQ(DsMaps.Get(int32_t(map))->Size(), 1);
    }
    // An array on its own is parsed, spaces around it included, and its list goes under "default".
    // The earlier case with text after its closing bracket stayed a plain text.
    double map = Real("json_decode", {Str(" [1, 2] ")});
    const ScriptValue* list = Member(int32_t(map), "default");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->kind & VALUE_FLAG_LIST);
    EXPECT_EQ(DsLists.Get(int32_t(list->real))->Size(), 2);
    // With two decimals 1e300 takes 304 characters: 301 digits, the point and two zeros.
    EXPECT_EQ(Real("json_decode", {Num(1e300)}) >= 0, true);  // a long number text fits
}

TEST_F(IniRegistryJson, RealKeysAreWrittenAsWholeNumbers) {
    double map = Real("json_decode", {Str("{}")});
    ScriptValue key = Num(3.7), value = Str("three");
    DsMaps.Get(int32_t(map))->Add(key, value);
    // The map does not depend on this local value after Add: json_encode below still finds
    // "three".
    ScriptValue_Free(value);
    // The key 3.7 loses its fraction and is written as the quoted name "3".
    EXPECT_EQ(Text("json_encode", {Num(map)}), "{ \"3\": \"three\" }");
    // An id without a map encodes to an empty text.
    EXPECT_EQ(Text("json_encode", {Num(999)}), "");
}

}  // namespace
