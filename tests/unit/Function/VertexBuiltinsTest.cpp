// The vertex_format_* and vertex_* built-ins: formats and their layout, the builder's element
// order and growth, every refusal with its message, and release mode's unchecked writers.
#include <cstring>

#include "Files/Buffer/VertexBuffer.h"
#include "Files/Function/Function_Shader.h"
#include "Files/Function/Function_Vertex.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Registers the format and vertex functions together, as a buffer cannot be begun without a
// format. Formats, buffers, the writer mode and the error flags are shared state, and TearDown
// sets them back whatever a test did to them.
class VertexBuiltins : public BuiltinTest {
protected:
    VertexBuiltins() : BuiltinTest({InitVertexFormatFunctions, InitVertexFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Code_ShowErrors = false;
    }
    void TearDown() override {
        // Passing true selects the writers that check and report; false selects the unchecked
        // ones. Only the last test uses false, and this restores the checked writers even if it
        // stops early.
        Vertex_SetReleaseMode(true);
        VertexBuffer_FreeAll();
        // The layout test expects its first handle to be 0x1000000, which holds only if no formats
        // are left over.
        VertexFormat_FreeAll();
        Code_ShowErrors = true;
        // A fatal report sets these flags, and they would otherwise carry over into the next test.
        Code_ErrorsOff = Code_RunStopped = false;
        BuiltinTest::TearDown();
    }
    // What a call reports; a fatal report does not keep the next one quiet.
    std::string Errors(const char* name, const std::vector<ScriptValue>& args) {
        std::string console = Console([&] { Call(name, args); });
        // The flags are cleared after the capture, so a table of refusals can run in a row and
        // each row still prints its own message.
        Code_ErrorsOff = Code_RunStopped = false;
        return console;
    }
    // A format of the given adds, ended: its handle.
    double Format(std::initializer_list<const char*> adds) {
        // No other format may be under construction at this point, since a second begin is
        // refused. The adds are called without arguments, so vertex_format_add_custom cannot be
        // used through this helper.
        RealOf("vertex_format_begin", {});
        for (const char* add : adds) RealOf(add, {});
        return RealOf("vertex_format_end", {});
    }
    // position, colour, texture coordinate: 20 bytes.
    double PositionColourUV() {
        return Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_textcoord"});
    }
    // Copies the bytes out, which works at offsets that are not aligned for a float. The caller
    // must keep offset + 4 within the block.
    static float FloatAt(const VertexBuffer* buffer, size_t offset) {
        float f;
        std::memcpy(&f, buffer->data + offset, 4);
        return f;
    }
    // The word is read in the machine's own byte order, and the expected values below are written
    // for a little-endian one.
    static uint32_t WordAt(const VertexBuffer* buffer, size_t offset) {
        uint32_t w;
        std::memcpy(&w, buffer->data + offset, 4);
        return w;
    }
};

TEST_F(VertexBuiltins, FormatsLayTheirElementsOutInOrder) {
    double first = PositionColourUV();
    // Format handles count up from 0x1000000, so small numbers can never be mistaken for one.
    EXPECT_EQ(first, 0x1000000);
    const SVertexFormat* format = VertexFormat_Get(int32_t(first));
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->elementCount, 3);
    // The position takes two floats, 8 bytes, then the colour 4 bytes and the texture coordinate
    // another 8, which puts the elements at 0, 8 and 12 and ends the vertex at 20.
    EXPECT_EQ(format->elements[0].offset, 0u);
    EXPECT_EQ(format->elements[1].offset, 8u);
    EXPECT_EQ(format->elements[2].offset, 12u);
    EXPECT_EQ(format->stride, 20u);
    // One bit per element: three elements set bits 0 to 2, which is 7. A vertex is complete once
    // its written elements reach this mask.
    EXPECT_EQ(format->fullMask, 7u);
    // A second colour of four floats: 4 bytes on from the first colour's 4.
    RealOf("vertex_format_begin", {});
    RealOf("vertex_format_add_colour", {});
    RealOf("vertex_format_add_custom", {4, 2});
    double second = RealOf("vertex_format_end", {});
    EXPECT_EQ(second, 0x1000001);
    const SVertexFormat* two = VertexFormat_Get(int32_t(second));
    EXPECT_EQ(two->elements[1].offset, 4u);
    // The plain colour takes 4 bytes and the custom one four floats, so 4 + 16 = 20.
    EXPECT_EQ(two->stride, 20u);
    // An empty format ends with stride 0.
    EXPECT_EQ(VertexFormat_Get(int32_t(Format({})))->stride, 0u);
    // The last handle tried is one past the newest format; the others lie below the first handle.
    for (int32_t handle : {0, 5, -1, 0x1000000 + VertexFormat_Count()}) EXPECT_EQ(VertexFormat_Get(handle), nullptr) << handle;
}

