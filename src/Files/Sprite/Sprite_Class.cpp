// The sprite record: defaults, the "SPRT" entry with its masks, frames and bounding radius.
#include "Files/Sprite/Sprite_Class.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "Files/Animation/SkeletonSprite.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Runner/GameImage.h"
#include "Files/Runner/Runner_Textures.h"
#include "Files/Sprite/Vector_Data.h"
#include "Platform/MemoryManager.h"

// Relies on maskCount matching the array, so code that allocates masks sets the count before
// filling them.
void CSprite::FreeMasks() {
    for (int32_t i = 0; i < maskCount; ++i) MemoryManager::Free(masks[i].bytes);
    MemoryManager::Free(masks);
    masks = nullptr;
    maskCount = 0;
    hasMasks = 0;
}

void CSprite::Clear() {
    FreeMasks();
    FreeFrames();
    delete vectorData;
    vectorData = nullptr;
    delete skeleton;
    skeleton = nullptr;
    width = height = 1;
    frameCount = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    transparent = 1;
    smooth = 0;
    preload = 1;
    bboxMode = 0;
    precise = 1;
    originX = originY = 0;
    boundingRadius = 0;
    masksPerFrame = 0;
    name = nullptr;
    index = 0;
    kind = kSpriteBitmap;
}

// Takes the distance to all four frame corners and keeps the largest. For 32 × 16 with origin (0,
// 0) they are 0, 32, 16 and 36, since the square root of 1280 is 35.8, so the radius is 36.
int32_t CSprite::ComputeBoundingRadius() const {
    // Origins and sizes come from the file: the distances are taken in 64 bits and a radius
    // beyond the 32-bit range is held at its largest value.
    auto corner = [](int64_t dx, int64_t dy) {
        float squared = float(dx) * float(dx) + float(dy) * float(dy);
        double radius = std::ceil(std::sqrt(squared));
        return radius < double(INT32_MAX) ? int32_t(radius) : INT32_MAX;
    };
    int64_t ox = originX, oy = originY, w = width, h = height;
    int32_t radius = corner(ox, oy);
    for (int32_t r : {corner(w - ox, oy), corner(ox, h - oy), corner(w - ox, h - oy)})
        if (r > radius) radius = r;
    return radius;
}

// Reads the fixed words, then branches on the word at +56: -1 means a type word stands at +64,
// while zero or more is a frame count with that many page entry offsets after it. A false return
// can leave fields already filled, so the caller must not use the sprite then.
bool CSprite::LoadFromChunk(GameImage& image, uint32_t entry) {
    Clear();
    const uint8_t* p = image.At(entry, 15 * 4, "a sprite entry lies outside the file");
    if (!p) return false;
    width = ReadI32(p + 4);
    height = ReadI32(p + 8);
    // The box is stored as left, right, bottom, top.
    bboxLeft = ReadI32(p + 12);
    bboxRight = ReadI32(p + 16);
    bboxBottom = ReadI32(p + 20);
    bboxTop = ReadI32(p + 24);
    transparent = ReadU32(p + 28) != 0;
    smooth = ReadU32(p + 32) != 0;
    preload = ReadU32(p + 36) != 0;
    bboxMode = ReadI32(p + 40);
    precise = ReadU32(p + 44) != 0;
    originX = ReadI32(p + 48);
    originY = ReadI32(p + 52);
    // Checked here because ReadMasks turns both sizes into unsigned numbers, where a negative one
    // would become huge.
    if (width < 0 || height < 0) {
        image.Damage(entry + 4, "a sprite's size is negative");
        return false;
    }
    int32_t count = ReadI32(p + 56);
    uint32_t maskWord;
    if (count == -1) {
        uint32_t type;
        if (!image.Word(entry + 64, &type, "a sprite's type lies outside the file")) return false;
        if (type == kSpriteVector) return LoadVectorEntry(image, entry + 72);
        if (type == kSpriteSkeleton) return LoadSkeletonEntry(image, entry + 72);
        // A type other than the three known ones is kept as the kind and accepted, leaving a
        // sprite without frames.
        if (type != kSpriteBitmap) {
            kind = int32_t(type);
            return true;
        }
        maskWord = entry + 60;
    } else {
        if (count < 0) {
            image.Damage(entry + 56, "a sprite's frame count is negative");
            return false;
        }
        // The fixed words were inside the image, so the subtraction cannot wrap, and the 64-bit
        // product cannot overflow for a large count.
        if (uint64_t(count) * 4 > image.Size() - (entry + 60)) {
            image.Damage(entry + 60, "a sprite's frame list runs past the file");
            return false;
        }
        frames = static_cast<const TPE**>(MEM_ALLOC(sizeof(TPE*) * size_t(count > 0 ? count : 1), true));
        frameCount = count;
        for (int32_t i = 0; i < count; ++i) {
            bool ok;
            // Damage is told by ok; a null pointer alone is a frame without a page entry.
            frames[i] = TPE_AtOffset(image, ReadU32(p + 60 + 4 * size_t(i)), &ok);
            if (!ok) return false;
        }
        // The mask count follows the list: with 3 frames it is at entry + 72.
        maskWord = entry + 60 + 4 * uint32_t(count);
    }
    uint32_t maskTotal;
    if (!image.Word(maskWord, &maskTotal, "a sprite's mask count lies outside the file")) return false;
    if (maskTotal == 0) return true;  // without masks the radius stays 0
    boundingRadius = ComputeBoundingRadius();
    return ReadMasks(image, maskWord + 4, maskTotal);
}

