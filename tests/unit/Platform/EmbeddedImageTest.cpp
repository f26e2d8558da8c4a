// The built-in image table: particle shapes as DXT5 images that the device reads.
#include "Files/Base/EmbeddedImage.h"
#include "Files/Platform/BitmapLoader.h"
#include "Files/Platform/TBitmap.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

TEST_F(GraphicsEngineTest, BuiltInParticleShapesBecomeTextures) {
    EmbeddedImage_SetTable();
    size_t size = 0;
    ASSERT_NE(EmbeddedImage_Data(2, &size), nullptr);
    EXPECT_EQ(size, 4224u);
    EXPECT_NE(EmbeddedImage_Data(15, &size), nullptr);
    EXPECT_EQ(size, 128u + 256u * 128u);
    EXPECT_EQ(EmbeddedImage_Data(17, &size), nullptr);
    // Entry 2, the disk: opaque white in the middle, clear in the corner.
    SD3DTexture* disk = EmbeddedImage_CreateTexture(2);
    ASSERT_TRUE(disk && disk->texture);
    uint32_t* pixels = GraphicsAPI_ReadTexturePixels(disk, 0, 0, 64, 64);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[32 * 64 + 32], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    MemoryManager::Free(pixels);
    GraphicsAPI_FreeTexture(disk);
    // Past the table: a texture from no data, which the device refuses.
    EXPECT_EQ(EmbeddedImage_CreateTexture(17), nullptr);
}

TEST(BitmapLoaderTest, HandsOutCopiesOfItsImage) {
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    BitmapLoader* loader = BitmapLoader::CreateFromPixels(pixels, 2, 2);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->Count(), 1);
    EXPECT_EQ(loader->GetImage(1), nullptr);
    IBitmap* image = loader->GetImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetFormat(), 7);
    uint8_t* row = nullptr;
    int stride = 0;
    image->Lock(1, &row, &stride);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(row[7], 0x80);  // the alpha of the last pixel
    delete image;
    delete loader;
    EXPECT_EQ(BitmapLoader::CreateFromPixels(pixels, 0, 2), nullptr);
}

}  // namespace
