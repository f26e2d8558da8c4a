// CBitmap32: construction from bitmaps, streams, colours and gradients, and its whole-image
// operations.
#include "Files/Graphics/Graphics_Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kFormat24 = 6, kFormat32 = 7;
constexpr int kStreamCompressed = 540, kStreamRaw = 800;

// Sizes whose pixel block fits the 32-bit byte count.
bool SizeFits(int64_t width, int64_t height) { return width >= 1 && height >= 1 && width * height <= 0x1FFFFFFF; }

uint32_t Opaque(int32_t colour) { return Colour_BGRToARGB(colour, 0xFF); }

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

}  // namespace

// The bytes are blended independently, so the channel order does not matter as long as both
// colours share it. With 0, 255 and t = 0.5 a byte comes to 127.5 and rounds to 128.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double ca = double(a >> shift & 0xFF), cb = double(b >> shift & 0xFF);
        result |= (uint32_t(std::nearbyint(ca * (1.0 - t) + cb * t)) & 0xFF) << shift;
    }
    return result;
}

bool CBitmap32::Allocate(int width, int height) {
    // The old pixels go first, so a refused size leaves an empty, invalid bitmap rather than the
    // previous image.
    Release();
    if (!SizeFits(width, height)) return false;
    m_width = width;
    m_height = height;
    m_data.size = int32_t(int64_t(width) * height * 4);
    m_data.pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(m_data.size), true));
    m_valid = 1;
    return true;
}

// Returns every field to its starting value, which lets Allocate and Assign reuse the object.
void CBitmap32::Release() {
    MemoryManager::Free(m_data.pixels);
    m_data = SPixelBuffer{};
    m_valid = 0;
    m_width = m_height = 0;
}

CBitmap32::~CBitmap32() { Release(); }

CBitmap32::CBitmap32(const CBitmap32& other) { Assign(other); }

void CBitmap32::Assign(const CBitmap32& other) {
    // Without this test the Release below would free the very pixels that are to be copied.
    if (&other == this) return;
    Release();
    if (!other.m_valid || !Allocate(other.m_width, other.m_height)) return;
    std::memcpy(m_data.pixels, other.m_data.pixels, size_t(m_data.size));
}

CBitmap32::CBitmap32(const CBitmap32& source, int x, int y, int width, int height) {
    // The sums are taken in 64 bits so a huge width cannot wrap past the test. In a source 100
    // wide, x = 90 with width 20 reaches 110 and leaves the bitmap invalid. Widths and heights
    // below 1 are turned away by Allocate.
    if (!source.m_valid || x < 0 || y < 0 || int64_t(x) + width > source.m_width ||
        int64_t(y) + height > source.m_height || !Allocate(width, height))
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(&At(0, row), &source.m_data.pixels[size_t(y + row) * size_t(source.m_width) + size_t(x)],
                    size_t(width) * 4);
}

CBitmap32::CBitmap32(int width, int height, int32_t colour) {
    if (!Allocate(std::max(width, 1), std::max(height, 1))) return;
    std::fill(m_data.pixels, m_data.pixels + size_t(m_width) * size_t(m_height), Opaque(colour));
}

CBitmap32::CBitmap32(CStream* stream) {
    if (stream) ReadStream(stream);
}

