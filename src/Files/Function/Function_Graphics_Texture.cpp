// The graphics group's texture built-ins: the texture handles behind sprite frames, backgrounds
// and fonts with the texture coordinates of their images, and the sampling, preload and
// priority settings of textures. A handle is a page entry's handle or a texture id; the texture
// table's own operations take only texture ids.
#include <cmath>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// These three texts are shared by the texture and the coordinate built-ins of their resource, so
// both report a missing one alike.
constexpr const char* kNoSprite = "Trying to get texture from non-existing sprite.";
constexpr const char* kNoBackground = "Trying to get texture from non-existing background.";
constexpr const char* kNoFont = "trying to get texture from non-existing font";

// Stores an integer handle in a pointer value; it is not an address and must not be followed. The
// old content is released first, before kind and pointer are overwritten. Scripts give the value
// back through Handle, which goes by way of single precision and so keeps whole numbers exact up
// to 16777216.
void SetPointer(ScriptValue& result, int32_t handle) {
    ScriptValue_Free(result);
    result.kind = VALUE_PTR;
    result.ptr = reinterpret_cast<void*>(intptr_t(handle));
}

// A handle argument: an integer or pointer value, narrowed to single precision and rounded.
int32_t Handle(const Args args, int i) { return Real_RoundToInt32(double(float(Arg_GetIntOrPointer(args, i)))); }

// A texture id, -1 for a page entry's handle (which the texture table does not know).
int32_t TextureId(int32_t handle) { return TPE_Get(handle) ? -1 : handle; }

// The sprite of argument 0 (rounded) and the frame of argument 1 (single, rounded; a negative
// one: the caller's image_index rounded down); null after the report when there is no sprite.
const CSprite* SpriteAndFrame(CInstance* self, const Args args, int32_t* frame) {
    *frame = SingleRounded(args, 1);
    // The sign is tested after rounding, unlike in Function_GetSpriteAndFrame: -0.4 has already
    // become frame 0 here, while -1 takes the image_index. A frame of 1.6 likewise means 2 here
    // but 1 when drawing. Without an instance the replacement is 0.
    if (*frame < 0) *frame = int32_t(std::floor(self ? self->i_imageindex : 0.0f));
    const CSprite* sprite = Sprite_Get(Value_Rounded(args[0]));
    // Callers return at once on null and leave the script result as it was.
    if (!sprite) Code_ReportError(kNoSprite, false);
    return sprite;
}

// The texture coordinates of a handle's image: its page entry's rectangle over the page, else
// the whole texture.
void ReturnUVs(ScriptValue& result, int32_t handle) {
    // Order is left, top, right, bottom. These values stay when the handle is no page entry, or
    // when the entry's page is not in the texture table.
    double uvs[4] = {0, 0, 1, 1};
    const TPE* tpe = TPE_Get(handle);
    // The page is looked up only if there is an entry, so inside this block both tpe and page are
    // known not to be null.
    if (const STextureEntry* page = tpe ? GR_Texture_Get(tpe->page) : nullptr) {
        float u = page->uScale, v = page->vScale;  // 1 / the page's width and height
        // On a page 1024 wide, an entry at x 256 with a width of 128 gives a left edge of 0.25 and
        // a right edge of 0.375. The product is made in single precision and only then widened.
        uvs[0] = double(float(tpe->x) * u);
        uvs[1] = double(float(tpe->y) * v);
        // Position and size are added before scaling, so the right and bottom values are the far
        // edges of the image, not its last pixel.
        uvs[2] = double(float(tpe->x + tpe->targetW) * u);
        uvs[3] = double(float(tpe->y + tpe->targetH) * v);
    }
    Function_ReturnRealArray(result, 4, uvs);
}

void F_SpriteGetTexture(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    int32_t frame;
    const CSprite* sprite = SpriteAndFrame(self, args, &frame);
    if (!sprite) return;
    // Only a bitmap sprite goes on to GetTexture. For the others the result is the plain number
    // -1, not a pointer value, whereas a missing sprite leaves the result unset.
    if (sprite->kind != kSpriteBitmap) {
        Function_ReportError(false, "sprite_get_texture: not supported for %s",
                             sprite->kind == kSpriteVector ? "vector sprites" : "skeleton based sprites");
        ScriptValue_SetReal(result, -1);
        return;
    }
    // The handle may be that of a page entry, which ReturnUVs can resolve but the texture table
    // cannot.
    SetPointer(result, sprite->GetTexture(frame));
}

// A background has a single image, so no frame or calling instance is involved.
void F_BackgroundGetTexture(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    const CBackground* background = Background_Get(Value_Rounded(args[0]));
    if (!background) return Code_ReportError(kNoBackground, false);
    SetPointer(result, background->GetTexture());
}

