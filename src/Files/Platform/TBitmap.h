#pragma once
// An in-memory device-independent bitmap: the image block is a BMP file image without its
// two-byte signature (12 bytes of file header, the 40-byte information header, then the rows),
// which the graphics use to move pixels between textures, surfaces, the screen and resources.
// Formats by bits per pixel: 1 → 1, 4 → 2, 8 → 3, 15 → 4, 16 → 5, 24 → 6, 32 → 7; rows are not
// padded.
#include <cstdint>

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() const = 0;
    // The pixel base (row 0 first); the row's address and the stride in bytes when asked.
    virtual uint8_t* Lock(int row, uint8_t** rowPointer, int* stride) = 0;
    virtual void Unlock(uint8_t* base) = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void Free() = 0;
};

class TBitmap : public IBitmap {
public:
    // A new empty bitmap of format 7 without an image block.
    static IBitmap* Create();
    ~TBitmap() override;

    void SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    void SetFormat(int format) override;
    int GetFormat() const override { return m_format; }
    uint8_t* Lock(int row, uint8_t** rowPointer, int* stride) override;
    void Unlock(uint8_t*) override {}
    void Assign(const IBitmap* other) override;
    void Free() override;

    static constexpr int kHeaderSize = 52;

private:
    static int Stride(int format, int width);
    void Changed();

    uint8_t* m_block = nullptr;
    uint8_t* m_pixels = nullptr;
    uint32_t m_blockSize = 0;
    int m_format = 7;
    int m_width = 0, m_height = 0;
    int m_stride = 0;
    int m_changes = -1;
};