void CBitmap32::ReadStream(CStream* stream) {
    int32_t version = stream->ReadInteger();
    if (version == kStreamCompressed) {
        // A zero here means no image follows, so neither size nor pixels are read.
        if (stream->ReadInteger() == 0) return;
        int32_t width = stream->ReadInteger(), height = stream->ReadInteger();
        if (!SizeFits(width, height)) return;
        std::unique_ptr<CStream> pixels(stream->ZDecompressStream());
        // The unpacked block must hold at least the whole image before it is copied; bytes beyond
        // that are ignored.
        if (!pixels || pixels->GetSize() < int64_t(width) * height * 4 || !Allocate(width, height)) return;
        std::memcpy(m_data.pixels, pixels->GetData(), size_t(m_data.size));
    } else if (version == kStreamRaw) {
        int32_t width = stream->ReadInteger(), height = stream->ReadInteger();
        int32_t length = stream->ReadInteger();
        int64_t remaining = stream->GetSize() - stream->GetPosition();
        // The stored length must cover the image and must still be present in the stream; both are
        // checked before anything is allocated.
        if (!SizeFits(width, height) || length < int64_t(width) * height * 4 || length > remaining) return;
        if (!Allocate(width, height)) return;
        stream->ReadBuffer(m_data.pixels, m_data.size);
        // Steps over surplus bytes so the stream stands behind the block. A 2 × 2 image with
        // length 20 reads 16 bytes and skips 4.
        stream->SetPosition(stream->GetPosition() + (length - m_data.size));
    }
}

void CBitmap32::ReadOpaque(const IBitmap* bitmap) {
    int format = bitmap->GetFormat(), width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if ((format != kFormat24 && format != kFormat32) || !Allocate(width, height)) return;
    // The cast is needed to call Lock and Unlock; the pixels are only read.
    auto* source = const_cast<IBitmap*>(bitmap);
    int stride = 0;
    uint8_t* base = source->Lock(0, nullptr, &stride);
    if (!base) {
        // Allocate has already marked the bitmap valid, so a failed lock must undo that.
        Release();
        return;
    }
    int bytes = format == kFormat24 ? 3 : 4;
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride from the lock, which need not equal width × bytes per
        // pixel.
        const uint8_t* row = base + int64_t(stride) * y;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytes;
            // The source holds blue, green, red: bytes 10 20 30 (hex) become 0xFF302010. A fourth
            // byte is ignored, which is what makes the result opaque.
            At(x, y) = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    source->Unlock(base);
}

// Copies whole rows, alpha included. A bitmap of another format is not converted and leaves this
// one invalid.
void CBitmap32::Read32(const IBitmap* bitmap) {
    int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (bitmap->GetFormat() != kFormat32 || !Allocate(width, height)) return;
    auto* source = const_cast<IBitmap*>(bitmap);
    int stride = 0;
    uint8_t* base = source->Lock(0, nullptr, &stride);
    if (!base) {
        Release();
        return;
    }
    for (int y = 0; y < height; ++y) std::memcpy(&At(0, y), base + int64_t(stride) * y, size_t(width) * 4);
    source->Unlock(base);
}

// Smoothing runs only after the background was removed, since it works outward from transparent
// pixels.
void CBitmap32::FinishImport(bool removeBackground, bool smooth) {
    if (!removeBackground) return;
    RemoveBackground();
    if (smooth) SmoothEdges();
}

CBitmap32::CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smooth)
    : CBitmap32(bitmap, removeBackground, smooth, false) {}

CBitmap32::CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    if (!bitmap) return;
    int format = bitmap->GetFormat();
    if (keepAlpha) {
        Read32(bitmap);
    } else if (format == kFormat24 || format == kFormat32) {
        ReadOpaque(bitmap);
    } else {
        // The conversion is made on a temporary copy, so the caller's bitmap keeps its format.
        std::unique_ptr<IBitmap> copy(TBitmap::Create());
        copy->Assign(bitmap);
        ReadOpaque(copy.get());
    }
    FinishImport(removeBackground, smooth);
}