TEST_F(VertexBuiltins, FormatMisuseIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
    };
    // These run before any begin. The argument count is checked ahead of the state:
    // vertex_format_add_custom with one argument complains of the count, not of the missing
    // format.
    const Case idle[] = {
        {"vertex_format_add_position", {}, "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_end", {}, "vertex_format_end(): Can't end format, you haven't started one yet."},
        {"vertex_format_begin", {Num(1)}, "vertex_format_begin(): Illegal argument count"},
        {"vertex_format_add_custom", {Num(1)}, "vertex_format_add_custom(): Illegal argument count"},
        {"vertex_format_add_custom", {Str("1"), Num(1)}, "vertex_format_add_custom(): incorrect formats."},
    };
    for (const Case& c : idle) EXPECT_NE(Errors(c.name, c.args).find(c.message), std::string::npos) << c.message;
    RealOf("vertex_format_begin", {});
    // The same kinds of mistake while a format is open. A text as the type is now reported as
    // illegal types, where the idle call said incorrect formats.
    const Case building[] = {
        {"vertex_format_begin", {}, "vertex_format_begin(): Can't start a new format, still creating another one."},
        {"vertex_format_add_custom", {Num(7), Num(1)}, "vertex_format_add_custom(): illegal types"},
        {"vertex_format_add_custom", {Num(1), Num(15)}, "vertex_format_add_custom(): illegal usage"},
        {"vertex_format_add_custom", {Str("x"), Num(1)}, "vertex_format_add_custom(): illegal types"},
    };
    for (const Case& c : building) EXPECT_NE(Errors(c.name, c.args).find(c.message), std::string::npos) << c.message;
    // 32 elements fill a format, so the colour that follows is the 33rd and is refused.
    for (int i = 0; i < 32; ++i) RealOf("vertex_format_add_normal", {});
    EXPECT_NE(Errors("vertex_format_add_colour", {}).find("vertex_format_add_colour(): Too many elements"),
              std::string::npos);
    const SVertexFormat* format = VertexFormat_Get(int32_t(RealOf("vertex_format_end", {})));
    ASSERT_NE(format, nullptr);
    // Exactly 32 shows that neither the refused adds nor the refused second begin touched the open
    // format.
    EXPECT_EQ(format->elementCount, 32);
    // A normal is three floats, 12 bytes, so the stride is 384.
    EXPECT_EQ(format->stride, 32u * 12u);
}