bool CSprite::ReadMasks(GameImage& image, uint32_t at, uint32_t count) {
    // Rows are padded to whole bytes: width 10 takes 2 bytes, so 4 rows take 8 bytes packed and 40
    // once unpacked to one byte per pixel.
    const uint32_t rowBytes = (uint32_t(width) + 7) / 8;
    const uint64_t packed = uint64_t(rowBytes) * uint32_t(height);
    // For masks without pixels the first test passes with any count, so the count itself is
    // bounded before the array is allocated.
    if (uint64_t(count) * packed > image.Size() - at || (packed == 0 && count > image.Size())) {
        image.Damage(at, "a sprite's masks run past the file");
        return false;
    }
    const size_t bytes = size_t(width) * size_t(height);
    if (bytes > size_t(INT32_MAX)) {
        image.Damage(at, "a sprite's masks are too large");
        return false;
    }
    masksPerFrame = int64_t(count) == frameCount;
    masks = static_cast<SSpriteMask*>(MEM_ALLOC(sizeof(SSpriteMask) * count, true));
    maskCount = int32_t(count);
    const uint8_t* source = image.Base() + at;
    for (uint32_t m = 0; m < count; ++m) {
        uint8_t* mask = static_cast<uint8_t*>(MEM_ALLOC(bytes ? bytes : 1, true));
        masks[m] = {uint32_t(bytes), mask};
        // A mask without pixels has no rows to read, however tall the sprite says it is.
        if (bytes == 0) continue;
        // The highest bit is the leftmost pixel: x = 10 reads bit 5 of the row's second byte. The
        // source pointer runs on from one mask into the next.
        for (int32_t y = 0; y < height; ++y, source += rowBytes)
            for (int32_t x = 0; x < width; ++x) mask[size_t(y) * size_t(width) + size_t(x)] = (source[x >> 3] >> (7 - (x & 7))) & 1;
    }
    hasMasks = 1;
    return true;
}

int32_t CSprite::GetTexture(int32_t frame) const {
    // A skeleton sprite passes this test with its huge frame count, but having no page entries it
    // ends at -1 as well.
    if (kind == kSpriteVector || frameCount <= 0) return -1;
    if (textureCount > 0 && textures) return textures[WrapFrame(frame, textureCount)];
    const TPE* entry = GetTPE(frame);
    return entry ? TPE_Handle(entry) : -1;
}

const SSpriteMask* CSprite::GetMask(int32_t frame) const {
    if (!hasMasks || maskCount <= 0) return nullptr;
    // With a single shared mask each frame wraps to mask 0; with 4 masks frame -1 uses mask 3.
    return &masks[WrapFrame(frame, maskCount)];
}

bool CSprite::LoadVectorEntry(GameImage& image, uint32_t at) {
    if (at > image.Size()) {
        image.Damage(at, "a vector sprite's data lies outside the file");
        return false;
    }
    CVectorData* data = new CVectorData;
    size_t failedAt;
    const char* reason;
    if (!data->Read(image.Base() + at, image.Size() - at, &failedAt, &reason)) {
        delete data;
        // The failure position counts from the start of the vector data, so adding at turns it
        // into an image offset.
        image.Damage(uint32_t(at + failedAt), reason);
        return false;
    }
    TakeVectorData(data, false);
    return true;
}

