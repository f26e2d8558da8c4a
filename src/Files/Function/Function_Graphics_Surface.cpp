// The graphics group's surface built-ins: surfaces created, resized, freed and queried, made the
// drawing target, drawn like sprites, copied, read back pixel by pixel and saved as PNG files;
// and the switch that makes textured quads carry their corner numbers.
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"
#include "Platform/MemoryManager.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Colour for the forms without a colour argument; the constant of the same name in the sprite
// built-ins is local to that file.
constexpr int32_t kWhite = 0xFFFFFF;
// Largest width or height surface_resize accepts, inclusive. It is compared with the unconverted
// doubles, so 8192 passes and 8192.5 does not.
constexpr int kLargestSide = 8192;

void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }

// Surface ids are rounded to the nearest integer, so 2.6 means surface 3. F_SurfaceResize does not
// use this and truncates its id.
int32_t Id(const Args args, int i) { return Value_Rounded(args[i]); }

// Whether the surface exists; reports "Trying to use non-existing surface." when it does not.
bool Exists(int32_t id) {
    // The silent path comes first; callers that get false only have to leave, as the report has
    // been made.
    if (GR_Surface_Exists(id)) return true;
    Code_ReportError("Trying to use non-existing surface.", false);
    return false;
}

// Goes from surface id to texture id to the device's texture. The callers here test the surface
// with Exists first.
SD3DTexture* TextureOf(int32_t id) { return GR_Texture_Get_API_Texture(GR_Surface_Get_Texture(id)); }

// A 32-bit device word with its red and blue bytes exchanged.
uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF); }

// As with sprites, a missing room gives a tiling area of 0 by 0.
float RoomWidth() { return Run_Room ? float(Run_Room->width) : 0.0f; }
float RoomHeight() { return Run_Room ? float(Run_Room->height) : 0.0f; }

void F_SurfaceCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Written as a negated "greater than" so that NaN, for which each comparison is false, is
    // refused together with zero and negative sizes. The result is not set in that case.
    if (!(Real(args, 0) > 0) || !(Real(args, 1) > 0)) return Code_ReportError("Invalid surface dimensions", false);
    SetNumber(result, GR_Surface_Create(Value_Rounded(args[0]), Value_Rounded(args[1]), -1));
}

// A call without its three arguments stops after the report rather than reading what is absent.
void F_SurfaceResize(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 3) return Code_ReportError("Invalid argument count", false);
    // The kinds are checked first because the code below reads the real member directly, without
    // conversion. A value of another kind is refused even if it holds a number.
    for (int i = 0; i < 3; ++i)
        if (args[i].Kind() != VALUE_REAL) return Code_ReportError("Invalid arguments", false);
    double width = args[1].real, height = args[2].real;
    // The whole condition is negated so that a NaN side fails too. What passes lies above 0 and at
    // most at 8192, which also keeps the conversions to int below in range.
    if (!(width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide))
        return Code_ReportError("Invalid surface dimensions", false);
    // Truncated, not rounded: 1.9 addresses surface 1.
    int32_t id = Real_TruncateToInt32(args[0].real);
    int w = int(width), h = int(height);
    // The application surface is not resized here. The size is only noted in g_RoomDraw for the
    // room drawing, and the script gets 1 at once, before any resize has taken place. A further
    // request made before the first is served overwrites its size.
    if (id == GR_Surface_Get_Application_Surface()) {
        g_RoomDraw.resizeRequested = true;
        g_RoomDraw.resizeWidth = w, g_RoomDraw.resizeHeight = h;
        return SetNumber(result, 1);
    }
    // Tested after the application surface, whose request is therefore accepted without an
    // existence check.
    if (!GR_Surface_Exists(id)) return Code_ReportError("Surface does not exist", false);
    SetNumber(result, GR_Surface_Resize(id, w, h) ? 1 : 0);
}