TEST_F(VertexBuiltins, ElementsOfAVertexComeInAnyOrderAndTheBlockGrows) {
    double format = PositionColourUV();
    double b = RealOf("vertex_create_buffer_ext", {10});
    // The pointer stays usable while the block grows. The bytes themselves may move, so they are
    // always reached through buffer->data and not through a saved address.
    const VertexBuffer* buffer = VertexBuffer_Get(int32_t(b));
    ASSERT_NE(buffer, nullptr);
    // The 10 bytes asked for are raised to a minimum of 256.
    EXPECT_EQ(buffer->capacity, 256u);
    RealOf("vertex_begin", {b, format});
    // Written first, yet it lands at offset 12, because the format decides the place and not the
    // order of the calls.
    RealOf("vertex_texcoord", {b, 0.25, 0.75});
    RealOf("vertex_position", {b, 3, 4});
    // Only complete vertices are counted, and the colour is still missing.
    EXPECT_EQ(buffer->vertexCount, 0);
    RealOf("vertex_colour", {b, 0x0000FF, 0.5});  // red, alpha 127
    EXPECT_EQ(buffer->vertexCount, 1);
    EXPECT_EQ(FloatAt(buffer, 0), 3.0f);
    EXPECT_EQ(FloatAt(buffer, 4), 4.0f);
    // The colour given has red in its low byte, but it is stored with alpha on top and red next:
    // 0x7F, 0xFF, 0, 0. Alpha 0.5 of 255 is 127.5, cut down to 127.
    EXPECT_EQ(WordAt(buffer, 8), 0x7FFF0000u);
    EXPECT_EQ(FloatAt(buffer, 12), 0.25f);
    EXPECT_EQ(FloatAt(buffer, 16), 0.75f);
    // 12 more vertices fill 260 bytes: the 13th starts past 256 and grows the block.
    for (int i = 0; i < 12; ++i) {
        RealOf("vertex_position", {b, 0, 0});
        // The largest 32-bit value does not fit a signed integer, but a double holds it exactly,
        // so every bit must arrive.
        RealOf("vertex_argb", {b, 4294967295.0});
        RealOf("vertex_texcoord", {b, 0, 0});
    }
    EXPECT_EQ(buffer->vertexCount, 13);
    // Twelve vertices end at byte 240, and a thirteenth needs 260. The block grows by half its
    // size plus one vertex: 256 + 128 + 20 = 404.
    EXPECT_EQ(buffer->capacity, 256u + 128u + 20u);
    // Byte 28 is the colour of the second vertex: 20 for the first vertex and 8 for the position.
    EXPECT_EQ(WordAt(buffer, 28), 0xFFFFFFFFu);
    RealOf("vertex_end", {b});
    EXPECT_EQ(buffer->writeOffset, 13u * 20u);
}