CBitmap32::CBitmap32(int width, int height, int32_t colour1, int32_t colour2, int kind) {
    int w = std::max(width, 1), h = std::max(height, 1);
    if (!Allocate(w, h)) return;
    uint32_t c1 = uint32_t(colour1), c2 = uint32_t(colour2);
    // The blend works on the raw script colours; Opaque then converts the result and sets full
    // alpha.
    auto paint = [&](int x, int y, double t) { At(x, y) = Opaque(int32_t(Colour_Lerp(c1, c2, t))); };
    // Halves are at least 1, so an image one pixel wide or high does not divide by zero.
    const double halfW = std::max(w / 2, 1), halfH = std::max(h / 2, 1), halfMin = std::max(std::min(w, h) / 2, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) switch (kind) {
                // With w = 4, t runs 0, 0.25, 0.5, 0.75; it stops short of 1.
                case kHorizontal: paint(x, y, double(x) / w); break;
                case kVertical: paint(x, y, double(y) / h); break;
                // t rises from both edges to the middle: w = 5 gives 0, 0.5, 1, 0.5, 0.
                case kDoubleHorizontal: paint(x, y, std::min(x, w - 1 - x) / halfW); break;
                case kDoubleVertical: paint(x, y, std::min(y, h - 1 - y) / halfH); break;
                case kRectangle:
                    // t follows the distance to the nearest edge, measured against half the
                    // shorter side.
                    paint(x, y, std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / halfMin);
                    break;
                case kEllipse: {
                    // Inner rings are painted over outer ones, so a pixel takes the innermost
                    // ring that holds it; the rings are nested, so that ring is found by halving.
                    auto inside = [&](int k) {
                        if (x < k || x >= w - k || y < k || y >= h - k) return false;
                        double rx = (w - 2.0 * k) / 2, ry = (h - 2.0 * k) / 2;
                        double dx = x - w / 2.0, dy = y - h / 2.0;
                        return dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0;
                    };
                    // Finds the largest k that still holds the pixel. In an 8 × 8 image pixel (4,
                    // 4) passes k = 1, 2 and 3, giving t = 3 / 4; the corner (0, 0) is in no ring,
                    // keeps -1 and takes colour 1.
                    int low = 0, high = std::min(w, h) / 2 - 1, ring = -1;
                    while (low <= high) {
                        int k = (low + high) / 2;
                        if (inside(k))
                            ring = k, low = k + 1;
                        else
                            high = k - 1;
                    }
                    paint(x, y, ring < 0 ? 0.0 : ring / halfMin);
                    break;
                }
                // An unknown kind paints opaque black.
                default: At(x, y) = 0xFF000000u; break;
            }
}

// Uses the mean of the other image's red, green and blue as a mask over the area both share. The
// mask can only lower alpha: grey 128 turns 255 into 128 but leaves 100 alone. The other image's
// own alpha plays no part.
void CBitmap32::SetAlphaFromBitmap(const CBitmap32* other) {
    if (!m_valid || !other || !other->m_valid) return;
    int width = std::min(m_width, other->m_width), height = std::min(m_height, other->m_height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t o = other->At(x, y);
            uint32_t grey = ((o >> 16 & 0xFF) + (o >> 8 & 0xFF) + (o & 0xFF)) / 3;
            uint32_t& p = At(x, y);
            p = (p & 0x00FFFFFFu) | std::min(Alpha(p), grey) << 24;
        }
}

void CBitmap32::RemoveBackground() {
    if (!m_valid) return;
    // The bottom-left pixel names the background. Alpha is left out of the comparison, so every
    // pixel of that colour becomes transparent, wherever it lies.
    uint32_t background = At(0, m_height - 1) & 0x00FFFFFFu;
    size_t count = size_t(m_width) * size_t(m_height);
    for (size_t i = 0; i < count; ++i)
        if ((m_data.pixels[i] & 0x00FFFFFFu) == background) m_data.pixels[i] &= 0x00FFFFFFu;
    // Removed pixels still carry the background colour; those at an edge take their neighbour's,
    // so blending across the edge does not mix the background in.
    BleedColour();
}

// Gives each fully transparent pixel the colour of its first visible neighbour, tried left, right,
// above, below. Its alpha stays 0, so it never serves as a source itself and the colour spreads
// just one pixel.
void CBitmap32::BleedColour() {
    if (!m_valid) return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint32_t& p = At(x, y);
            if (Alpha(p) != 0) continue;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int i = 0; i < 4; ++i) {
                if (nx[i] < 0 || nx[i] >= m_width || ny[i] < 0 || ny[i] >= m_height) continue;
                uint32_t n = At(nx[i], ny[i]);
                if (Alpha(n) == 0) continue;
                p = n & 0x00FFFFFFu;
                break;
            }
        }
}

