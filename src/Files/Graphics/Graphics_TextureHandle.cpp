/*
 * Tries the handle as a texture id first and only then as a page entry, whose page must itself be
 * an existing texture.
 */
#include "Files/Graphics/Graphics_TextureHandle.h"

#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"

SD3DTexture* GR_Texture_From_Handle(int32_t handle) {
    if (handle == -1) return nullptr;
    if (GR_Texture_Exists(handle)) return GR_Texture_Get_API_Texture(handle);
    const TPE* tpe = TPE_Get(handle);
    return tpe && GR_Texture_Exists(tpe->page) ? GR_Texture_Get_API_Texture(tpe->page) : nullptr;
}
