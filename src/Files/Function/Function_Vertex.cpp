// The vertex_* built-ins. The checked forms refuse every misuse with a fatal report and do
// nothing else; the unchecked forms of release mode skip the checks but still never reach
// outside the buffer table or a buffer's block.
#include "Files/Function/Function_Vertex.h"

#include <cstring>

#include "Files/Buffer/VertexBuffer.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"

namespace {

using Args = ScriptValue*;

// Returns void so that callers can report and leave in one return statement. The true marks the
// report as fatal.
void Fatal(const char* message) { Code_ReportError(message, true); }

// Looks at exactly argc values, so callers check the count first. With none it is true.
bool AllReal(int32_t argc, const Args args) {
    for (int32_t i = 0; i < argc; ++i)
        if (args[i].Kind() != VALUE_REAL) return false;
    return true;
}

// The argument as a real; 0 for anything else or past the arguments given.
double Number(int32_t argc, const Args args, int32_t i) {
    return i < argc && args[i].Kind() == VALUE_REAL ? args[i].real : 0.0;
}

int32_t Handle(int32_t argc, const Args args, int32_t i) { return Real_TruncateToInt32(Number(argc, args, i)); }

// Truncated toward zero to 64 bits; NaN and values beyond the range give the lowest value.
int64_t Truncate64(double value) {
    // Written as a negated test because NaN fails every comparison and so ends up here too.
    // Converting a value outside the range would be undefined behaviour.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
    return int64_t(value);
}

// A buffer that exists and is not frozen.
VertexBuffer* OpenBuffer(int32_t handle) {
    VertexBuffer* buffer = VertexBuffer_Get(handle);
    // A missing and a frozen buffer look the same to callers. Submitting uses VertexBuffer_Get
    // instead, since a frozen buffer can still be drawn.
    return buffer && !buffer->frozen ? buffer : nullptr;
}

// ---- Element writers ----

struct SWriter {
    const char* name;
    // Counts the buffer argument too, so a writer of two numbers has 3.
    int32_t argc;
    uint32_t type, usage;  // usage 0: any
};

// A row's position is its kind: the constants below and the number list in Writers both refer to
// it. Insert or reorder rows only together with those.
constexpr SWriter kWriters[] = {
    {"vertex_position", 3, 2, 1}, {"vertex_position_3d", 4, 3, 1}, {"vertex_colour", 3, 5, 2},
    {"vertex_argb", 2, 5, 2},     {"vertex_texcoord", 3, 2, 4},    {"vertex_normal", 4, 3, 3},
    {"vertex_float1", 2, 1, 0},   {"vertex_float2", 3, 2, 0},      {"vertex_float3", 4, 3, 0},
    {"vertex_float4", 5, 4, 0},   {"vertex_ubyte4", 5, 6, 0},
};
// Positions in kWriters of the rows that do not store their arguments as floats.
constexpr int kColour = 2, kArgb = 3, kUbyte4 = 10;

// Packs the arguments after the buffer into the bytes of one element. The checked and unchecked
// writers share it, so both store the same bytes for the same arguments.
SVertexElementValue Encode(int kind, int32_t argc, const Args args) {
    const SWriter& w = kWriters[kind];
    // The size follows from the type, and the bytes start out as zero.
    SVertexElementValue value{w.type, w.usage, VertexFormat_ElementSize(w.type), {}};
    uint32_t word = 0;
    if (kind == kColour) {
        word = ColourToARGB(Real_TruncateToInt32(Number(argc, args, 1)), float(Number(argc, args, 2)));
    } else if (kind == kArgb) {
        // Goes through 64 bits because a full colour exceeds a signed 32-bit integer: 4294967295
        // must become 0xFFFFFFFF. Higher bits are dropped.
        word = uint32_t(uint64_t(Truncate64(Number(argc, args, 1))));
    } else if (kind == kUbyte4) {
        // Each byte keeps the low eight bits of its number, so 300 stores 44 and -1 stores 255.
        for (int i = 0; i < 4; ++i) value.bytes[i] = uint8_t(uint64_t(Truncate64(Number(argc, args, 1 + i))));
        return value;
    } else {
        // One float for every four bytes of the element: a size of 12 reads arguments 1 to 3.
        for (uint32_t i = 0; i < value.size / 4; ++i) {
            float f = float(Number(argc, args, int32_t(1 + i)));
            // Copied with memcpy because value.bytes is a byte array and need not be aligned for a
            // float.
            std::memcpy(value.bytes + 4 * i, &f, 4);
        }
        return value;
    }
    std::memcpy(value.bytes, &word, 4);
    return value;
}

// One instance exists per row of kWriters. The count is checked before the types and the types
// before the buffer, so the report names the first thing that is wrong.
template <int Kind>
void F_VertexWrite(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, 0);
    if (argc != kWriters[Kind].argc) return Fatal("VERTEX BUILDER: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("VERTEX BUILDER: Illegal argument type");
    VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0));
    if (!buffer) return Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    // A building format is needed to place the element in the vertex; F_VertexEnd clears it, so
    // writing after vertex_end is refused too.
    if (!buffer->buildingFormat) return Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    // The writer itself tells why an element was refused; each reason has its own report, and
    // success leaves result at 0.
    switch (VertexBuffer_WriteChecked(buffer, Encode(Kind, argc, args))) {
        case VertexWrite::AlreadyWritten:
            return Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
        case VertexWrite::NotInFormat: return Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        case VertexWrite::TooLarge: return Fatal("VERTEX BUILDER: The vertex buffer cannot grow any larger");
        case VertexWrite::Written: return;
    }
}

