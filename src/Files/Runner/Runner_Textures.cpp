// Texture page entries in the file image and the "TXTR" chunk's page textures.
#include "Files/Runner/Runner_Textures.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Runner/GameImage.h"

int16_t TPE_Field(const TPE* tpe, int field) {
    return int16_t(ReadU16(reinterpret_cast<const uint8_t*>(tpe) + 2 * field));
}

const TPE* TPE_AtOffset(GameImage& image, uint32_t offset, bool* ok) {
    *ok = true;
    if (offset == 0) return nullptr;
    // The drawing code reads entries as 16-bit fields, so they must stand on an even offset.
    if (offset & 1) {
        image.Damage(offset, "a texture page entry stands on an odd offset");
        *ok = false;
        return nullptr;
    }
    const uint8_t* p = image.At(offset, kTPESize, "a texture page entry lies outside the file");
    *ok = p != nullptr;
    return reinterpret_cast<const TPE*>(p);
}