void CSprite::ClearKeepingPlace() {
    const char* keptName = name;
    const int32_t keptIndex = index;
    Clear();
    name = keptName;
    index = keptIndex;
}

bool CSprite::LoadVectorData(const uint8_t* bytes, size_t size, int32_t xorigin, int32_t yorigin) {
    ClearKeepingPlace();
    CVectorData* data = new CVectorData;
    size_t failedAt;
    const char* reason;
    if (!data->Read(bytes, size, &failedAt, &reason)) {
        delete data;
        ClearKeepingPlace();
        return false;
    }
    // Set before TakeVectorData, which measures the radius from the origin.
    originX = xorigin;
    originY = yorigin;
    TakeVectorData(data, true);
    return true;
}

// Takes ownership of data, which Clear later deletes. An entry without masks keeps the box read
// from the game file, while a run-time file or data with masks takes the box from the vector
// bounds.
void CSprite::TakeVectorData(CVectorData* data, bool fromFile) {
    kind = kSpriteVector;
    vectorData = data;
    frameCount = int32_t(data->frames.size());
    transparent = 1;
    const bool withMasks = !data->masks.empty();
    if (withMasks) {
        width = data->maskWidth;
        height = data->maskHeight;
        masks = static_cast<SSpriteMask*>(MEM_ALLOC(sizeof(SSpriteMask) * data->masks.size(), true));
        maskCount = int32_t(data->masks.size());
        for (size_t m = 0; m < data->masks.size(); ++m) {
            const std::vector<uint8_t>& source = data->masks[m];
            // The masks are copied because FreeMasks releases each block through the memory
            // manager. An empty mask still gets a block of one byte.
            uint8_t* bytes = static_cast<uint8_t*>(MEM_ALLOC(source.empty() ? 1 : source.size(), true));
            std::copy(source.begin(), source.end(), bytes);
            masks[m] = {uint32_t(source.size()), bytes};
        }
        hasMasks = 1;
        masksPerFrame = maskCount == frameCount;
    } else {
        width = VectorTwips_Whole(data->right);
        height = VectorTwips_Whole(data->bottom);
    }
    if (fromFile) {
        precise = withMasks;
        bboxMode = 0;
        preload = 1;
    }
    if (fromFile || withMasks) {
        bboxLeft = VectorTwips_Whole(data->left);
        bboxRight = VectorTwips_Whole(data->right);
        bboxTop = VectorTwips_Whole(data->top);
        bboxBottom = VectorTwips_Whole(data->bottom);
    }
    // The farthest box corner from the origin, truncated.
    int32_t radius = 0;
    for (int32_t cx : {bboxLeft, bboxRight})
        for (int32_t cy : {bboxTop, bboxBottom}) {
            // These are corners of the inclusive box, so the result can be below
            // ComputeBoundingRadius: a box of 0 to 31 by 0 to 15 with origin (0, 0) gives 34.4,
            // kept as 34, against 36 for the 32 × 16 frame.
            const float dx = float(int64_t(cx) - originX), dy = float(int64_t(cy) - originY);
            const double r = double(std::sqrt(dx * dx + dy * dy));
            radius = std::max(radius, r < double(INT32_MAX) ? int32_t(r) : INT32_MAX);
        }
    boundingRadius = radius;
    data->CreateTextures();
}

bool CSprite::LoadSkeletonEntry(GameImage& image, uint32_t at) {
    const uint8_t* words = image.At(at, 20, "a skeleton sprite's sizes lie outside the file");
    if (!words) return false;
    const uint32_t json = ReadU32(words), atlas = ReadU32(words + 4), png = ReadU32(words + 8);
    // Added in 64 bits, so three large sizes cannot wrap to a small total that passes the test.
    const uint64_t total = uint64_t(json) + atlas + png;
    if (total > image.Size() - (at + 20)) {
        image.Damage(at, "a skeleton sprite's data runs past the file");
        return false;
    }
    kind = kSpriteSkeleton;
    // With this count WrapFrame leaves frame numbers from 0 up to just below it unchanged.
    frameCount = 0x7FFFFFFF;
    skeleton = new CSkeletonSprite;
    // Skeleton data that does not read leaves the sprite without it (reported on the console).
    skeleton->LoadFromData(image.Base() + at + 20, json, atlas, png, ReadI32(words + 12), ReadI32(words + 16));
    return true;
}