TEST_F(VertexBuiltins, RefusalsAreFatalAndNamed) {
    double format = PositionColourUV();
    double position3d = Format({"vertex_format_add_position_3d"});
    double b = RealOf("vertex_create_buffer", {});
    double frozen = RealOf("vertex_create_buffer", {});
    // The flag is set by hand, because vertex_freeze refuses a buffer that has not been through
    // begin and end.
    VertexBuffer_Get(int32_t(frozen))->frozen = true;
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
    };
    // The order of checks shows in the rows: vertex_submit on the missing buffer 99 complains of
    // the text argument first, and of the buffer only when the types are right. A bad format
    // handed to vertex_begin is reported under vertex_create_buffer's name.
    const Case before[] = {
        {"vertex_position", {Num(b), Num(1), Num(2)}, "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
        {"vertex_position", {Num(b), Num(1)}, "VERTEX BUILDER: Illegal argument count"},
        {"vertex_position", {Num(b), Str("1"), Num(2)}, "VERTEX BUILDER: Illegal argument type"},
        {"vertex_position", {Num(frozen), Num(1), Num(2)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
        {"vertex_begin", {Num(b), Num(0)}, "vertex_create_buffer: Illegal vertex format specified"},
        {"vertex_begin", {Num(frozen), Num(format)}, "vertex_begin: Illegal vertex buffer specified."},
        {"vertex_submit", {Num(b), Num(4), Num(-1)}, "vertex_submit: Must finish with vertex_end() before submitting."},
        {"vertex_submit", {Num(99), Num(4), Str("t")}, "vertex_submit: Illegal argument type"},
        {"vertex_submit", {Num(99), Num(4), Num(-1)}, "vertex_submit: Illegal vertex buffer specified."},
        {"vertex_freeze", {Num(b)}, "vertex_freeze: must end the vertex builder first"},
        {"vertex_freeze", {Num(frozen)}, "vertex_freeze: Illegal vertex buffer specified."},
        {"vertex_delete_buffer", {Num(77)}, "vertex_delete_buffer: Invalid vertex buffer specified"},
    };
    for (const Case& c : before) EXPECT_NE(Errors(c.name, c.args).find(c.message), std::string::npos) << c.message;
    // None of the refusals above may have opened or spoiled the buffer, or this begin would fail
    // and the writes below with it.
    RealOf("vertex_begin", {b, format});
    // The format holds position, colour and texture coordinate, so a normal has nowhere to go.
    const Case building[] = {
        {"vertex_normal", {Num(b), Num(0), Num(0), Num(1)}, "VERTEX BUILDER: Vertex format does not contain selected type.\n\n"},
        {"vertex_freeze", {Num(b)}, "vertex_freeze: must end the vertex builder first"},
    };
    for (const Case& c : building) EXPECT_NE(Errors(c.name, c.args).find(c.message), std::string::npos) << c.message;
    RealOf("vertex_position", {b, 1, 2});
    // An element can be written once per vertex. The refused 5 and 6 must not replace the 1 and 2
    // already there.
    EXPECT_NE(Errors("vertex_position", {Num(b), Num(5), Num(6)})
                  .find("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"),
              std::string::npos);
    // The refused end leaves the buffer open, with the position still counted as written.
    EXPECT_NE(Errors("vertex_end", {Num(b)}).find("vertex_end: Must finish writing vertex before end."), std::string::npos);
    // The half vertex can still be finished and the buffer ended.
    RealOf("vertex_colour", {b, 0, 1});
    RealOf("vertex_texcoord", {b, 0, 0});
    RealOf("vertex_end", {b});
    EXPECT_EQ(VertexBuffer_Get(int32_t(b))->vertexCount, 1);
    // The x is 1 from the first write and not 5 from the refused one.
    EXPECT_EQ(FloatAt(VertexBuffer_Get(int32_t(b)), 0), 1.0f);
    // The buffer is ended by now, so the call gets past the earlier refusal about vertex_end and
    // reaches the check of the primitive.
    EXPECT_NE(Errors("vertex_submit", {Num(b), Num(6), Num(-1)}).find("vertex_submit: Primitive type error."),
              std::string::npos);
    // vertex_float3 fills a 3D position.
    RealOf("vertex_begin", {b, position3d});
    RealOf("vertex_float3", {b, 7, 8, 9});
    EXPECT_EQ(VertexBuffer_Get(int32_t(b))->vertexCount, 1);
    // The z value follows x and y, 4 bytes each, at offset 8.
    EXPECT_EQ(FloatAt(VertexBuffer_Get(int32_t(b)), 8), 9.0f);
}

TEST_F(VertexBuiltins, ReleaseModeWritesInOrderAndStaysInsideTheBlock) {
    RealOf("vertex_format_begin", {});
    RealOf("vertex_format_add_position", {});
    // The custom element takes four bytes, so a vertex is 8 + 4 = 12 bytes long.
    RealOf("vertex_format_add_custom", {6, 5});
    double mixed = RealOf("vertex_format_end", {});
    // A tiny size is asked for, so the writes below depend on the block growing in time.
    double b = RealOf("vertex_create_buffer_ext", {1});
    const VertexBuffer* buffer = VertexBuffer_Get(int32_t(b));
    // From here on the writers print nothing and do not check the order of elements.
    Vertex_SetReleaseMode(false);
    // Before any begin, with a bad handle and with missing arguments, nothing happens.
    Call("vertex_position", {Num(b), Num(1), Num(2)});
    Call("vertex_position", {Num(555), Num(1), Num(2)});
    Call("vertex_ubyte4", {});
    EXPECT_EQ(buffer->writeOffset, 0u);
    RealOf("vertex_begin", {b, mixed});
    // 30 vertices of 12 bytes need 360, more than the smallest block of 256, so growth has to work
    // in this mode as well.
    for (int i = 0; i < 30; ++i) {
        RealOf("vertex_position", {b, double(i), 1});
        // Values are cut to their low byte: 259 becomes 3 and -1 becomes 0xFF. The bytes 1, 2, 3,
        // 0xFF read back as the word 0xFF030201.
        RealOf("vertex_ubyte4", {b, 1, 2, 259, -1});
    }
    EXPECT_EQ(buffer->vertexCount, 30);
    EXPECT_EQ(buffer->writeOffset, 30u * 12u);
    EXPECT_GE(buffer->capacity, buffer->writeOffset);
    EXPECT_EQ(WordAt(buffer, 8), 0xFF030201u);
    // The second vertex starts at byte 12 and has x = 1.
    EXPECT_EQ(FloatAt(buffer, 12), 1.0f);
    // Out of order the bytes land in writing order, still inside the block.
    RealOf("vertex_ubyte4", {b, 9, 9, 9, 9});
    EXPECT_EQ(WordAt(buffer, 360), 0x09090909u);
    // With the checked writers back, the handle 555 that was passed over in silence above is
    // reported again.
    Vertex_SetReleaseMode(true);
    EXPECT_NE(Errors("vertex_position", {Num(555), Num(1), Num(2)}).find("VERTEX BUILDER: Illegal vertex buffer specified."),
              std::string::npos);
}

}  // namespace
