// Drawing backgrounds through the texture page quads.
#include "Files/Background/Background_Class.h"
#include "Files/Graphics/Graphics_Texture.h"

namespace {

// Scripts give angles in degrees and the texture functions take radians: 90 becomes about 1.5708.
constexpr float kDegreesToRadians = float(3.1415927410125732 / 180.0);

}  // namespace

// Drawing goes through tpe for both kinds of background, since CreateTexture points it at an entry
// for the background's own texture.
void CBackground::Draw(float x, float y) const { GR_Texture_Draw_TPE(tpe, x, y); }

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, int32_t colour,
                          float alpha) const {
    GR_Texture_Draw_TPE_Ext(tpe, 0, 0, x, y, xscale, yscale, angle * kDegreesToRadians, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float w, float h, int32_t colour, float alpha) const {
    // The negated comparisons also turn away NaN, and the size checks keep the divisions below
    // from meeting zero.
    if (!(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    // The wanted size becomes a scale: a background 64 wide drawn 160 wide gets xscale 2.5.
    DrawExt(x, y, w / float(width), h / float(height), 0, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                           int32_t colour, float alpha) const {
    // Passes a fixed angle of 0 and one colour; DrawGeneral is the form with rotation and four
    // colours.
    GR_Texture_Draw_TPE_Part(tpe, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                              float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) const {
    GR_Texture_Draw_TPE_General(tpe, left, top, w, h, x, y, xscale, yscale, angle * kDegreesToRadians, c1, c2, c3, c4,
                                alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaX,
                            float areaY, float areaW, float areaH, int32_t colour, float alpha) const {
    GR_Texture_Draw_TPE_Tiled(tpe, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaX, areaY, areaW, areaH, colour,
                              alpha);
}