// Each transparent pixel takes 32 from the alpha of the pixels around it, so the loss grows with
// the number of transparent neighbours: an opaque pixel on a straight edge has three and drops
// from 255 to 159.
void CBitmap32::SmoothEdges() {
    if (!m_valid) return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (Alpha(At(x, y)) != 0) continue;
            for (int by = std::max(y - 1, 0); by <= std::min(y + 1, m_height - 1); ++by)
                for (int bx = std::max(x - 1, 0); bx <= std::min(x + 1, m_width - 1); ++bx) {
                    uint32_t& p = At(bx, by);
                    // The test stops alpha from wrapping below 0. An alpha of 32 does reach 0, and
                    // that pixel then counts as transparent if the scan has yet to come to it.
                    if (Alpha(p) >= 32) p -= 32u << 24;
                }
        }
}

void CBitmap32::Resize(int width, int height) {
    // An unusable size leaves the image as it was, unlike Allocate, which empties it.
    if (!m_valid || (width == m_width && height == m_height) || !SizeFits(width, height)) return;
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(width) * size_t(height) * 4, true));
    // Nearest-pixel sampling: going from 4 wide to 2, x = 1 reads column 4 × 1 / 2 = 2. Since x is
    // below width, the column stays inside the source. The old buffer and m_width must remain in
    // place until this loop is done, as At reads through both.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                At(int(int64_t(m_width) * x / width), int(int64_t(m_height) * y / height));
    MemoryManager::Free(m_data.pixels);
    m_data.pixels = pixels;
    m_width = width;
    m_height = height;
    m_data.size = int32_t(int64_t(width) * height * 4);
}

SBoundingBox* CBitmap32::GetBoundingBox() const {
    auto* box = static_cast<SBoundingBox*>(MEM_ALLOC(sizeof(SBoundingBox), true));
    if (!m_valid || m_width < 1 || m_height < 1) return box;
    *box = {m_width - 1, m_height - 1, 0, 0};
    // The box starts inside out so the first visible pixel sets all four sides; right and bottom
    // are inclusive. With no visible pixel it stays that way: a 4 × 4 image gives left 3, top 3,
    // right 0, bottom 0.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (Alpha(At(x, y)) != 0) {
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x);
                box->bottom = std::max(box->bottom, y);
            }
    return box;
}

// The shared loop behind both exports. store is a plain function pointer, so the lambdas passed in
// cannot capture anything.
IBitmap* CBitmap32::Export(int format, int pixelBytes, void (*store)(uint8_t*, uint32_t)) const {
    if (!m_valid) return nullptr;
    IBitmap* bitmap = TBitmap::Create();
    bitmap->SetFormat(format);
    bitmap->SetWidth(m_width);
    bitmap->SetHeight(m_height);
    int stride = 0;
    uint8_t* base = bitmap->Lock(0, nullptr, &stride);
    for (int y = 0; y < m_height && base; ++y) {
        uint8_t* row = base + int64_t(stride) * y;
        for (int x = 0; x < m_width; ++x) store(row + x * pixelBytes, At(x, y));
    }
    bitmap->Unlock(base);
    return bitmap;
}

IBitmap* CBitmap32::ToBitmap24() const {
    // Writes blue, green, red, the order ReadOpaque reads; alpha is dropped.
    return Export(kFormat24, 3, [](uint8_t* out, uint32_t p) {
        out[0] = uint8_t(p), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p >> 16);
    });
}

IBitmap* CBitmap32::ToBitmap32() const {
    // Writes red first, the reverse of the 24-bit export: 0x80302010 becomes the bytes 30 20 10 80
    // (hex).
    return Export(kFormat32, 4, [](uint8_t* out, uint32_t p) {
        out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p), out[3] = uint8_t(p >> 24);
    });
}