// The id is handed on without an Exists test, so this built-in itself reports nothing about an
// unknown surface.
void F_SurfaceFree(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { GR_Surface_Free(Id(args, 0), false); }
void F_SurfaceExists(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GR_Surface_Exists(Id(args, 0)) ? 1 : 0);
}
// The size queries make no Exists report either; the script gets whatever number the surface table
// returns for the id.
void F_SurfaceGetWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GR_Surface_Get_Width(Id(args, 0)));
}
void F_SurfaceGetHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GR_Surface_Get_Height(Id(args, 0)));
}
// Returns the texture id, not an address, in a pointer value. Widening it through intptr_t keeps
// the sign, so an id of -1 is still -1 when read back as an integer.
void F_SurfaceGetTexture(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Whatever the result held has to be released before its kind and pointer are overwritten;
    // afterwards it could no longer be found.
    ScriptValue_Free(result);
    result.kind = VALUE_PTR;
    result.ptr = reinterpret_cast<void*>(intptr_t(GR_Surface_Get_Texture(Id(args, 0))));
}
// The three target built-ins turn the success flag into 1 or 0, so a script can tell whether the
// target changed.
void F_SurfaceSetTarget(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GR_Surface_Set_Target(Id(args, 0)) ? 1 : 0);
}
void F_SurfaceSetTargetExt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GR_Surface_Set_Target_Ext(Id(args, 0), Id(args, 1)) ? 1 : 0);
}
void F_SurfaceResetTarget(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Surface_Reset_Target() ? 1 : 0);
}

// Writes the registered function, which rounds the id and tests the surface, and opens the _Body
// function whose braces follow the macro's use. The body gets an existing surface; for a missing
// one the error is reported and the body is skipped. Neither way is the script result set.
#define SURFACE_BUILTIN(name)                                               \
    void name##_Body(int32_t id, const Args a);                             \
    void name(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {      \
        int32_t id = Id(a, 0);                                              \
        if (Exists(id)) name##_Body(id, a);                                 \
    }                                                                       \
    void name##_Body(int32_t id, const Args a)

SURFACE_BUILTIN(F_DrawSurface) { GR_Surface_Draw(id, Single(a, 1), Single(a, 2)); }
// Argument 6 is the colour and 7 the alpha. Colours go through Value_Rounded in the surface forms,
// not through the Colour helper the sprite forms use.
SURFACE_BUILTIN(F_DrawSurfaceExt) {
    GR_Surface_Draw_Ext(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5),
                        Value_Rounded(a[6]), Single(a, 7));
}
SURFACE_BUILTIN(F_DrawSurfaceStretched) {
    GR_Surface_Draw_Stretched(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), kWhite, GR_Draw_Get_Alpha());
}
SURFACE_BUILTIN(F_DrawSurfaceStretchedExt) {
    GR_Surface_Draw_Stretched(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Value_Rounded(a[5]),
                              Single(a, 6));
}
// Uses the shared part drawing with scales of 1, white and the current drawing alpha; the ext form
// below supplies these from arguments 7 to 10.
SURFACE_BUILTIN(F_DrawSurfacePart) {
    GR_Surface_Draw_Part(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), 1, 1,
                         kWhite, GR_Draw_Get_Alpha());
}
SURFACE_BUILTIN(F_DrawSurfacePartExt) {
    GR_Surface_Draw_Part(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6),
                         Single(a, 7), Single(a, 8), Value_Rounded(a[9]), Single(a, 10));
}
// Arguments 10 to 13 are four separate colours, followed by one alpha.
SURFACE_BUILTIN(F_DrawSurfaceGeneral) {
    GR_Surface_Draw_General(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6),
                            Single(a, 7), Single(a, 8), Single(a, 9), Value_Rounded(a[10]), Value_Rounded(a[11]),
                            Value_Rounded(a[12]), Value_Rounded(a[13]), Single(a, 14));
}
// Tiles over the area from (0, 0) to the room's size, even when the current target has another
// size.
SURFACE_BUILTIN(F_DrawSurfaceTiled) {
    GR_Surface_Draw_Tiled(id, Single(a, 1), Single(a, 2), 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(), kWhite,
                          GR_Draw_Get_Alpha());
}
SURFACE_BUILTIN(F_DrawSurfaceTiledExt) {
    GR_Surface_Draw_Tiled(id, Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), true, true, 0, 0, RoomWidth(),
                          RoomHeight(), Value_Rounded(a[5]), Single(a, 6));
}

