// The 3D built-ins apart from models. Arguments are read as numbers; the matrix built-ins check
// theirs and stop the game on misuse, the light built-ins report a bad index and go on.
#include "Files/Function/Function_3D.h"

#include <cmath>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Prim3D.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Graphics/Graphics_Shapes3D.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

using Args = ScriptValue*;
// Gives each built-in the one signature that Function_Register takes. The two instances stay
// unnamed because nothing here uses them, and the macro is undefined after the last built-in.
#define ZX_BUILTIN(Name) void Name(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args)

constexpr int kAlphaBlendState = 12;

// A strict test of the kind without conversion, for the built-ins that check their arguments; the
// others go straight to the readers below.
bool Real(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
float F(const ScriptValue* args, int i) { return float(Value_Number(args[i])); }
// Numbers count as true from 0.5 up, so 0.4 and -1 are both false.
bool Flag(const ScriptValue* args, int i) { return Value_Number(args[i]) >= 0.5; }
int32_t Round(const ScriptValue* args, int i) { return Value_Rounded(args[i]); }
// Cuts towards zero where Round goes to a nearby integer: 7.9 is still light 7, and -0.5 becomes 0
// and passes a range test that starts at 0.
int32_t Trunc(const ScriptValue* args, int i) { return Real_TruncateToInt32(Value_Number(args[i])); }

// The true argument marks the error as one that stops the game; the light built-ins pass false.
// Callers write "return Fatal(...)", so nothing after a failed check runs, whether or not the call
// comes back.
void Fatal(const char* message) { Code_ReportError(message, true); }

// ---- Mode and render settings ----

ZX_BUILTIN(F_D3DStart) {
    (void)argc, (void)args;
    GR_3D_Set_Mode(true);
    // Starting and ending 3D mode give the script 1, while the setters below leave result as it
    // was passed in.
    ScriptValue_SetReal(result, 1);
}
ZX_BUILTIN(F_D3DEnd) {
    (void)argc, (void)args;
    GR_3D_Set_Mode(false);
    ScriptValue_SetReal(result, 1);
}
ZX_BUILTIN(F_D3DSetPerspective) { (void)result, (void)argc, GR_3D_Set_Perspective(Flag(args, 0)); }
ZX_BUILTIN(F_D3DSetHidden) { (void)result, (void)argc, GR_3D_Set_Hidden(Flag(args, 0)); }
ZX_BUILTIN(F_D3DSetDepth) { (void)result, (void)argc, GR_3D_Set_Depth(F(args, 0)); }
ZX_BUILTIN(F_D3DSetLighting) {
    (void)result, (void)argc;
    // The switch is kept in LightTable as well as handed to the graphics layer, so both must be
    // changed together.
    LightTable.lightingOn = Flag(args, 0);
    GR_3D_Set_Lighting(LightTable.lightingOn);
}
ZX_BUILTIN(F_D3DSetShading) { (void)result, (void)argc, GR_3D_Set_Shading(Flag(args, 0)); }
ZX_BUILTIN(F_D3DSetFog) {
    (void)result, (void)argc;
    // The last two arguments are truncated and narrowed to 16 bits, so 100.9 arrives as 100 and
    // values must stay within -32768 to 32767.
    GR_3D_Set_Fog(Flag(args, 0), Round(args, 1), int16_t(Trunc(args, 2)), int16_t(Trunc(args, 3)));
}
ZX_BUILTIN(F_D3DSetCulling) { (void)result, (void)argc, GR_3D_Set_Culling(Flag(args, 0)); }
ZX_BUILTIN(F_D3DSetZWriteEnable) { (void)result, (void)argc, GR_3D_Set_ZWrite(Flag(args, 0)); }

// ---- Primitives ----

ZX_BUILTIN(F_PrimitiveBegin) { (void)result, (void)argc, Prim_Begin(Round(args, 0), -1); }
// Same start as the plain form, which passes -1 in place of a texture.
ZX_BUILTIN(F_PrimitiveBeginTexture) { (void)result, (void)argc, Prim_Begin(Round(args, 0), Arg_GetIntOrPointer(args, 1)); }
ZX_BUILTIN(F_PrimitiveEnd) { (void)result, (void)argc, (void)args, Prim_End(); }

// The eight vertex writers: Normal and Texture say which fields follow x, y, z; Own that a
// colour and an alpha close the list.
template <bool Normal, bool Texture, bool Own>
ZX_BUILTIN(F_Vertex) {
    (void)result, (void)argc;
    // i walks over the optional groups, starting behind x, y, z. With all three flags set the
    // normal is at 3 to 5, the texture coordinates at 6 and 7, the colour at 8 and the alpha at 9,
    // which makes the ten arguments registered for that form.
    int i = 3;
    float nx = 0, ny = 0, nz = 0, u = 0, v = 0;
    if (Normal) nx = F(args, i), ny = F(args, i + 1), nz = F(args, i + 2), i += 3;
    // Advancing i here even when no colour follows keeps the offsets right for either form.
    // Prim_MapUV has to see the coordinates before the vertex is written.
    if (Texture) u = F(args, i), v = F(args, i + 1), i += 2, Prim_MapUV(u, v);
    // Without a colour of its own the vertex takes the current drawing colour, fetched per vertex,
    // so a script may change it between two vertices.
    const uint32_t colour = Own ? Prim_OwnColour(Round(args, i), F(args, i + 1)) : Prim_DrawColour();
    Prim_Vertex(F(args, 0), F(args, 1), F(args, 2), nx, ny, nz, u, v, colour);
}

// ---- Shapes ----

ZX_BUILTIN(F_DrawBlock) {
    (void)result, (void)argc;
    // Argument 6 is read as an integer or a pointer and not through F, because a float cannot hold
    // every such value exactly.
    Shape_DrawBlock(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                    Arg_GetIntOrPointer(args, 6), F(args, 7), F(args, 8));
}
// The shape is a template argument, so each instance is a plain function that can be registered
// while the argument reading is written once. Cylinder and cone share it because they take the
// same list: the nine arguments of a block, then a flag and a rounded integer.
template <auto Shape>
ZX_BUILTIN(F_DrawRound) {
    (void)result, (void)argc;
    Shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetIntOrPointer(args, 6),
          F(args, 7), F(args, 8), Flag(args, 9), Round(args, 10));
}
ZX_BUILTIN(F_DrawEllipsoid) {
    (void)result, (void)argc;
    // There is no flag in this list, so the rounded integer moves up to index 9 and F_DrawRound
    // cannot serve.
    Shape_DrawEllipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                        Arg_GetIntOrPointer(args, 6), F(args, 7), F(args, 8), Round(args, 9));
}
template <auto Shape>
ZX_BUILTIN(F_DrawFlat) {
    (void)result, (void)argc;
    Shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetIntOrPointer(args, 6),
          F(args, 7), F(args, 8));
}

