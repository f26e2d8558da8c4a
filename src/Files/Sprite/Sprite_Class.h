#pragma once
// A sprite: frames of one size with an origin, a bounding box and, for exact collisions, one
// 1-bit mask per frame (or one shared mask). Frames of a game-file sprite are texture page
// entries inside the file image; frames of a run-time sprite are bitmaps of its own.
#include <cstddef>
#include <cstdint>

class CBitmap32;
class CSkeletonSprite;
class CVectorData;
class GameImage;
class IBitmap;
struct TPE;

// One collision mask: width × height bytes, row by row, 1 = solid.
struct SSpriteMask {
    uint32_t size;
    uint8_t* bytes;
};

// Where an instance stands, as the collision tests see it.
struct SSpritePlacement {
    int32_t frame;                         // any integer: wrapped by the mask count
    int32_t left, top, right, bottom;      // the instance's bounding box in room pixels
    int32_t x, y;                          // the instance position, whole pixels
    float xscale, yscale, angle;           // angle in degrees
};

enum { kSpriteBitmap = 0, kSpriteVector = 1, kSpriteSkeleton = 2 };

class CSprite {
public:
    CSprite() { Clear(); }
    virtual ~CSprite() { Clear(); }
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Releases everything and restores the defaults.
    void Clear();
    // Reads the "SPRT" entry at offset entry of the image; false (damage reported) when any of
    // it lies outside the image.
    bool LoadFromChunk(GameImage& image, uint32_t entry);
    // The greatest distance from the origin to a frame corner, each rounded up.
    int32_t ComputeBoundingRadius() const;

    // The frame's page entry; null for a sprite without frames or page entries.
    const TPE* GetTPE(int32_t frame) const;
    // The texture handle scripts get for the frame (wrapped into range): the texture of a sprite
    // with textures of its own, else the handle of its page entry; -1 for a vector sprite or a
    // sprite without frames.
    int32_t GetTexture(int32_t frame) const;
    // The frame wrapped into 0 .. count - 1 (count above 0).
    static int32_t WrapFrame(int32_t frame, int32_t count);
    // The mask the frame uses, null when the sprite has none.
    const SSpriteMask* GetMask(int32_t frame) const;

