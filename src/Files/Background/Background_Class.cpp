/*
 * Fills a background from its game-file entry, taking its size from the texture page entry found
 * there, and chooses the texture handle to give out.
 */
#include "Files/Background/Background_Class.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Runner/GameImage.h"
#include "Files/Runner/Runner_Textures.h"

bool CBackground::LoadFromChunk(GameImage& image, uint32_t entry) {
    // Comes before the check, so a failed load still drops the earlier bitmap and texture.
    Release();
    const uint8_t* p = image.At(entry, 20, "a background entry lies outside the file");
    if (!p) return false;
    transparent = ReadU32(p + 4) != 0;
    smooth = ReadU32(p + 8) != 0;
    preload = ReadU32(p + 12) != 0;
    bool ok;
    tpe = TPE_AtOffset(image, ReadU32(p + 16), &ok);
    width = tpe ? tpe->frameW : 0;
    height = tpe ? tpe->frameH : 0;
    return ok;
}

int32_t CBackground::GetTexture() const { return tpe ? TPE_Handle(tpe) : texture; }
