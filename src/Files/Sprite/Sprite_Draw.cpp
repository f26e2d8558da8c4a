// Drawing sprite frames through the texture page quads; vector sprites draw their shapes and
// skeleton sprites their posed skeletons.
#include <algorithm>
#include "Files/Debug/Profiler.h"
#include <cmath>

#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Vector_Draw.h"
#include "Files/Animation/SkeletonSprite.h"

namespace {

// Angles reach the drawing methods in degrees. The texture calls get them in radians, while vector
// and skeleton drawing are handed the degrees unchanged.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

}  // namespace

// Grows the view by r on all four sides and tests the point against it, edges included: with a
// left edge of 0 and r = 32, x = -32 is visible and x = -33 is not. A NaN position fails the
// comparisons and is not drawn.
inline bool CSprite::Visible(float x, float y, float r) {
    const SCullRectangle& view = g_CullRectangle;
    return y >= float(view.top) - r && y <= float(view.bottom) + r && x >= float(view.left) - r &&
           x <= float(view.right) + r;
}

// A sprite without a name prints as an empty string, because %s must not be given null.
void CSprite::Report(bool drawn) const {
    if (!drawn) DebugConsole->Output("Error attempting to draw sprite %s\n", name ? name : "");
}

void CSprite::Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                   float alpha) const {
    ProfileScope profile(PROF_SpriteDraw);
    // The larger scale sizes the circle, without its sign since a negative scale only mirrors:
    // radius 20 at scales -3 and 1 gives 60. A circle also needs no regard for the angle.
    const float r = float(boundingRadius) * std::max(std::fabs(xscale), std::fabs(yscale));
    if (!g_3D.viewCullingOff && !g_3D.mode && !Visible(x, y, r)) return;
    if (kind == kSpriteVector)
        return VectorData_Draw(vectorData, frame, float(originX), float(originY), x, y, xscale, yscale, angle,
                               colour, alpha);
    if (kind == kSpriteSkeleton) {
        if (skeleton) skeleton->DrawForInstance(frame, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (kind != kSpriteBitmap) return;
    Report(GR_Texture_Draw_TPE_Ext(GetTPE(frame), float(originX), float(originY), x, y, xscale, yscale,
                                   angle * kDegreesToRadians, colour, alpha));
}

// The case of Draw with scale 1, angle 0, white and full alpha, so the bounding radius is used
// unscaled.
void CSprite::DrawSimple(int32_t frame, float x, float y) const {
    ProfileScope profile(PROF_SpriteDrawSimple);
    if (!g_3D.viewCullingOff && !Visible(x, y, float(boundingRadius))) return;
    if (kind == kSpriteVector)
        return VectorData_Draw(vectorData, frame, float(originX), float(originY), x, y, 1, 1, 0, 0xFFFFFF, 1);
    if (kind == kSpriteSkeleton) {
        if (skeleton) skeleton->DrawForInstance(frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (kind != kSpriteBitmap) return;
    // This texture call takes no origin, so it is subtracted here: x = 100 with origin 16 draws
    // from 84.
    Report(GR_Texture_Draw_TPE(GetTPE(frame), x - float(originX), y - float(originY)));
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, int32_t colour, float alpha) const {
    // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes. The
    // sprite's own size is checked because it divides below.
    if (!(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    if (kind == kSpriteVector)
        return VectorData_Draw(vectorData, frame, 0, 0, x, y, w / float(width), h / float(height), 0, colour, alpha);
    if (kind != kSpriteBitmap) return;
    // The scale is the wanted size over the sprite's size, so 64 over 32 gives 2. With an origin
    // of 0, x and y are the top left corner, whatever origin the sprite has.
    Report(GR_Texture_Draw_TPE_Ext(GetTPE(frame), 0, 0, x, y, w / float(width), h / float(height), 0, colour,
                                   alpha));
}

void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, int32_t colour, float alpha) const {
    // Other kinds return before Report, so they draw nothing and log no error.
    if (kind != kSpriteBitmap) return;
    Report(GR_Texture_Draw_TPE_Part(GetTPE(frame), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha));
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          float alpha) const {
    if (kind != kSpriteBitmap) return;
    if (!g_3D.viewCullingOff && !Visible(x, y, float(boundingRadius))) return;
    Report(GR_Texture_Draw_TPE_General(GetTPE(frame), left, top, w, h, x, y, xscale, yscale,
                                       angle * kDegreesToRadians, c1, c2, c3, c4, alpha));
}

// The four points take the place of origin, scale and angle, so there is no single position and
// radius to test against the view.
void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      int32_t colour, float alpha) const {
    if (kind != kSpriteBitmap) return;
    Report(GR_Texture_Draw_TPE_Pos(GetTPE(frame), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha));
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float areaX, float areaY, float areaW, float areaH, int32_t colour, float alpha) const {
    // The vector call is also given the sprite's size, while the bitmap call below works from the
    // page entry. Neither is tested against the view, since the copies spread beyond the sprite's
    // own position.
    if (kind == kSpriteVector)
        return VectorData_DrawTiled(vectorData, frame, float(originX), float(originY), x, y, xscale, yscale, htiled,
                                    vtiled, areaX, areaY, areaW, areaH, width, height, colour, alpha);
    if (kind != kSpriteBitmap) return;
    Report(GR_Texture_Draw_TPE_Tiled(GetTPE(frame), float(originX), float(originY), x, y, xscale, yscale, htiled,
                                     vtiled, areaX, areaY, areaW, areaH, colour, alpha));
}