// ---- Projections and the world transform ----

ZX_BUILTIN(F_SetProjection) {
    (void)result, (void)argc;
    GR_3D_Set_Projection(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                         F(args, 7), F(args, 8));
}
ZX_BUILTIN(F_SetProjectionExt) {
    (void)result, (void)argc;
    GR_3D_Set_Projection_Ext(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                             F(args, 7), F(args, 8), F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
template <auto Set>
ZX_BUILTIN(F_Projection2D) {
    (void)result, (void)argc;
    Set(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
// The digit in the name is the number of floats passed on to Op. The count in Function_Register
// has to match it, as argc is not looked at.
template <auto Op>
ZX_BUILTIN(F_Transform0) { (void)result, (void)argc, (void)args, Op(); }
template <auto Op>
ZX_BUILTIN(F_Transform1) { (void)result, (void)argc, Op(F(args, 0)); }
template <auto Op>
ZX_BUILTIN(F_Transform3) { (void)result, (void)argc, Op(F(args, 0), F(args, 1), F(args, 2)); }
template <auto Op>
ZX_BUILTIN(F_Transform4) { (void)result, (void)argc, Op(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
// For stack operations that have an outcome: the bool that Op returns reaches the script as 1 or
// 0. Clearing the stack gives none and is registered through F_Transform0.
template <auto Op>
ZX_BUILTIN(F_Stack) {
    (void)argc, (void)args;
    ScriptValue_SetReal(result, Op() ? 1 : 0);
}

// ---- Matrices as script arrays ----

bool AllReal(int32_t argc, const ScriptValue* args) {
    // True for an empty list, so callers check argc first; that check is also what makes the fixed
    // indices they read afterwards valid.
    for (int32_t i = 0; i < argc; ++i)
        if (!Real(args[i])) return false;
    return true;
}

// The 16 values of an array's first row; false unless it has exactly 16.
bool MatrixOf(const ScriptValue& value, float out[16]) {
    // arr is read without a look at the kind, so the caller must have tested for VALUE_ARRAY, as
    // F_MatrixSet and F_MatrixMultiply do.
    const ScriptArray* array = value.arr;
    // The order matters: each test guards the pointer that the next one follows.
    if (!array || array->rowCount < 1 || !array->rows || array->rows[0].length != 16 || !array->rows[0].items)
        return false;
    for (int i = 0; i < 16; ++i) out[i] = float(Value_Number(array->rows[0].items[i]));
    return true;
}

void ReturnMatrix(ScriptValue& result, const float m[16]) {
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m[i];
    Function_ReturnRealArray(result, 16, values);
}

ZX_BUILTIN(F_TransformVertex) {
    if (argc != 3) return Fatal("Illegal argument count or type");
    if (!AllReal(argc, args)) return Fatal("Illegal argument type");
    float x = F(args, 0), y = F(args, 1), z = F(args, 2);
    // Works in place: x, y and z hold the transformed position afterwards.
    GR_3D_Transform_Vertex(x, y, z);
    const double values[3] = {x, y, z};
    Function_ReturnRealArray(result, 3, values);
}

ZX_BUILTIN(F_MatrixGet) {
    if (argc != 1) return Fatal("Illegal argument count");
    if (!Real(args[0])) return Fatal("Illegal argument type");
    const int32_t type = Trunc(args, 0);
    // F_FrustumBuild reads type 0 as the view and type 1 as the projection. The number was
    // truncated first, so 2.9 passes as 2.
    if (type < 0 || type > 2) return Fatal("Illegal matrix type");
    float m[16];
    GraphicsAPI_GetMatrix(type, m);
    ReturnMatrix(result, m);
}

ZX_BUILTIN(F_MatrixSet) {
    (void)result;
    if (argc != 2) return Fatal("Illegal argument count");
    if (!Real(args[0]) || args[1].Kind() != VALUE_ARRAY) return Fatal("Illegal argument type");
    const int32_t type = Trunc(args, 0);
    if (type < 0 || type > 2) return Fatal("Illegal matrix type");
    float m[16];
    // The whole array is copied before anything is set, so a malformed one leaves the current
    // matrix alone.
    if (!MatrixOf(args[1], m)) return Fatal("Illegal matrix");
    GraphicsAPI_SetMatrix(type, m);
}

// Composes rotation, scale and translation for row vectors, with the translation in the last row.
// Multiplying the elements out gives the rotation about y first, then x, then z. Each scale
// multiplies a whole column, so scaling acts along the fixed axes after the rotation. Changing the
// order of any of these steps changes the result for scripts.
ZX_BUILTIN(F_MatrixBuild) {
    if (argc != 9) return Fatal("Illegal argument count or type");
    if (!AllReal(argc, args)) return Fatal("Illegal argument type");
    // The angles are negated: 90 for argument 5 gives sc = -1 and cc = 0, so at unit scale the
    // point (1, 0, 0) goes to (0, -1, 0), which is upwards when y grows downwards.
    const float a = -F(args, 3) * kDegreesToRadians, b = -F(args, 4) * kDegreesToRadians,
                c = -F(args, 5) * kDegreesToRadians;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    const float xs = F(args, 6), ys = F(args, 7), zs = F(args, 8);
    const float m[16] = {
        xs * (cc * cb - sb * sa * sc), ys * (sc * cb + sb * sa * cc), -zs * sb * ca, 0,
        -xs * sc * ca, ys * cc * ca, zs * sa, 0,
        xs * (cc * sb + cb * sa * sc), ys * (sc * sb - cb * sa * cc), zs * cb * ca, 0,
        F(args, 0), F(args, 1), F(args, 2), 1,
    };
    ReturnMatrix(result, m);
}

ZX_BUILTIN(F_MatrixMultiply) {
    if (argc != 2) return Fatal("Illegal argument count");
    if (args[0].Kind() != VALUE_ARRAY || args[1].Kind() != VALUE_ARRAY) return Fatal("Illegal argument type");
    float a[16], b[16], m[16];
    if (!MatrixOf(args[0], a) || !MatrixOf(args[1], b)) return Fatal("Illegal matrix");
    // The operands keep the script's order, since a matrix product is not commutative, and the
    // product goes to a separate array so that neither input is overwritten while it is read.
    Matrix_Multiply(m, a, b);
    ReturnMatrix(result, m);
}

// ---- The view frustum ----

float g_frustum[6][4] = {
    {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
    {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
};

// Captures the view and projection of this moment as six planes. They are not refreshed when a
// matrix changes, so a script has to call this again after moving its camera.
ZX_BUILTIN(F_FrustumBuild) {
    (void)result, (void)args;
    if (argc != 0) return Fatal("Illegal argument count or type");
    float view[16], projection[16], m[16];
    GraphicsAPI_GetMatrix(0, view);
    GraphicsAPI_GetMatrix(1, projection);
    // For a row vector, each clip coordinate is the dot product with one column of view times
    // projection. Planes made from those columns can therefore be tested against positions that
    // have not been transformed.
    Matrix_Multiply(m, view, projection);
    // Plane = column p (+ or -) column q; sign 0 leaves out the first column.
    const struct {
        float sp;
        int p;
        float sq;
        int q;
    } planes[6] = {{1, 0, 1, 3}, {-1, 0, 1, 3}, {-1, 1, 1, 3}, {1, 1, 1, 3}, {0, 0, 1, 2}, {-1, 2, 1, 3}};
    // A point is inside when -w <= x <= w, -w <= y <= w and 0 <= z <= w. The six entries are these
    // conditions in the form "plane >= 0": w + x, w - x, w - y, w + y, z and w - z. Entry 0 adds
    // columns 0 and 3; entry 4 takes column 2 alone because depth starts at 0, not at -w.
    for (int i = 0; i < 6; ++i) {
        float* plane = g_frustum[i];
        for (int r = 0; r < 4; ++r) plane[r] = planes[i].sp * m[r * 4 + planes[i].p] + planes[i].sq * m[r * 4 + planes[i].q];
        // The whole plane is scaled, so that the test compares true distances with the radius.
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A plane without a normal is left unscaled, which avoids a division by zero.
        if (length > 0)
            for (int r = 0; r < 4; ++r) plane[r] /= length;
    }
}

ZX_BUILTIN(F_FrustumTestSphere) {
    if (argc != 4) return Fatal("Illegal argument count");
    if (!Real(args[0])) return Fatal("Illegal argument type");
    const float x = F(args, 0), y = F(args, 1), z = F(args, 2), radius = F(args, 3);
    // The normals point inwards, so a sphere is rejected as soon as it lies wholly behind one
    // plane. For the plane (1, 0, 0, 10) and x = -12, radius 1 gives -1 and is out, while radius 3
    // gives 1 and goes on to the next plane. A sphere that touches a plane counts as visible, and
    // one near a corner may pass although it is outside.
    for (const float* p : g_frustum)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0) return ScriptValue_SetReal(result, 0);
    ScriptValue_SetReal(result, 1);
}

// ---- Lights ----

// The light index, or -1 after reporting one out of range.
int LightIndex(const ScriptValue* args) {
    const int32_t index = Trunc(args, 0);
    // The index goes straight into the arrays of LightTable, so the light built-ins must return on
    // -1 before they use it.
    if (index >= 0 && index <= 7) return index;
    Code_ReportError("Light index out of range - must be between 0 and 7 (inclusive)", false);
    return -1;
}

uint32_t LightColour(const ScriptValue& value, float out[4]) {
    // Alpha is forced to 255, so out[3] is 1 for any colour. The lowest byte comes first: 0x0080FF
    // gives 1, about 0.502, 0 and 1. The caller gets both forms, floats for LightTable and the
    // packed value for the graphics call.
    const uint32_t colour = uint32_t(Real_TruncateToInt32(Value_Number(value))) | 0xFF000000u;
    for (int i = 0; i < 4; ++i) out[i] = float(colour >> (8 * i) & 0xFF) / 255.0f;
    return colour;
}

void SetVector(float out[4], float a, float b, float c, float d) { out[0] = a, out[1] = b, out[2] = c, out[3] = d; }

ZX_BUILTIN(F_LightDefineAmbient) {
    (void)result;
    // Unsuitable arguments are ignored without a message and the ambient colour stays as it was.
    // It is stored as given, without the alpha that LightColour forces.
    if (argc < 1 || !Real(args[0])) return;
    LightTable.ambient = uint32_t(Trunc(args, 0));
    GraphicsAPI_SetAmbientLight(LightTable.ambient);
}

ZX_BUILTIN(F_LightDefineDirection) {
    (void)argc;
    // Set before the index is checked and not changed later, so -1 comes back on success too and
    // says nothing about the outcome.
    ScriptValue_SetReal(result, -1);
    const int index = LightIndex(args);
    if (index < 0) return;
    float d[3] = {F(args, 1), F(args, 2), F(args, 3)};
    // Scales the direction to length 1, which needs a vector that is not zero: (0, 3, 4) has
    // length 5 and becomes (0, 0.6, 0.8).
    const float scale = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& e : d) e *= scale;
    const uint32_t colour = LightColour(args[4], LightTable.colour[index]);
    // The table holds the reversed vector, pointing back towards the light, while the graphics
    // call below gets the direction itself. The zeroed positionRange removes what a point light
    // may have left in this slot.
    SetVector(LightTable.direction[index], -d[0], -d[1], -d[2], 1);
    SetVector(LightTable.positionRange[index], 0, 0, 0, 0);
    GraphicsAPI_SetDirectionalLight(index, d[0], d[1], d[2], colour);
}

ZX_BUILTIN(F_LightDefinePoint) {
    (void)argc;
    ScriptValue_SetReal(result, -1);
    const int index = LightIndex(args);
    if (index < 0) return;
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3), range = F(args, 4);
    const uint32_t colour = LightColour(args[5], LightTable.colour[index]);
    // The mirror image of the directional case: range travels as the fourth value, and the
    // direction is zeroed so that a slot changing its type keeps nothing of the old one.
    SetVector(LightTable.positionRange[index], x, y, z, range);
    SetVector(LightTable.direction[index], 0, 0, 0, 0);
    GraphicsAPI_SetPointLight(index, x, y, z, range, colour);
}

ZX_BUILTIN(F_LightEnable) {
    (void)argc;
    ScriptValue_SetReal(result, -1);
    const int index = LightIndex(args);
    if (index < 0) return;
    const bool on = Flag(args, 1);
    // Kept as a float, 1 or 0, next to the other light values. The two define built-ins do not
    // touch it, so defining a light does not switch it on.
    LightTable.enabled[index] = on ? 1.0f : 0.0f;
    GraphicsAPI_EnableLight(index, on);
}

// ---- Blending and the batch ----

ZX_BUILTIN(F_EnableAlphaBlend) {
    (void)result;
    if (argc != 1) return Code_ReportError("Illegal argument count", false);
    if (!Real(args[0])) return Code_ReportError("Illegal argument type: true/false expected", false);
    // The number goes through Trunc, not Flag, so true arrives as 1 and false as 0. Setting it
    // through the state cache keeps the cache aware of the change.
    g_RenderStateCache.SetRenderState(kAlphaBlendState, uint32_t(Trunc(args, 0)));
}

ZX_BUILTIN(F_TextureFlush) { (void)result, (void)argc, (void)args, GraphicsAPI_FlushBatch(); }

#undef ZX_BUILTIN

}  // namespace

// Ties script names to the functions above along with their argument counts. Many of those
// functions index args without looking at argc, so a count here must cover the highest index its
// function reads, such as 13 for F_SetProjectionExt, which reads up to args[12].
void Init3DFunctions() {
    Function_Register("d3d_start", F_D3DStart, 0);
    Function_Register("d3d_end", F_D3DEnd, 0);
    Function_Register("d3d_set_perspective", F_D3DSetPerspective, 1);
    Function_Register("d3d_set_hidden", F_D3DSetHidden, 1);
    Function_Register("d3d_set_depth", F_D3DSetDepth, 1);
    Function_Register("d3d_set_lighting", F_D3DSetLighting, 1);
    Function_Register("d3d_set_shading", F_D3DSetShading, 1);
    Function_Register("d3d_set_fog", F_D3DSetFog, 4);
    Function_Register("d3d_set_culling", F_D3DSetCulling, 1);
    Function_Register("d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1);
    Function_Register("d3d_primitive_begin", F_PrimitiveBegin, 1);
    Function_Register("d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2);
    Function_Register("d3d_primitive_end", F_PrimitiveEnd, 0);
    Function_Register("d3d_vertex", F_Vertex<false, false, false>, 3);
    // The count follows from the template flags: 3, plus 3 for a normal, 2 for a texture and 2 for
    // an own colour. Both spellings of colour name the same instance and must stay in step.
    Function_Register("d3d_vertex_color", F_Vertex<false, false, true>, 5);
    Function_Register("d3d_vertex_colour", F_Vertex<false, false, true>, 5);
    Function_Register("d3d_vertex_texture", F_Vertex<false, true, false>, 5);
    Function_Register("d3d_vertex_texture_color", F_Vertex<false, true, true>, 7);
    Function_Register("d3d_vertex_texture_colour", F_Vertex<false, true, true>, 7);
    Function_Register("d3d_vertex_normal", F_Vertex<true, false, false>, 6);
    Function_Register("d3d_vertex_normal_color", F_Vertex<true, false, true>, 8);
    Function_Register("d3d_vertex_normal_colour", F_Vertex<true, false, true>, 8);
    Function_Register("d3d_vertex_normal_texture", F_Vertex<true, true, false>, 8);
    Function_Register("d3d_vertex_normal_texture_color", F_Vertex<true, true, true>, 10);
    Function_Register("d3d_vertex_normal_texture_colour", F_Vertex<true, true, true>, 10);
    Function_Register("d3d_draw_block", F_DrawBlock, 9);
    Function_Register("d3d_draw_cylinder", F_DrawRound<Shape_DrawCylinder>, 11);
    Function_Register("d3d_draw_cone", F_DrawRound<Shape_DrawCone>, 11);
    Function_Register("d3d_draw_ellipsoid", F_DrawEllipsoid, 10);
    Function_Register("d3d_draw_wall", F_DrawFlat<Shape_DrawWall>, 9);
    Function_Register("d3d_draw_floor", F_DrawFlat<Shape_DrawFloor>, 9);
    Function_Register("d3d_set_projection", F_SetProjection, 9);
    Function_Register("d3d_set_projection_ext", F_SetProjectionExt, 13);
    Function_Register("d3d_set_projection_ortho", F_Projection2D<GR_3D_Set_Projection_Ortho>, 5);
    Function_Register("d3d_set_projection_perspective", F_Projection2D<GR_3D_Set_Projection_Perspective>, 5);
    Function_Register("d3d_transform_set_identity", F_Transform0<GR_3D_Transform_Set_Identity>, 0);
    Function_Register("d3d_transform_set_translation", F_Transform3<GR_3D_Transform_Set_Translation>, 3);
    Function_Register("d3d_transform_set_scaling", F_Transform3<GR_3D_Transform_Set_Scaling>, 3);
    Function_Register("d3d_transform_set_rotation_x", F_Transform1<GR_3D_Transform_Set_Rotation_X>, 1);
    Function_Register("d3d_transform_set_rotation_y", F_Transform1<GR_3D_Transform_Set_Rotation_Y>, 1);
    Function_Register("d3d_transform_set_rotation_z", F_Transform1<GR_3D_Transform_Set_Rotation_Z>, 1);
    Function_Register("d3d_transform_set_rotation_axis", F_Transform4<GR_3D_Transform_Set_Rotation_Axis>, 4);
    Function_Register("d3d_transform_add_translation", F_Transform3<GR_3D_Transform_Add_Translation>, 3);
    Function_Register("d3d_transform_add_scaling", F_Transform3<GR_3D_Transform_Add_Scaling>, 3);
    Function_Register("d3d_transform_add_rotation_x", F_Transform1<GR_3D_Transform_Add_Rotation_X>, 1);
    Function_Register("d3d_transform_add_rotation_y", F_Transform1<GR_3D_Transform_Add_Rotation_Y>, 1);
    Function_Register("d3d_transform_add_rotation_z", F_Transform1<GR_3D_Transform_Add_Rotation_Z>, 1);
    Function_Register("d3d_transform_add_rotation_axis", F_Transform4<GR_3D_Transform_Add_Rotation_Axis>, 4);
    Function_Register("d3d_transform_stack_clear", F_Transform0<GR_3D_Transform_Stack_Clear>, 0);
    Function_Register("d3d_transform_stack_empty", F_Stack<GR_3D_Transform_Stack_Empty>, 0);
    Function_Register("d3d_transform_stack_push", F_Stack<GR_3D_Transform_Stack_Push>, 0);
    Function_Register("d3d_transform_stack_pop", F_Stack<GR_3D_Transform_Stack_Pop>, 0);
    Function_Register("d3d_transform_stack_top", F_Stack<GR_3D_Transform_Stack_Top>, 0);
    Function_Register("d3d_transform_stack_discard", F_Stack<GR_3D_Transform_Stack_Discard>, 0);
    Function_Register("d3d_transform_vertex", F_TransformVertex, 3);
    Function_Register("matrix_get", F_MatrixGet, 1);
    Function_Register("matrix_set", F_MatrixSet, 2);
    Function_Register("matrix_build", F_MatrixBuild, 9);
    Function_Register("matrix_multiply", F_MatrixMultiply, 2);
    Function_Register("frustum_build", F_FrustumBuild, 0);
    Function_Register("frustum_test_sphere", F_FrustumTestSphere, 4);
    Function_Register("d3d_light_define_ambient", F_LightDefineAmbient, 1);
    Function_Register("d3d_light_define_direction", F_LightDefineDirection, 5);
    Function_Register("d3d_light_define_point", F_LightDefinePoint, 6);
    Function_Register("d3d_light_enable", F_LightEnable, 2);
    Init3DModelFunctions();
    // Two names for one function, so scripts using either get the same behaviour.
    Function_Register("Vornak_EnableAlphaBlend", F_EnableAlphaBlend, 1);
    Function_Register("draw_enable_alphablend", F_EnableAlphaBlend, 1);
    Function_Register("draw_texture_flush", F_TextureFlush, 0);
}
