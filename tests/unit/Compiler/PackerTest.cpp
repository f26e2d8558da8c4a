/*
 * Packs small projects into game file bytes and checks the result, mostly by loading it and
 * reading the image back. Project_Read turns a folder into a Project, Pack turns that into bytes,
 * and Load puts them into g_GameFile, where Chunk, At and Text find the records. The tests on
 * rejected projects stop before loading and compare the error text instead. Record offsets are
 * written out as numbers, so a change in the layout of the packed format has to be followed here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "CompilerFixture.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Load.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Object/Object_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Packer.h"
#include "Project.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

const std::string kSmall = std::string(ZORVEX_TEST_DATA) + "/Packer/small";

class PackerTest : public GameFileTest {
protected:
    // Packing compiles the project's code, which needs the built-in names and the globals in place
    // first.
    void SetUp() override {
        compiler_test::RegisterNames();
        Variable_InitGlobals();
    }
    // Uses EXPECT because the fatal ASSERT macros only work in functions that return void. After a
    // failure the bytes still go back to the caller, whose ASSERT on Load can then end the test.
    std::vector<uint8_t> PackSmall(bool sourceText) {
        Project project;
        std::string error;
        EXPECT_TRUE(Project_Read(kSmall, &project, &error)) << error;
        std::vector<uint8_t> bytes;
        PackOptions options;
        options.sourceText = sourceText;
        EXPECT_TRUE(Pack(project, options, &bytes, &error)) << error;
        return bytes;
    }
    // The payload of a chunk of the loaded image, or null.
    static const uint8_t* Chunk(const char* tag, uint32_t* size = nullptr) {
        const uint8_t* base = g_GameFile.image.Base();
        // Chunks start after the 8-byte header of the whole file. Each has a 4-byte tag, a 4-byte
        // payload size and the payload, so a chunk at 8 with 100 payload bytes is followed by one
        // at 116. The condition keeps the tag and size inside the image.
        for (uint32_t at = 8; at + 8 <= g_GameFile.image.Size(); at += 8 + ReadU32(base + at + 4)) {
            if (std::memcmp(base + at, tag, 4) == 0) {
                if (size) *size = ReadU32(base + at + 4);
                return base + at + 8;
            }
        }
        return nullptr;
    }
    // Offsets stored in the file count from the start of the image, not from the chunk they are
    // found in.
    static const uint8_t* At(uint32_t offset) { return g_GameFile.image.Base() + offset; }
    static std::string Text(uint32_t offset) { return reinterpret_cast<const char*>(At(offset)); }
};

TEST_F(PackerTest, SmallProjectPacksIntoAGameFileThatLoads) {
    ASSERT_TRUE(Load(PackSmall(false)));
    // Script, six events, the room's code and one instance's code.
    EXPECT_EQ(g_GameFile.codeCount, 9);

    const uint8_t* scripts = Chunk("SCPT");
    ASSERT_NE(scripts, nullptr);
    ASSERT_EQ(ReadU32(scripts), 1u);
    // A list chunk begins with its count, followed by one offset per record, so the first record's
    // offset is at +4 and the second's at +8.
    const uint8_t* script = At(ReadU32(scripts + 4));
    EXPECT_EQ(Text(ReadU32(script)), "scr_add");
    const char* name;
    uint8_t* code;
    uint32_t length;
    // In a compiled pack the script record holds an index into the code entries at +4, and the
    // entry's name shows that it leads to the right code.
    ASSERT_TRUE(Code_GetEntry(int32_t(ReadU32(script + 4)), &name, &code, &length));
    EXPECT_STREQ(name, "Script.scr_add");

    const uint8_t* objects = Chunk("OBJT");
    ASSERT_EQ(ReadU32(objects), 2u);
    const uint8_t* counter = At(ReadU32(objects + 8));
    EXPECT_EQ(Text(ReadU32(counter)), "obj_counter");
    EXPECT_EQ(ReadI32(counter + 4), -1);   // sprite
    EXPECT_EQ(ReadU32(counter + 12), 1u);  // solid
    EXPECT_EQ(ReadI32(counter + 16), -1);  // depth
    EXPECT_EQ(ReadI32(counter + 24), 0);   // parent obj_base
    const uint8_t* table = counter + 80;   // version 13: after the physics words, no points
    // The event table has one list for each of 12 event types. Type 9, for example, has its list
    // offset at table + 4 + 4 * 9 = table + 40.
    ASSERT_EQ(ReadU32(table), 12u);
    struct Expect {
        int type;
        int32_t subtype;
    };
    // Follows the chain from type to list, event, action and code entry. The lists checked here
    // hold exactly one event, and that event one action.
    for (Expect e : {Expect{0, 0}, Expect{2, 3}, Expect{3, 2}, Expect{4, 0}, Expect{9, 32}}) {
        const uint8_t* list = At(ReadU32(table + 4 + 4 * uint32_t(e.type)));
        ASSERT_EQ(ReadU32(list), 1u) << e.type;
        const uint8_t* event = At(ReadU32(list + 4));
        EXPECT_EQ(ReadI32(event), e.subtype) << e.type;
        ASSERT_EQ(ReadU32(event + 4), 1u);
        const uint8_t* action = At(ReadU32(event + 8));
        ASSERT_TRUE(Code_GetEntry(ReadI32(action + 32), &name, &code, &length));
        // rfind with start 0 can only match at the beginning, so this tests for a prefix.
        EXPECT_EQ(std::string(name).rfind("Object.obj_counter.", 0), 0u) << name;
    }

    const uint8_t* rooms = Chunk("ROOM");
    ASSERT_EQ(ReadU32(rooms), 1u);
    const uint8_t* room = At(ReadU32(rooms + 4));
    EXPECT_EQ(Text(ReadU32(room)), "room_start");
    EXPECT_EQ(Text(ReadU32(room + 4)), "Start");
    EXPECT_EQ(ReadI32(room + 16), 60);
    ASSERT_TRUE(Code_GetEntry(ReadI32(room + 32), &name, &code, &length));
    EXPECT_STREQ(name, "Room.room_start");
    const uint8_t* instances = At(ReadU32(room + 48));
    ASSERT_EQ(ReadU32(instances), 2u);
    const uint8_t* first = At(ReadU32(instances + 4));
    const uint8_t* second = At(ReadU32(instances + 8));
    EXPECT_EQ(ReadI32(first), 16);
    EXPECT_EQ(ReadI32(first + 8), 1);
    // Instance ids continue across the room's list, here from 100001.
    EXPECT_EQ(ReadU32(first + 12), 100001u);
    EXPECT_EQ(ReadU32(second + 12), 100002u);
    EXPECT_EQ(ReadI32(second + 16), -1);  // no creation code
}

// A store to a name declared with globalvar must carry instance -5, the value of the constant
// global, in the low half of its pop instruction.
TEST_F(PackerTest, GlobalvarNamesAreAddressedAsGlobalsInPackedCode) {
    ASSERT_TRUE(Load(PackSmall(false)));
    int32_t total = Variable_GetId("total");
    int found = 0;
    for (int32_t entry = 0; entry < g_GameFile.codeCount; ++entry) {
        const char* name;
        uint8_t* code;
        uint32_t length;
        ASSERT_TRUE(Code_GetEntry(entry, &name, &code, &length));
        VMInstruction in;
        // Steps by the decoded size, since instructions differ in length; decoding fails at the
        // end of the code and ends the loop.
        for (uint32_t pc = 0; VM_DecodeInstruction(code, length, pc, &in); pc += in.size) {
            // The operand word has flag bits above the variable id, so it is masked before the
            // comparison.
            if (VM_Opcode(in.word) == VMOp_Pop && int32_t(ReadU32(in.operand) & kVarRefIdMask) == total) {
                EXPECT_EQ(VM_LowHalf(in.word), -5);
                ++found;
            }
        }
    }
    // Without this count the test would also pass if no store to total were found at all.
    EXPECT_EQ(found, 1);
}

// In this mode the slots that otherwise hold code indices hold offsets of source texts: +4 in a
// script, +32 in a room and +16 in an instance. An instance without creation code has 0 there, not
// the -1 of a compiled pack.
TEST_F(PackerTest, SourceModeStoresTheTextsAndNoCode) {
    ASSERT_TRUE(Load(PackSmall(true)));
    EXPECT_FALSE(g_GameFile.hasCode);
    EXPECT_EQ(Chunk("CODE"), nullptr);
    const uint8_t* scripts = Chunk("SCPT");
    EXPECT_EQ(Text(ReadU32(At(ReadU32(scripts + 4)) + 4)), "// Adds the two arguments.\nreturn argument0 + argument1;\n");
    const uint8_t* room = At(ReadU32(Chunk("ROOM") + 4));
    EXPECT_EQ(Text(ReadU32(room + 32)), "global.level = 1");
    const uint8_t* second = At(ReadU32(At(ReadU32(room + 48)) + 8));
    EXPECT_EQ(ReadU32(second + 16), 0u);
}

// A project in a fresh folder from {file: text}.
std::string WriteProject(const std::map<std::string, std::string>& files) {
    static int counter = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zxpack-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left, so that a case never sees
    // files it did not list.
    std::filesystem::remove_all(folder);
    for (const auto& [name, text] : files) {
        std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the newlines as given, and the temporary stream closes the file at the
        // end of the statement.
        std::ofstream(path, std::ios::binary) << text;
    }
    return folder.string();
}

TEST_F(PackerTest, BadProjectsAreRejectedWithTheFileAndLine) {
    const std::string good = R"({"name": "G", "objects": ["o"], "rooms": ["r"]})";
    const std::string object = R"({"events": []})";
    const std::string room = R"({"instances": []})";
    struct Case {
        std::map<std::string, std::string> files;
        const char* error;
    };
    const Case cases[] = {
        {{}, "project.json: cannot be read"},
        {{{"project.json", "{\n  \"name\": \"G\",\n  \"rooms\": [\"r\"\n}"}}, "project.json:4: not valid JSON"},
        {{{"project.json", R"({"name": "G", "rooms": []})"}}, "project.json: rooms must name at least one room"},
        {{{"project.json", R"({"name": "9lives", "rooms": ["r"]})"}}, "project.json: name \"9lives\" must be a name"},
        {{{"project.json", R"({"name": "G", "width": "wide", "rooms": ["r"]})"}}, "project.json: width must be a whole number"},
        {{{"project.json", R"({"name": "G", "options": ["fast"], "rooms": ["r"]})"}},
         "project.json: options[0]: \"fast\" is not a switch name"},
        {{{"project.json", R"({"name": "G", "scripts": ["s"], "rooms": ["r"]})"}},
         "project.json: script s: scripts/s.zxs cannot be read"},
        {{{"project.json", good}, {"rooms/r.json", room}}, "objects/o.json: cannot be read"},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "jump"}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[0].type \"jump\" is not an event type"},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "alarm", "number": 12}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[0].number must be an alarm from 0 to 11"},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "keyboard", "key": "f99"}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[0].key \"f99\" is not a key name or code"},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "create"}, {"type": "create"}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[1] repeats an event listed before"},
        {{{"project.json", good}, {"objects/o.json", R"({"parent": "o"})"}, {"rooms/r.json", room}},
         "objects/o.json: parent \"o\" makes the parent chain a loop"},
        {{{"project.json", good}, {"objects/o.json", R"({"parent": "p"})"}, {"rooms/r.json", room}},
         "objects/o.json: parent \"p\" is not an object"},
        {{{"project.json", good}, {"objects/o.json", object}, {"rooms/r.json", R"({"instances": [{"object": "q"}]})"}},
         "rooms/r.json: instances[0].object \"q\" is not an object"},
        {{{"project.json", good}, {"objects/o.json", object}, {"rooms/r.json", R"({"speed": 0})"}},
         "rooms/r.json: speed must be above 0"},
        {{{"project.json", R"({"name": "G", "objects": ["o", "o"], "rooms": ["r"]})"}, {"objects/o.json", object}, {"rooms/r.json", room}},
         "project.json: object \"o\" is listed twice"},
        {{{"project.json", R"({"name": "G", "objects": ["r"], "rooms": ["r"]})"}, {"objects/r.json", object}, {"rooms/r.json", room}},
         "project.json: room \"r\" has the name of another resource"},
        {{{"project.json", R"({"name": "G", "scripts": ["s"], "rooms": ["r"]})"}, {"scripts/s.zxs", "a = 1;\nb = (2;\n"}, {"rooms/r.json", room}},
         "scripts/s.zxs:2:7: Symbol ) expected."},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "create", "code": "x = 1 / 0"}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[0].code: line 1, column 9: Division by 0."},
        {{{"project.json", good}, {"objects/o.json", R"({"events": [{"type": "step", "file": "step.zxs"}]})"}, {"rooms/r.json", room}},
         "objects/o.json: events[0].file: step.zxs cannot be read"},
    };
    for (const Case& c : cases) {
        std::string folder = WriteProject(c.files);
        Project project;
        std::string error;
        std::vector<uint8_t> bytes;
        // Pack runs only if the read succeeded, so the error string belongs to the stage that
        // failed. A case may fail in either one.
        bool ok = Project_Read(folder, &project, &error) && Pack(project, PackOptions{}, &bytes, &error);
        EXPECT_FALSE(ok) << c.error;
        // Only the start of the message has to match, so further detail may follow; the actual
        // text is printed on a mismatch.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
        std::filesystem::remove_all(folder);
    }
}

}  // namespace

namespace {

TEST_F(PackerTest, SpritesAndBackgroundsArePlacedOnTexturePages) {
    Project project;
    std::string error;
    ASSERT_TRUE(Project_Read(std::string(ZORVEX_TEST_DATA) + "/Packer/images", &project, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Pack(project, PackOptions{}, &bytes, &error)) << error;
    ASSERT_TRUE(Load(bytes));
    const CSprite* a = Sprite_Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "spr_auto");
    EXPECT_EQ(a->frameCount, 2);
    EXPECT_EQ(a->width, 6);
    EXPECT_EQ(a->originX, 3);
    // The automatic box covers the pixels with alpha above 0 of both frames.
    EXPECT_EQ(a->bboxLeft, 1);
    EXPECT_EQ(a->bboxTop, 1);
    EXPECT_EQ(a->bboxRight, 4);
    EXPECT_EQ(a->bboxBottom, 3);
    ASSERT_EQ(a->maskCount, 2);
    // A mask has one byte per pixel, row by row, so the index is row * width + column with a width
    // of 6. The pixel in row 1, column 4 is clear in frame 0 and set in frame 1, which is why the
    // box, taken over both frames, reaches column 4.
    EXPECT_EQ(a->masks[0].bytes[2 * 6 + 1], 1);
    EXPECT_EQ(a->masks[0].bytes[1 * 6 + 4], 0);
    EXPECT_EQ(a->masks[1].bytes[1 * 6 + 4], 1);
    // This sprite has a box mode of its own and no pixel masks, in contrast to the automatic one
    // above.
    const CSprite* m = Sprite_Get(1);
    EXPECT_EQ(m->bboxMode, 2);
    EXPECT_EQ(m->bboxTop, 1);
    EXPECT_EQ(m->bboxRight, 5);
    EXPECT_EQ(m->hasMasks, 0);
    EXPECT_EQ(m->smooth, 1);
    // Every image has its own place on the page.
    const TPE* f0 = a->GetTPE(0);
    const TPE* f1 = a->GetTPE(1);
    const CBackground* sky = Background_Get(0);
    // The checks after this read through these pointers, so a null one has to end the test here.
    ASSERT_TRUE(f0 && f1 && sky && sky->tpe);
    EXPECT_EQ(sky->GetWidth(), 20);
    EXPECT_EQ(sky->GetHeight(), 10);
    EXPECT_EQ(sky->transparent, 1);
    EXPECT_NE(f0->x, f1->x);
    // The distance is at least the frame width of 6.
    EXPECT_GE(std::abs(f1->x - sky->tpe->x), 6);
    EXPECT_EQ(f0->w, 6);
    EXPECT_EQ(f0->frameH, 5);
    const CObject* shape = Object_FindByIndex(0);
    ASSERT_NE(shape, nullptr);
    // The sprite and the mask are named separately in the project and resolved to separate
    // indices, here 1 and 0.
    EXPECT_EQ(shape->sprite_index, 1);
    EXPECT_EQ(shape->mask_index, 0);
}

TEST_F(PackerTest, AnObjectNamingAMissingSpriteFailsThePack) {
    Project project;
    std::string error;
    ASSERT_TRUE(Project_Read(std::string(ZORVEX_TEST_DATA) + "/Packer/images", &project, &error)) << error;
    // The project is changed after a successful read, so the error must come from Pack and not
    // from Project_Read.
    project.objects[0].spriteName = "spr_none";
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Pack(project, PackOptions{}, &bytes, &error));
    EXPECT_EQ(error, "objects/obj_shape.json: no sprite is named \"spr_none\"");
    // Taking the unknown name away again lets the second Pack get as far as the frame sizes, so
    // its error shows that check and not the earlier one.
    project.objects[0].spriteName.clear();
    project.sprites[0].frames[1] = "png/bg.png";
    EXPECT_FALSE(Pack(project, PackOptions{}, &bytes, &error));
    EXPECT_EQ(error, "sprites/spr_auto.json: frame png/bg.png differs in size from the first frame");
}

}  // namespace
