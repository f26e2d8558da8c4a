// The vertex_format_* built-ins: begin a format, add its elements, end it for a handle. Every
// misuse is reported without stopping the game and leaves the format being built as it was.
#include <string>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Shader.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"

namespace {

using Args = ScriptValue*;

// The single format under construction, shared by all the built-ins below. Its two fields together
// tell three states apart: a null format means nothing is started, a non-null format with a
// non-zero nextBit accepts elements, and a non-null format with nextBit 0 is full. Begin sets both
// fields, Add shifts nextBit, and end clears both.
struct {
    SVertexFormat* format = nullptr;
    uint32_t nextBit = 0;  // 1 after begin, doubled per element: 0 once 32 are there
} VertexFormatBuilder;

// Callers pass the message with its leading "():", so the joined text reads like a call. The
// temporary string lives only until Code_ReportError returns.
void Report(const char* name, const char* message) {
    Code_ReportError((std::string(name) + message).c_str(), false);
}

// The checks every add shares; true when an element may be added.
bool CanAdd(const char* name, int32_t argc, int32_t expected) {
    if (argc != expected) {
        Report(name, "(): Illegal argument count");
        return false;
    }
    return true;
}

// The pointer is tested before nextBit because nextBit is also 0 when nothing has been started. In
// the other order, an add without a begin would be reported as too many elements.
bool Started(const char* name) {
    if (!VertexFormatBuilder.format) {
        Report(name, "(): haven't started a new format.");
        return false;
    }
    // After 31 elements the bit is 0x80000000, so the 32nd is still taken. Its shift pushes the
    // bit out and leaves 0, which refuses the 33rd.
    if (VertexFormatBuilder.nextBit == 0) {
        Report(name, "(): Too many elements");
        return false;
    }
    return true;
}

// A number argument truncated; anything else counts as 0.
int32_t Number(const ScriptValue& value) {
    // A real 2.9 becomes 2. A string becomes 0, which lies below both ranges that
    // vertex_format_add_custom accepts.
    uint32_t kind = value.Kind();
    return kind == VALUE_REAL ? Real_TruncateToInt32(value.real)
           : kind == VALUE_INT32 || kind == VALUE_INT64 ? Arg_GetInt(&value, 0) : 0;
}

void Add(uint32_t type, uint32_t usage) {
    VertexFormat_AddElement(VertexFormatBuilder.format, type, usage);
    VertexFormatBuilder.nextBit <<= 1;
}

// Type and usage are fixed at compile time, so they skip the range checks of the custom add. The
// result is -1 on success too, as only vertex_format_end yields a handle. The && chain stops at
// the first failed check, so a wrong call gives one message.
template <uint32_t Type, uint32_t Usage>
void F_VertexFormatAdd(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args, const char* name) {
    ScriptValue_SetReal(result, -1);
    if (CanAdd(name, argc, 0) && Started(name)) Add(Type, Usage);
}

// Each expansion supplies the script name that the template needs for its messages and that the
// plain built-in signature has no room for.
#define ZX_VERTEX_FORMAT_ADD(Function, name, type, usage)                                            \
    void Function(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, Args args) { \
        F_VertexFormatAdd<type, usage>(result, self, other, argc, args, name);                     \
    }
ZX_VERTEX_FORMAT_ADD(F_VertexFormatAddPosition, "vertex_format_add_position", 2, 1)
ZX_VERTEX_FORMAT_ADD(F_VertexFormatAddPosition3D, "vertex_format_add_position_3d", 3, 1)
ZX_VERTEX_FORMAT_ADD(F_VertexFormatAddColour, "vertex_format_add_colour", 5, 2)
ZX_VERTEX_FORMAT_ADD(F_VertexFormatAddNormal, "vertex_format_add_normal", 3, 3)
ZX_VERTEX_FORMAT_ADD(F_VertexFormatAddTextcoord, "vertex_format_add_textcoord", 2, 4)
#undef ZX_VERTEX_FORMAT_ADD

void F_VertexFormatBegin(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return Report("vertex_format_begin", "(): Illegal argument count");
    // Overwriting the pointer here would lose the format begun earlier together with its elements.
    if (VertexFormatBuilder.format)
        return Report("vertex_format_begin", "(): Can't start a new format, still creating another one.");
    VertexFormatBuilder.format = new SVertexFormat;
    VertexFormatBuilder.nextBit = 1;
}

void F_VertexFormatAddCustom(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    const char* name = "vertex_format_add_custom";
    ScriptValue_SetReal(result, -1);
    if (!CanAdd(name, argc, 2)) return;
    if (args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_REAL) Report(name, "(): incorrect formats.");
    if (!Started(name)) return;
    int32_t type = Number(args[0]), usage = Number(args[1]);
    // Both ranges are checked while the numbers are still signed. Cast first, a -1 would turn into
    // 4294967295.
    if (type < 1 || type > 6) return Report(name, "(): illegal types");
    if (usage < 1 || usage > 14) return Report(name, "(): illegal usage");
    Add(uint32_t(type), uint32_t(usage));
}

void F_VertexFormatEnd(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return Report("vertex_format_end", "(): Illegal argument count");
    if (!VertexFormatBuilder.format)
        return Report("vertex_format_end", "(): Can't end format, you haven't started one yet.");
    // The declaration and the handle are taken from the pointer that registration returns, not
    // from the builder's own.
    SVertexFormat* format = VertexFormat_Register(VertexFormatBuilder.format);
    GraphicsAPI_CreateVertexDeclaration(format);
    ScriptValue_SetReal(result, format->handle);
    // The format is let go without a delete, since it has been passed to registration. A null
    // pointer is what allows the next begin.
    VertexFormatBuilder.format = nullptr;
    VertexFormatBuilder.nextBit = 0;
}

}  // namespace

void InitVertexFormatFunctions() {
    Function_Register("vertex_format_begin", F_VertexFormatBegin, 0);
    Function_Register("vertex_format_add_position", F_VertexFormatAddPosition, 0);
    Function_Register("vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0);
    Function_Register("vertex_format_add_colour", F_VertexFormatAddColour, 0);
    Function_Register("vertex_format_add_normal", F_VertexFormatAddNormal, 0);
    Function_Register("vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0);
    Function_Register("vertex_format_add_custom", F_VertexFormatAddCustom, 2);
    Function_Register("vertex_format_end", F_VertexFormatEnd, 0);
}
