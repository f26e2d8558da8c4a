// JSON conversion of maps and the secure map files, read back by Python's base64 and json.
#include <cmath>
#include <cstdio>
#include <string>

#include "Files/Support/DS_Json.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/SecureMap.h"
#include "Files/Support/Support_Base64.h"
#include "Platform/MemoryManager.h"
#include "unit/IO/SaveAreaFixture.h"
#include "unit/Support/DsFixture.h"

namespace {

// Takes over the returned text and frees it after copying. A null shows as "<null>", which no
// expected JSON or header equals.
std::string Taken(char* text) {
    std::string result = text ? text : "<null>";
    MemoryManager::Free(text);
    return result;
}

// What a command prints.
std::string Output(const std::string& command) {
    // Only standard output is captured, so a command that fails gives short or empty text and the
    // caller's comparison fails.
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

// Python's reading of a secure file: the header's length, then the body decoded as JSON.
std::string PythonReads(const std::string& path) {
    // The first 80 characters are the header and the rest is base64. Sorting the keys makes the
    // result independent of the map's own order, and print adds the newline that the expected
    // texts end with.
    return Output("python3 -c \"import base64, json, sys; d = open(sys.argv[1]).read(); "
                  "print(len(d[:80]), json.dumps(json.loads(base64.b64decode(d[80:])), sort_keys=True))\" " + path);
}

// Python's reading of a JSON text, its keys sorted.
std::string PythonJson(const std::string& path) {
    return Output("python3 -c \"import json, sys; print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True))\" " +
                  path);
}

// Adds the CRC set-up and the clearing of the global containers to the save area. Its helpers turn
// map values, base64 bodies and headers into plain strings that can be compared directly.
class SecureMapTest : public SaveAreaFixture {
protected:
    void SetUp() override {
        SaveAreaFixture::SetUp();
        CRC32_Init();
    }
    void TearDown() override {
        // The tests leave their maps and lists in the global tables, so clearing them falls to
        // this call, made before the base fixture is torn down.
        DS_FreeAll();
        SaveAreaFixture::TearDown();
    }
    // A map read from JSON text by the runner.
    static CDS_Map& FromJson(const char* text) {
        // The -1 asks for a new map; a handle here would add the entries to that map instead.
        int32_t handle = Json_ReadMap(text, -1);
        EXPECT_GE(handle, 0) << text;
        return *DsMaps.Get(handle);
    }
    // The key made for the lookup is freed at once, as the entry found belongs to the map. A
    // missing key gives "<absent>", which keeps it distinct from an empty value.
    static std::string Value(const CDS_Map& map, const char* key) {
        ScriptValue name = Str(key);
        MapEntry* entry = map.Find(name);
        ScriptValue_Free(name);
        return entry ? Show(entry->value) : "<absent>";
    }
    static std::string Body(const std::string& json) {
        // The buffer gets the size computed beforehand, then is cut to the length actually
        // written, so callers can trim characters off the true end of the body.
        std::string text(size_t(Base64_EncodedSize(int64_t(json.size()))), '\0');
        text.resize(size_t(Base64_Encode(json.data(), int64_t(json.size()), text.data())));
        return text;
    }
    static std::string Header(const char* machine) { return Taken(SecureMap_HeaderFor(machine)); }
};

TEST_F(SecureMapTest, JsonBecomesMapsAndListsAndBack) {
    CDS_Map& map = FromJson(R"({"big": 3000000000, "pi": 3.5, "yes": true, "gone": null, "name": "zx",
                                "inner": {"k": [1, null, "two", {"deep": false}]}})");
    ScriptValue big = Str("big");
    EXPECT_EQ(map.Find(big)->value.real, 3000000000.0);  // 64-bit integers stay whole
    ScriptValue_Free(big);
    EXPECT_EQ(Value(map, "yes"), "1");
    // A null member is left out of the map, while a null in a list keeps its place as 0; that is
    // why the list below still has four elements.
    EXPECT_EQ(Value(map, "gone"), "<absent>");
    ScriptValue innerKey = Str("inner");
    const ScriptValue& inner = map.Find(innerKey)->value;
    ScriptValue_Free(innerKey);
    // A nested container is stored as a real holding its handle, with a flag in the kind that
    // tells whether to look in DsMaps or DsLists.
    ASSERT_EQ(inner.kind, VALUE_REAL | VALUE_FLAG_MAP);
    const CDS_Map* nested = DsMaps.Get(int32_t(inner.real));
    ScriptValue k = Str("k");
    const ScriptValue& listValue = nested->Find(k)->value;
    ScriptValue_Free(k);
    ASSERT_EQ(listValue.kind, VALUE_REAL | VALUE_FLAG_LIST);
    const CDS_List* list = DsLists.Get(int32_t(listValue.real));
    ASSERT_EQ(list->Size(), 4);
    EXPECT_EQ(Show(*list->Get(1)), "0");  // a null element
    EXPECT_EQ(list->Get(3)->kind, VALUE_REAL | VALUE_FLAG_MAP);

    // Written back (keys sorted by Python to compare): nested containers, reals as numbers.
    int32_t handle = Json_ReadMap(R"({"a": {"b": [1.5, "x"]}, "n": -2})", -1);
    std::string json = Taken(Json_WriteMap(handle));
    std::string path = Save() + "written.json";
    Write(path, json);
    // Numbers come back from the writer as reals, so the -2 that was read is -2.0 to Python.
    EXPECT_EQ(PythonJson(path), "{\"a\": {\"b\": [1.5, \"x\"]}, \"n\": -2.0}\n");

    EXPECT_EQ(Json_ReadMap("[1, 2]", -1), -1);  // not an object
    EXPECT_EQ(Json_ReadMap("{oops", -1), -1);
    EXPECT_EQ(Json_WriteMap(999), nullptr);
    // The result is -1 even though the entry is added, so for an existing map the return value
    // does not tell success from failure.
    EXPECT_EQ(Json_ReadMap(R"({"added": 1})", handle), -1);  // into an existing map
    EXPECT_EQ(Value(*DsMaps.Get(handle), "added"), "1");
}

TEST_F(SecureMapTest, WritingNeverLoopsAndWritesOnlyJson) {
    auto* map = new CDS_Map();
    // The map goes into the table first because its handle is needed as the value that refers back
    // to it.
    int32_t handle = DsMaps.Add(map);
    ScriptValue self = Num(handle), nan = Num(std::nan("")), inf = Num(INFINITY), three = Num(3), name = Str("self"),
                n = Str("nan"), i = Str("inf");
    // Without the flag the value would be an ordinary number and the loop would not be tested.
    self.kind |= VALUE_FLAG_MAP;
    map->Add(name, self);  // the map holds itself
    map->Add(n, nan);
    map->Add(i, inf);
    map->Add(three, three);  // a real key is written as its whole number
    std::string json = Taken(Json_WriteMap(handle));
    std::string path = Save() + "loop.json";
    Write(path, json);
    // The loop, the NaN and the infinity all become null. Python's reader would also accept a bare
    // NaN or Infinity, so the exact text is compared instead of relying on a parse error.
    EXPECT_EQ(PythonJson(path), "{\"3\": 3.0, \"inf\": null, \"nan\": null, \"self\": null}\n");
    for (ScriptValue* v : {&nan, &inf, &three, &name, &n, &i}) ScriptValue_Free(*v);
}

TEST_F(SecureMapTest, FilesLoadOnlyOnTheMachineThatWroteThem) {
    std::string header = Taken(SecureMap_Header());
    ASSERT_EQ(header.size(), 80u);
    EXPECT_EQ(header.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Two calls agree, so the header can be recomputed at load time and compared with the one in
    // the file.
    EXPECT_EQ(header, Taken(SecureMap_Header()));
    EXPECT_NE(header, Header("another machine"));
    // The machine's part is the system's machine identity.
    std::string machine = Read("/etc/machine-id");
    if (machine.empty()) machine = Read("/var/lib/dbus/machine-id");
    // Trims the newline at the end of the file. For empty or blank text find_last_not_of gives
    // npos, and adding 1 wraps it to 0, so the identity becomes empty and "NOT SUPPORTED" is used
    // below.
    machine = machine.substr(0, machine.find_last_not_of(" \t\r\n") + 1);
    EXPECT_EQ(header, Header(machine.empty() ? "NOT SUPPORTED" : machine.c_str()));

    int32_t handle = Json_ReadMap(R"({"coins": 120, "name": "zx", "bag": [1, 2]})", -1);
    SecureMap_Save(handle, "progress.sav");
    EXPECT_EQ(PythonReads(Save() + "progress.sav"), "80 {\"bag\": [1.0, 2.0], \"coins\": 120.0, \"name\": \"zx\"}\n");
    std::string file = Read(Save() + "progress.sav");
    EXPECT_EQ(file.substr(0, 80), header);

    ::testing::internal::CaptureStdout();
    int32_t loaded = SecureMap_Load("progress.sav");
    std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Value(*DsMaps.Get(loaded), "coins"), "120");
    EXPECT_EQ(console.find("coins"), std::string::npos);  // the data never reaches the console
    EXPECT_NE(console.find("BILLING(R): Read stored json data"), std::string::npos);

    // The body is the valid one saved above and only the header differs, so a refusal can come
    // only from the machine check.
    Write(Save() + "copied.sav", Header("another machine") + file.substr(80));
    Write(Save() + "short.sav", header.substr(0, 79));
    // A body cut short: losing trailing blanks keeps the JSON whole, losing more breaks it.
    std::string body = Body("{\"a\": 1}        ");
    // The JSON is 8 characters and 8 blanks, 16 bytes or 24 in base64. Dropping 8 leaves 16, which
    // decode to 12 bytes: the whole object and 4 blanks. The first 8 alone decode to 6 bytes, an
    // object that is never closed.
    Write(Save() + "cut.sav", header + body.substr(0, body.size() - 8));
    Write(Save() + "broken.sav", header + body.substr(0, 8));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(SecureMap_Load("copied.sav"), -1);
    EXPECT_EQ(SecureMap_Load("short.sav"), -1);
    EXPECT_EQ(SecureMap_Load("missing.sav"), -1);
    EXPECT_EQ(SecureMap_Load("broken.sav"), -1);
    int32_t cut = SecureMap_Load("cut.sav");
    ::testing::internal::GetCapturedStdout();
    ASSERT_GE(cut, 0);
    EXPECT_EQ(Value(*DsMaps.Get(cut), "a"), "1");

    SecureMap_Save(999, "none.sav");  // no map: no file
    EXPECT_FALSE(LoadSave_SaveFileExists("none.sav"));
}

}  // namespace