// Leaves without a report when the buffer is missing or frozen. Arguments that are absent or not
// reals are written as 0, because Number reads them so.
template <int Kind>
void F_VertexWriteUnchecked(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, 0);
    if (VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0)))
        VertexBuffer_WriteUnchecked(buffer, Encode(Kind, argc, args));
}

// ---- Buffers ----

void F_VertexCreateBuffer(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    // Set before the checks, so a refused call returns -1 rather than a number that could pass for
    // a handle.
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
    ScriptValue_SetReal(result, VertexBuffer_Create(32768));
}

void F_VertexCreateBufferExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_create_buffer: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_create_buffer: Illegal argument type");
    uint64_t size = uint32_t(uint64_t(Truncate64(args[0].real)));
    int32_t handle = VertexBuffer_Create(size > 256 ? size : 256);
    if (handle < 0) return Fatal("vertex_create_buffer: The vertex buffer is too large");
    ScriptValue_SetReal(result, handle);
}

void F_VertexDeleteBuffer(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_delete_buffer: Illegal argument type");
    // Success leaves result at -1 as well, so game code cannot tell the two apart by the value.
    if (!VertexBuffer_Delete(Handle(argc, args, 0))) Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

void F_VertexBegin(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, 0);
    if (argc != 2) return Fatal("vertex_begin: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_begin: Illegal argument type");
    VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0));
    if (!buffer) return Fatal("vertex_begin: Illegal vertex buffer specified.");
    // The format is looked up after the buffer, and building starts only when both exist.
    SVertexFormat* format = VertexFormat_Get(Handle(argc, args, 1));
    if (!format) return Fatal("vertex_create_buffer: Illegal vertex format specified");
    VertexBuffer_Begin(buffer, format);
}

void F_VertexEnd(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, 0);
    if (argc != 1) return Fatal("vertex_end: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_end: Illegal argument type");
    VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0));
    if (!buffer) return Fatal("vertex_end: Illegal vertex buffer specified.");
    // A mask other than 0 means some elements of the current vertex are written and others still
    // missing.
    if (buffer->writtenMask != 0) return Fatal("vertex_end: Must finish writing vertex before end.");
    // Handing the format over switches the buffer from writing to drawing: submit and freeze ask
    // for drawingFormat, the checked writers for buildingFormat.
    buffer->drawingFormat = buffer->buildingFormat;
    buffer->buildingFormat = nullptr;
}

// Texture handles may be integers or pointers as well as reals, so AllReal would be too strict for
// this argument.
bool IsTextureArg(const ScriptValue& value) {
    uint32_t kind = value.Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_PTR;
}

