#pragma once
// CBitmap32: a 32-bit image in memory that carries pixels between decoded files, in-memory
// bitmaps, resource data, textures and streams. Pixels are 0xAARRGGBB words, row 0 at the top,
// no padding. Every operation on an invalid bitmap does nothing or returns nothing.
#include <cstddef>
#include <cstdint>

class CStream;
class IBitmap;

struct SPixelBuffer {
    int32_t size = 0;            // bytes
    uint32_t* pixels = nullptr;  // width × height words
};

struct SBoundingBox {
    int32_t left, top, right, bottom;
};

// Each of the three low bytes round(a × (1 − t) + b × t), ties to even; the top byte 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t);

class CBitmap32 {
public:
    enum GradientKind { kHorizontal = 0, kVertical, kRectangle, kEllipse, kDoubleHorizontal, kDoubleVertical };

    CBitmap32() = default;
    CBitmap32(const CBitmap32& other);
    // The rectangle of the source; valid only when it lies inside the source.
    CBitmap32(const CBitmap32& source, int x, int y, int width, int height);
    // Filled with the opaque script colour; sizes below 1 become 1.
    CBitmap32(int width, int height, int32_t colour);
    // The stream form: version 540 (compressed pixels) or 800 (raw pixels).
    explicit CBitmap32(CStream* stream);
    // A 24- or 32-bit bitmap made opaque; other formats are converted first.
    CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smooth);
    // keepAlpha: a 32-bit bitmap's rows as they are; otherwise as the constructor above.
    CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    // A gradient from colour 1 to colour 2 (script colours), opaque.
    CBitmap32(int width, int height, int32_t colour1, int32_t colour2, int kind);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;

    bool IsValid() const { return m_valid != 0; }
    void Assign(const CBitmap32& other);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const SPixelBuffer& GetData() const { return m_data; }
    SPixelBuffer& GetData() { return m_data; }
    void SetAlphaFromBitmap(const CBitmap32* other);
    void RemoveBackground();
    void BleedColour();
    void SmoothEdges();
    void Resize(int width, int height);
    // A new record the caller frees with the memory manager.
    SBoundingBox* GetBoundingBox() const;
    IBitmap* ToBitmap24() const;
    IBitmap* ToBitmap32() const;

private:
    bool Allocate(int width, int height);
    void Release();
    void ReadOpaque(const IBitmap* bitmap);
    void Read32(const IBitmap* bitmap);
    void FinishImport(bool removeBackground, bool smooth);
    void ReadStream(CStream* stream);
    // A new bitmap of the format and this size, each pixel written by store(destination, pixel).
    IBitmap* Export(int format, int pixelBytes, void (*store)(uint8_t* destination, uint32_t pixel)) const;
    uint32_t& At(int x, int y) { return m_data.pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return m_data.pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    uint8_t m_valid = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    SPixelBuffer m_data;
};
