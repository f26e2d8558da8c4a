// The "SHDR" chunk: entries read into the shader table (an empty slot makes none), extended
// entries with their compiled blocks, shaders without HLSL, and damage found in an entry.
#include "Files/Graphics/Graphics_Shader.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// An entry written by hand: name, kind, eight texts (none), the attributes and, for an extended
// entry, the version words that follow.
void RawEntry(GameFileWriter& w, const char* name, uint32_t kind, std::vector<const char*> attributes,
              std::vector<uint32_t> tail) {
    w.NameRef(name);
    w.U32(kind);
    for (int i = 0; i < 8; ++i) w.U32(0);
    w.U32(uint32_t(attributes.size()));
    for (const char* a : attributes) w.NameRef(a);
    for (uint32_t word : tail) w.U32(word);
}

TEST_F(GameFileTest, ShaderEntriesFillTheTableInOrder) {
    std::vector<uint8_t> bytes = MakeGame({}, [](GameFileWriter& w) {
        int first = w.NewLabel(), second = w.NewLabel();
        w.BeginChunk("SHDR");
        w.ListOfLabels({first, -1, second});
        w.Bind(first);
        RawEntry(w, "sh_plain", 3, {"in_Position", "in_Colour"}, {});
        w.Bind(second);
        // Extended, version 2: four (offset, size) blocks, then offset, unread word, offset.
        RawEntry(w, "sh_extended", 0x80000005u, {}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0});
        w.EndChunk();
    });
    std::string console;
    ASSERT_TRUE(Load(bytes, &console)) << console;
    ASSERT_EQ(Shader_Count(), 2);
    CShader* plain = Shader_Get(0);
    CShader* extended = Shader_Get(1);
    EXPECT_STREQ(plain->name, "sh_plain");
    EXPECT_EQ(plain->kind, 3u);
    ASSERT_EQ(plain->attributeCount, 2);
    EXPECT_STREQ(plain->attributes[1], "in_Colour");
    EXPECT_STREQ(extended->name, "sh_extended");
    EXPECT_EQ(extended->kind, 5u);
    EXPECT_EQ(extended->index, 1);
    // Neither has HLSL texts: both are kept, unusable.
    EXPECT_STREQ(plain->errorText, "Invalid shader");
    EXPECT_NE(console.find("Invalid shader (is it marked as incompatible type for this target?) \"sh_extended\":\n"),
              std::string::npos);
    EXPECT_EQ(Shader_Get(2), nullptr);
    EXPECT_EQ(Shader_Get(-1), nullptr);
}

TEST_F(GameFileTest, DamagedShaderEntriesStopTheLoad) {
    struct Case {
        const char* what;
        std::vector<uint32_t> entry;  // words after the name
    };
    const uint32_t huge = 0x7FFFFFF0u;
    const Case cases[] = {
        {"a shader's source text lies outside the file", {1, 0, 0, 0, 0, huge, 0, 0, 0, 0}},
        {"a shader's attribute count is larger than the file", {1, 0, 0, 0, 0, 0, 0, 0, 0, huge}},
        {"a shader's compiled block lies outside the file",
         {0x80000001u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 8, huge, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = MakeGame({}, [&](GameFileWriter& w) {
            int entry = w.NewLabel();
            w.BeginChunk("SHDR");
            w.ListOfLabels({entry});
            w.Bind(entry);
            w.NameRef("sh");
            for (uint32_t word : c.entry) w.U32(word);
            w.EndChunk();
        });
        std::string console;
        EXPECT_FALSE(Load(bytes, &console)) << c.what;
        EXPECT_NE(console.find(c.what), std::string::npos) << console;
        FreeGameData();
    }
    // A count that the file could hold, from an entry that leaves too little room for it.
    auto withAttributes = [](uint32_t count) {
        return MakeGame({}, [count](GameFileWriter& w) {
            w.BeginChunk("SHDR");
            int entry = w.NewLabel();
            w.ListOfLabels({entry});
            w.Bind(entry);
            RawEntry(w, "sh", 1, {}, {});
            w.PatchU32(w.Position() - 4, count);
            w.EndChunk();
        });
    };
    std::vector<uint8_t> sized = withAttributes(uint32_t(withAttributes(0).size() / 4));
    std::string attributes;
    EXPECT_FALSE(Load(sized, &attributes));
    EXPECT_NE(attributes.find("a shader's attributes run past the file"), std::string::npos) << attributes;
    FreeGameData();
    // An entry offset past the end of the file.
    std::vector<uint8_t> bytes = MakeGame({}, [](GameFileWriter& w) {
        w.BeginChunk("SHDR");
        w.U32(1);
        w.U32(0x7FFFFFF0u);
        w.EndChunk();
    });
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find("a shader entry runs past the file"), std::string::npos) << console;
}

}  // namespace