void F_VertexSubmit(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
    // Only the buffer and the primitive type must be reals; the texture has its own test.
    if (!AllReal(2, args) || !IsTextureArg(args[2])) return Fatal("vertex_submit: Illegal argument type");
    VertexBuffer* buffer = VertexBuffer_Get(Handle(argc, args, 0));
    if (!buffer) return Fatal("vertex_submit: Illegal vertex buffer specified.");
    if (!buffer->drawingFormat) return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    int32_t type = Handle(argc, args, 1);
    // Checked before the type is passed to VertexBuffer_Submit.
    if (type < 1 || type > 5) return Fatal("vertex_submit: Primitive type error.");
    VertexBuffer_Submit(buffer, type, GR_Texture_From_Handle(Arg_GetIntOrPointer(args, 2)));
}

void F_VertexSubmitUnchecked(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    VertexBuffer* buffer = VertexBuffer_Get(Handle(argc, args, 0));
    // The count is tested before args[2] is looked at, so a short call does not read past the
    // arguments.
    if (!buffer || argc < 3 || !IsTextureArg(args[2])) return;
    VertexBuffer_Submit(buffer, Handle(argc, args, 1), GR_Texture_From_Handle(Arg_GetIntOrPointer(args, 2)));
}

void F_VertexFreeze(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_freeze: Illegal argument type");
    VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0));
    if (!buffer) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
    // Freezing needs a finished build: refused between vertex_begin and vertex_end, and for a
    // buffer that has never been ended.
    if (buffer->buildingFormat || !buffer->drawingFormat) return Fatal("vertex_freeze: must end the vertex builder first");
    VertexBuffer_Freeze(buffer);
}

void F_VertexFreezeUnchecked(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    VertexBuffer* buffer = OpenBuffer(Handle(argc, args, 0));
    // The same conditions as the checked form, but a buffer that fails them is left as it is
    // without a report.
    if (buffer && !buffer->buildingFormat && buffer->drawingFormat) VertexBuffer_Freeze(buffer);
}

// The writers' checked and unchecked forms, in the order of kWriters.
template <int... Kinds>
struct WriterForms {
    // The pack expands into one function per kind, so entry i of both arrays belongs to row i of
    // kWriters.
    static constexpr BuiltinFunction kChecked[] = {F_VertexWrite<Kinds>...};
    static constexpr BuiltinFunction kUnchecked[] = {F_VertexWriteUnchecked<Kinds>...};
};
using Writers = WriterForms<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10>;
// Stops the build when a row is added without its number in Writers. It compares lengths only and
// does not notice rows that changed places.
static_assert(sizeof Writers::kChecked / sizeof Writers::kChecked[0] == sizeof kWriters / sizeof kWriters[0]);

}  // namespace

// Registers the checked forms, so these are in force until Vertex_SetReleaseMode swaps them. The
// writers take their names and argument counts from kWriters.
void InitVertexFunctions() {
    Function_Register("vertex_create_buffer", F_VertexCreateBuffer, 0);
    Function_Register("vertex_create_buffer_ext", F_VertexCreateBufferExt, 1);
    Function_Register("vertex_delete_buffer", F_VertexDeleteBuffer, 1);
    Function_Register("vertex_begin", F_VertexBegin, 2);
    Function_Register("vertex_end", F_VertexEnd, 1);
    for (size_t i = 0; i < sizeof kWriters / sizeof kWriters[0]; ++i)
        Function_Register(kWriters[i].name, Writers::kChecked[i], kWriters[i].argc);
    Function_Register("vertex_submit", F_VertexSubmit, 3);
    Function_Register("vertex_freeze", F_VertexFreeze, 1);
}

// Passing true selects the checked forms and false the unchecked ones, so it can switch both ways.
// It replaces functions by name, so InitVertexFunctions has to run first. Creating, deleting,
// beginning and ending have one form and stay checked in both modes.
void Vertex_SetReleaseMode(bool checked) {
    for (size_t i = 0; i < sizeof kWriters / sizeof kWriters[0]; ++i)
        Function_Replace(kWriters[i].name, checked ? Writers::kChecked[i] : Writers::kUnchecked[i]);
    Function_Replace("vertex_submit", checked ? F_VertexSubmit : F_VertexSubmitUnchecked);
    Function_Replace("vertex_freeze", checked ? F_VertexFreeze : F_VertexFreezeUnchecked);
}