    // Run-time frames (Sprite_Frames.cpp). After any change of frames: the textures, the
    // sprite's own page entries, the box and the masks are rebuilt.
    // Takes the bitmaps as the frames (all of the first one's size); origin, precise flag
    // and preload as given, bounding-box mode automatic.
    void SetFrames(CBitmap32** frames, int32_t count, int32_t xorigin, int32_t yorigin, bool precise, bool transparent,
                   bool smooth, bool preload);
    // A PNG file (save area first, then the game's folder) cut into count strips of equal width;
    // the sprite is preloaded whatever preload asks.
    bool LoadFromFile(const char* path, int32_t count, bool removeBack, bool smooth, bool preload, int32_t xorigin,
                      int32_t yorigin, bool precise);
    // Decoded pixels (0xAARRGGBB) cut into count strips; the plain conversion keeps the alpha.
    bool LoadStrip(const uint32_t* pixels, int32_t w, int32_t h, int32_t count, bool removeBack, bool smooth,
                   bool preload, int32_t xorigin, int32_t yorigin, bool precise);
    // Vector data from bytes (a ".vns" file's whole contents) with the origin given; the sprite
    // becomes a vector sprite. False when the data is damaged (the sprite is then cleared).
    bool LoadVectorData(const uint8_t* data, size_t size, int32_t xorigin, int32_t yorigin);
    // A ".vns" file (save area first, then the game's folder) through LoadVectorData.
    bool LoadVectorFile(const char* path, int32_t xorigin, int32_t yorigin);
    // Reads a game-file sprite's frames back from its texture pages into bitmaps of its own; false
    // when a read fails or the sprite is not a bitmap sprite.
    bool FramesFromPages();
    // Appends the bitmap as a new last frame, resized to the sprite's size (an empty sprite takes
    // the bitmap's size).
    void AddFrame(CBitmap32* bitmap);
    // Appends copies of the other sprite's frame bitmaps resized to this sprite's size.
    void MergeFrames(const CSprite& other);
    // Each frame's alpha lowered to the grey level of the other's frame (index modulo its count).
    void SetAlphaFrom(const CSprite& other);
    // Textures and own page entries made anew from the frame bitmaps; only for a sprite with
    // frames of its own (a game-file sprite's frames are page entries of the file).
    void CreateTextures();
    // Makes this sprite a copy of the other with frames, textures and page entries of its own.
    void CopyFrom(const CSprite& other);
    // Recomputes the bounding radius and, unless manual, the box.
    void CalcBoundingBox();
    // One mask per frame when precise and transparent, a pixel solid when its alpha is above 0.
    void BuildMasks();
    // Masks by shape (0 precise by tolerance, 1 rectangle, 2 ellipse, 3 diamond); mode 0 or 1
    // the full image, 2 the given box. A sprite on the game file's page entries takes its frames
    // back from the pages first; when that fails it is left without masks.
    void CollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t kind, uint32_t tolerance);
    // Writes one frame, or all frames side by side, as a PNG file into the save area.
    bool SaveFrame(int32_t frame, const char* path) const;
    bool SaveStrip(const char* path) const;

    // Drawing of one frame (wrapped into range) from its page entry; angles in degrees,
    // colours are script colours. A frame that fails to draw prints
    // "Error attempting to draw sprite %s\n". Draw, DrawSimple and DrawGeneral skip frames that
    // lie farther than the bounding radius (times the larger scale) outside the cull rectangle.
    void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t colour,
              float alpha) const;
    void DrawSimple(int32_t frame, float x, float y) const;
    // At (x, y) with the origin ignored, scaled to width × height.
    void DrawStretched(int32_t frame, float x, float y, float w, float h, int32_t colour, float alpha) const;
    void DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                  float yscale, int32_t colour, float alpha) const;
    void DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                     float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) const;
    // The frame's corners at four points.
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 int32_t colour, float alpha) const;
    // Tiled over the view, horizontally and / or vertically.
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                   float areaX, float areaY, float areaW, float areaH, int32_t colour, float alpha) const;

    // Collision tests; the caller has found the boxes overlapping, these decide on the pixels.
    bool PointCollision(const SSpritePlacement& at, int32_t px, int32_t py) const;
    bool RectangleCollision(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) const;
    bool EllipseCollision(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) const;
    bool LineCollision(const SSpritePlacement& at, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

    int32_t bboxMode = 0;                  // 0 automatic, 1 full image, 2 manual
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive, frame pixels
    int32_t frameCount = 0;
    int32_t width = 1, height = 1;
    int32_t originX = 0, originY = 0;
    int32_t boundingRadius = 0;
    uint8_t precise = 1;
    uint8_t hasMasks = 0;
    uint8_t transparent = 1;
    uint8_t smooth = 0;
    uint8_t preload = 1;
    uint8_t masksPerFrame = 0;
    int32_t maskCount = 0;
    SSpriteMask* masks = nullptr;
    const TPE** frames = nullptr;          // one per frame, null for none
    // Run-time sprites: the pixels of each frame, one texture each (-1 when released), and page
    // entries of the sprite's own that name those textures.
    int32_t bitmapCount = 0;
    CBitmap32** bitmaps = nullptr;
    int32_t textureCount = 0;
    int32_t* textures = nullptr;
    uint8_t ownPageEntries = 0;
    int32_t ownEntryCount = 0;
    TPE* ownEntries = nullptr;
    const char* name = nullptr;            // the list's copy
    int32_t index = 0;
    int32_t kind = kSpriteBitmap;
    CVectorData* vectorData = nullptr;     // vector sprites: owned
    CSkeletonSprite* skeleton = nullptr;   // skeleton sprites: owned

private:
    // Clear, keeping the list's name and index.
    void ClearKeepingPlace();
    // Size, box, radius and masks from the vector data just read; fromFile as for a ".vns" file.
    void TakeVectorData(CVectorData* data, bool fromFile);
    // The vector data of a "SPRT" entry, starting at offset at of the image.
    bool LoadVectorEntry(GameImage& image, uint32_t at);
    // The skeleton data of a "SPRT" entry: five words at offset at, then the data block.
    bool LoadSkeletonEntry(GameImage& image, uint32_t at);
    void FreeFrames();
    // Textures, own page entries, box and masks after a change of frames.
    void RebuildFrames();
    // Whether a frame drawn at (x, y) with that radius can be seen.
    static bool Visible(float x, float y, float radius);
    void Report(bool drawn) const;
    bool ReadMasks(GameImage& image, uint32_t at, uint32_t count);
    void FreeMasks();
    // The frame pixel that a room point maps to through the rotated mapping.
    void MapRotated(const SSpritePlacement& at, double x, double y, int32_t* mx, int32_t* my) const;
    // Whether the mapped frame pixel is solid in the mask.
    static bool Solid(const SSpriteMask* mask, int32_t width, int32_t height, int32_t mx, int32_t my);
    bool RectangleScan(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool ellipse) const;
};

// Inline: every sprite drawn asks for its frame's page entry.
inline int32_t CSprite::WrapFrame(int32_t frame, int32_t count) {
    int32_t wrapped = frame % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

inline const TPE* CSprite::GetTPE(int32_t frame) const {
    if (!frames || frameCount <= 0) return nullptr;
    return frames[WrapFrame(frame, frameCount)];
}

// A file's bytes from the save area, else from the game's folder (a memory-manager block); null
// when neither has it.
void* Sprite_ReadFile(const char* path, int* size);

// Exact collision of two placed sprites: scans the overlap of the two boxes for a pixel solid
// in both.
bool PreciseCollision(const CSprite* a, const SSpritePlacement& atA, const CSprite* b, const SSpritePlacement& atB);
