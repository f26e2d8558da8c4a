// A surface's pixels copied into a buffer: rows of blue, green, red, alpha bytes, the gap between
// rows untouched, and nothing at all when a row would not fit.
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

ScriptValue Byte(double number) {
    ScriptValue value{};
    ScriptValue_SetReal(value, number);
    return value;
}

}  // namespace

TEST_F(GraphicsEngineTest, BufferGetSurfaceCopiesRowsAsBlueGreenRedAlpha) {
    int32_t surface = GR_Surface_Create(3, 2, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(GR_Surface_Set_Target(surface));
    GR_Draw_Clear_Alpha(0x0080FF, 1.0f);  // red 255, green 128, blue 0 (colours are 0xBBGGRR), opaque
    ASSERT_TRUE(GR_Surface_Reset_Target());

    const int32_t offset = 2, gap = 5, pitch = 3 * 4 + gap;
    Buffer_Standard buffer(offset + pitch + 12, BUFFER_FIXED, 1);
    buffer.Fill(0, -1, BUFFER_U8, Byte(0xEE));
    buffer.GetSurface(surface, 0, offset, gap);
    const uint8_t* data = buffer.Data();
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* pixel = data + offset + row * pitch + x * 4;
            EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0x00, 0x80, 0xFF, 0xFF}))
                << row << "," << x;
        }
    for (int i = 0; i < gap; ++i) EXPECT_EQ(data[offset + 12 + i], 0xEE);
    EXPECT_EQ(data[0], 0xEE);

    // One byte short of the last row: nothing is copied.
    Buffer_Standard small(offset + pitch + 11, BUFFER_FIXED, 1);
    small.GetSurface(surface, 0, offset, gap);
    for (int i = 0; i < small.Size(); ++i) EXPECT_EQ(small.Data()[i], 0) << i;
    small.GetSurface(surface, 0, -1, 0);
    small.GetSurface(surface + 1000, 0, 0, 0);
    for (int i = 0; i < small.Size(); ++i) EXPECT_EQ(small.Data()[i], 0) << i;
    GR_Surface_Free(surface, true);
}