// Fonts follow the same path: look up by rounded index, report and leave when missing, otherwise
// return the handle.
void F_FontGetTexture(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    const CFontZX* font = Font_Get(Value_Rounded(args[0]));
    if (!font) return Code_ReportError(kNoFont, false);
    SetPointer(result, font->GetTexture());
}

void F_SpriteGetUVs(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    int32_t frame;
    const CSprite* sprite = SpriteAndFrame(self, args, &frame);
    if (!sprite) return;
    // Refused before GetTexture is called; no array is returned, so the result stays as it was.
    if (sprite->kind != kSpriteBitmap) return Code_ReportError("sprite_get_uvs: not supported for vector sprites", false);
    ReturnUVs(result, sprite->GetTexture(frame));
}

// Uses the same handle that background_get_texture returns, so the coordinates belong to that
// texture.
void F_BackgroundGetUVs(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    const CBackground* background = Background_Get(Value_Rounded(args[0]));
    if (!background) return Code_ReportError(kNoBackground, false);
    ReturnUVs(result, background->GetTexture());
}

void F_FontGetUVs(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    const CFontZX* font = Font_Get(Value_Rounded(args[0]));
    if (!font) return Code_ReportError(kNoFont, false);
    ReturnUVs(result, font->GetTexture());
}

// TextureId turns a page entry's handle into -1 first, so the question put to the table is about a
// texture id only, even if the handle came from sprite_get_texture.
void F_TextureExists(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, GR_Texture_Exists(TextureId(Handle(args, 0))) ? 1 : 0);
}
// Like the height below, this asks the table for its UV size by texture id; a page entry's handle
// is asked for as -1.
void F_TextureGetWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, double(GR_Texture_Get_UV_Width(TextureId(Handle(args, 0)))));
}
void F_TextureGetHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, double(GR_Texture_Get_UV_Height(TextureId(Handle(args, 0)))));
}
// Takes only a flag and no texture handle, so it does not address a single texture.
void F_TextureSetInterpolation(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Set_Interpolation(Flag(args, 0));
}
// The first argument is a plain rounded number passed on as it is; it does not go through Handle
// or TextureId, as the texture arguments do.
void F_TextureSetInterpolationExt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Set_Interpolation_Ext(SingleRounded(args, 0), Flag(args, 1));
}
void F_TextureSetRepeat(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Set_Repeat(Flag(args, 0));
}
// Same argument layout as texture_set_interpolation_ext: the rounded number first, then the flag.
void F_TextureSetRepeatExt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Set_Repeat_Ext(SingleRounded(args, 0), Flag(args, 1));
}
void F_TextureSetBlending(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Set_Blending(Flag(args, 0));
}
// A page entry's handle does not lead to the preload of its page; it reaches the table as -1.
void F_TexturePreload(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Texture_Preload(TextureId(Handle(args, 0)));
}
void F_TextureSetPriority(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The priority becomes unsigned after rounding, so a negative one wraps to a very large
    // number: -1 is passed as 4294967295.
    GR_Texture_Set_Priority(TextureId(Handle(args, 0)), uint32_t(SingleRounded(args, 1)));
}

}  // namespace

// Makes the built-ins known to scripts by name. The functions never look at argc, so the count
// must not fall below what they read; the sprite ones read args[1] for the frame and need 2.
void GraphicsFunctions_RegisterTextures() {
    Function_Register("sprite_get_texture", F_SpriteGetTexture, 2);
    Function_Register("background_get_texture", F_BackgroundGetTexture, 1);
    Function_Register("font_get_texture", F_FontGetTexture, 1);
    Function_Register("sprite_get_uvs", F_SpriteGetUVs, 2);
    Function_Register("background_get_uvs", F_BackgroundGetUVs, 2);
    Function_Register("font_get_uvs", F_FontGetUVs, 2);
    Function_Register("texture_exists", F_TextureExists, 1);
    Function_Register("texture_get_width", F_TextureGetWidth, 1);
    Function_Register("texture_get_height", F_TextureGetHeight, 1);
    Function_Register("texture_set_interpolation", F_TextureSetInterpolation, 1);
    Function_Register("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2);
    Function_Register("texture_set_repeat", F_TextureSetRepeat, 1);
    Function_Register("texture_set_repeat_ext", F_TextureSetRepeatExt, 2);
    Function_Register("texture_set_blending", F_TextureSetBlending, 1);
    Function_Register("texture_preload", F_TexturePreload, 1);
    Function_Register("texture_set_priority", F_TextureSetPriority, 2);
}