// Saves a rectangle of the surface, cut to the surface, as it holds it, alpha included. A name
// that is not a text is refused like an empty one.
void SaveRectangle(int32_t id, const ScriptValue& name, int x, int y, int w, int h) {
    // Null is tested before the first character is read, since a value that is no text gives no
    // pointer.
    const char* file = Value_Text(name);
    if (!file || !*file) return Code_ReportError("Trying to save surface to empty image file name.", false);
    // Cuts the rectangle in place, so the calls below use the reduced values: 50 by 50 at (80, 90)
    // on a surface of 100 by 100 becomes 20 by 10. When it returns false, no file is written and
    // nothing is reported.
    if (!Image_ClipRectangle(&x, &y, &w, &h, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id))) return;
    // The returned buffer belongs to this function and must go back through MemoryManager::Free. A
    // failed read gives null and ends the save without a report.
    uint32_t* pixels = GraphicsAPI_ReadTexturePixels(TextureOf(id), x, y, w, h);
    if (!pixels) return;
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    // The pixels are changed in place, and this has to happen before the write: the device words
    // hold red and blue the other way round from the order the file needs.
    Image_SwapRedBlue(bytes, w, h);
    write_png_file(file, bytes, w, h);
    MemoryManager::Free(pixels);
}

// Starts from the whole surface, so the cut in SaveRectangle takes nothing away.
SURFACE_BUILTIN(F_SurfaceSave) { SaveRectangle(id, a[1], 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id)); }
// Arguments 2 to 5 are x, y, width and height, each narrowed to single precision and rounded.
SURFACE_BUILTIN(F_SurfaceSavePart) {
    SaveRectangle(id, a[1], SingleRounded(a, 2), SingleRounded(a, 3), SingleRounded(a, 4), SingleRounded(a, 5));
}

// The pixel as 0xAABBGGRR, 0 when it cannot be read.
double Pixel(int32_t id, const Args a) {
    // Reads a rectangle of one pixel into a buffer of its own. The position is not checked against
    // the surface here; the null test below covers a read that fails.
    uint32_t* pixel = GraphicsAPI_ReadTexturePixels(TextureOf(id), SingleRounded(a, 1), SingleRounded(a, 2), 1, 1);
    if (!pixel) return 0;
    // Exchanges the outer colour bytes and leaves alpha and green: a device word of 0xFF112233
    // becomes 0xFF332211. The value is taken out before the buffer is freed.
    uint32_t word = SwapRedBlue(*pixel);
    MemoryManager::Free(pixel);
    // The word is unsigned and a double holds 32-bit integers exactly, so a high alpha does not
    // turn the number negative: 0xFF332211 is returned as 4281541137.
    return double(word);
}

// Drops the alpha byte, so 0xFF332211 comes back as 0x332211, or 3351057. A pixel that cannot be
// read gives 0, the same as black. For a missing surface the result is not set.
void F_SurfaceGetPixel(ScriptValue& result, CInstance*, CInstance*, int32_t, Args a) {
    int32_t id = Id(a, 0);
    if (Exists(id)) SetNumber(result, double(uint32_t(Pixel(id, a)) & 0xFFFFFF));
}
// Keeps the alpha, so opaque black, 0xFF000000, can be told from the 0 of a failed read.
void F_SurfaceGetPixelExt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args a) {
    int32_t id = Id(a, 0);
    if (Exists(id)) SetNumber(result, Pixel(id, a));
}

