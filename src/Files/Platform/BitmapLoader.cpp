/*
 * Wraps decoded pixels in a bitmap and hands out copies.
 */
#include "Files/Platform/BitmapLoader.h"

#include <cstring>

#include "Files/Platform/TBitmap.h"

BitmapLoader* BitmapLoader::CreateFromPixels(const uint32_t* pixels, int width, int height) {
    // Multiplied in 64 bits so a huge size cannot wrap; the 64 spare bytes leave room for the
    // bitmap's 52-byte header.
    if (!pixels || width < 1 || height < 1 || uint64_t(width) * uint64_t(height) * 4 > 0x7FFFFFFFu - 64) return nullptr;
    IBitmap* image = TBitmap::Create();
    // Format and size must precede Lock, which sizes the block from them.
    image->SetFormat(7);
    image->SetWidth(width);
    image->SetHeight(height);
    std::memcpy(image->Lock(0, nullptr, nullptr), pixels, size_t(width) * size_t(height) * 4);
    auto* loader = new BitmapLoader;
    loader->m_image = image;
    return loader;
}

BitmapLoader::~BitmapLoader() { delete m_image; }

IBitmap* BitmapLoader::GetImage(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    IBitmap* copy = TBitmap::Create();
    copy->Assign(m_image);
    return copy;
}