// Copies a rectangle of the source to (x, y) of the destination, unscaled.
void Copy(const Args a, bool part) {
    // The destination comes first, with its position in arguments 1 and 2; the source is argument
    // 3.
    int32_t destination = Id(a, 0), source = Id(a, 3);
    // The test stops at the first missing surface, so a call with two bad ids makes one report,
    // about the destination.
    if (!Exists(destination) || !Exists(source)) return;
    int left = 0, top = 0, w = GR_Surface_Get_Width(source), h = GR_Surface_Get_Height(source);
    // The commas make this one statement, so the condition governs the four assignments together.
    // Arguments 4 to 7 are read only for the part form; surface_copy is registered with four
    // arguments and has none there.
    if (part) left = Value_Rounded(a[4]), top = Value_Rounded(a[5]), w = Value_Rounded(a[6]), h = Value_Rounded(a[7]);
    // The rectangle is passed on as given; it is not cut to either surface here.
    GraphicsAPI_CopyTextureRegion(TextureOf(destination), Value_Rounded(a[1]), Value_Rounded(a[2]), TextureOf(source),
                                  left, top, w, h);
}
void F_SurfaceCopy(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Copy(a, false); }
void F_SurfaceCopyPart(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Copy(a, true); }

void F_ShaderEnableCornerId(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // Set before the checks, so the script gets -1 on every path, including the one that changes
    // the setting.
    SetNumber(result, -1);
    if (argc != 1) return Code_ReportError("draw_enable_corner_id: Illegal argument count", false);
    if (args[0].Kind() != VALUE_REAL) return Code_ReportError("draw_enable_corner_id: Illegal argument type", false);
    // Values above 0.5 switch it on; 0.5 itself and NaN switch it off.
    GR_Texture_Set_Corner_Ids(args[0].real > 0.5);
}

#undef SURFACE_BUILTIN

}  // namespace

// Apart from surface_resize and shader_enable_corner_id, which also test argc themselves, the
// functions read their arguments unchecked. The count given here must cover the highest index
// used: surface_copy_part reads a[7] and is registered with 8.
void GraphicsFunctions_RegisterSurfaces() {
    Function_Register("surface_create", F_SurfaceCreate, 2);
    Function_Register("surface_resize", F_SurfaceResize, 3);
    Function_Register("surface_free", F_SurfaceFree, 1);
    Function_Register("surface_exists", F_SurfaceExists, 1);
    Function_Register("surface_get_width", F_SurfaceGetWidth, 1);
    Function_Register("surface_get_height", F_SurfaceGetHeight, 1);
    Function_Register("surface_get_texture", F_SurfaceGetTexture, 1);
    Function_Register("surface_set_target", F_SurfaceSetTarget, 1);
    Function_Register("surface_set_target_ext", F_SurfaceSetTargetExt, 2);
    Function_Register("surface_reset_target", F_SurfaceResetTarget, 0);
    Function_Register("draw_surface", F_DrawSurface, 3);
    Function_Register("draw_surface_ext", F_DrawSurfaceExt, 8);
    Function_Register("draw_surface_stretched", F_DrawSurfaceStretched, 5);
    Function_Register("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7);
    Function_Register("draw_surface_part", F_DrawSurfacePart, 7);
    Function_Register("draw_surface_part_ext", F_DrawSurfacePartExt, 11);
    Function_Register("draw_surface_general", F_DrawSurfaceGeneral, 15);
    Function_Register("draw_surface_tiled", F_DrawSurfaceTiled, 3);
    Function_Register("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7);
    Function_Register("surface_save", F_SurfaceSave, 2);
    Function_Register("surface_save_part", F_SurfaceSavePart, 6);
    Function_Register("surface_getpixel", F_SurfaceGetPixel, 3);
    Function_Register("surface_getpixel_ext", F_SurfaceGetPixelExt, 3);
    Function_Register("surface_copy", F_SurfaceCopy, 4);
    Function_Register("surface_copy_part", F_SurfaceCopyPart, 8);
    Function_Register("shader_enable_corner_id", F_ShaderEnableCornerId, 1);
}
