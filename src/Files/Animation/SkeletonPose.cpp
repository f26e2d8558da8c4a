// Posing a skeleton for a frame and placement, drawing its attachments through the vertex
// batch, and testing its bounding polygons against points, lines, shapes, sprites and other
// skeletons.
#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Sprite/Sprite_Class.h"

using namespace HostSkeleton;

namespace {

// Primitive kind handed to GraphicsAPI_ReserveVertices; both callers of EmitTextured pass an order
// that lists three entries per triangle.
constexpr int kTriangleList = 4;

// Multiplies the three colour factors and scales the product to a byte, cutting off the fraction:
// 1 · 1 · 0.5 gives 127.5 and so 127. The clamping comes before the cast because a float outside 0
// .. 255 has no defined conversion to uint8_t; NaN fails both comparisons and becomes 0.
uint8_t Channel(float skeleton, float slot, float script) {
    const float v = skeleton * slot * script * 255.0f;
    return v >= 255.0f ? 255 : v > 0.0f ? uint8_t(v) : 0;
}

// Expands indexed vertices into a plain list: each entry of order picks an x, y pair from
// positions and from uvs, so entry 3 reads elements 6 and 7 of both. Every vertex gets the same
// colour and the current depth. Draws nothing without a region and page, or when no vertices can
// be reserved.
void EmitTextured(const Attachment& attachment, const float* positions, const float* uvs, const uint16_t* order,
                  size_t count, uint32_t colour) {
    if (!attachment.region || !attachment.region->page) return;
    SD3DTexture* texture = GR_Texture_Get_API_Texture(int(attachment.region->page->texture));
    auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(kTriangleList, texture, 24, int(count)));
    if (!v) return;
    for (size_t i = 0; i < count; ++i) {
        const size_t p = order[i];
        v[i] = {positions[2 * p], positions[2 * p + 1], g_3D.depth, colour, uvs[2 * p], uvs[2 * p + 1]};
    }
}

}  // namespace

void CSkeletonAnimation::Pose(const SSkeletonPlacement& at) {
    // The same frame and placement keep the pose, so drawing and several collision tests can each
    // call Pose without advancing the animation again. m_posed is needed because frame and
    // m_placed describe no pose before the first call.
    if (m_posed && at.frame == frame && at.x == m_placed.x && at.y == m_placed.y && at.xscale == m_placed.xscale &&
        at.yscale == m_placed.yscale && at.angle == m_placed.angle)
        return;
    const int32_t count = GetFrameCount();
    if (count > 0 && current) {
        const float duration = current->duration;
        // The second remainder brings negative frames into range: frame -1 of 10 gives -1, then 9.
        // The 64-bit type keeps the sums from overflowing.
        int64_t next = ((int64_t(at.frame) % count) + count) % count;
        const int64_t old = ((int64_t(frame) % count) + count) % count;
        // A smaller target means the animation went round: from frame 8 to 1 of 10, next becomes
        // 11 and d is 0.3.
        if (old > next) next += count;
        const float d = float(next - old) / float(count);
        const float t = current->timelines.empty() ? duration : duration / float(current->timelines.size());
        // A short step advances the state from where it was; a longer one applies the animation
        // directly over the last t seconds up to the target. With a duration of 2, 4 timelines and
        // 10 frames, t is 0.5: frame 3 to 4 has d = 0.1 and updates by 0.2, while 0 to 8 has d =
        // 0.8 and applies 1.1 to 1.6.
        if (t > d) {
            state->Update(duration * d);
            state->Apply(*skeleton);
        } else {
            const float end = float(next) / float(count) * duration;
            current->Apply(*skeleton, end - t, end, true, 1);
        }
    }
    // Recorded before the event below, so a nested Pose with the same values returns at once
    // instead of raising the event again.
    frame = at.frame;
    m_placed = at;
    m_posed = true;
    skeleton->x = at.x, skeleton->y = at.y;
    // The sign of a scale goes to the flip and its size to the root bone: xscale -2 gives flipX
    // and scaleX 2. This follows the animation step, so the placement replaces whatever the
    // animation gave the root's scale and rotation.
    skeleton->flipX = at.xscale < 0, skeleton->flipY = at.yscale < 0;
    if (Bone* root = skeleton->RootBone()) {
        root->scaleX = std::fabs(at.xscale), root->scaleY = std::fabs(at.yscale);
        root->rotation = at.angle;
    }
    // Scripts adjust bones for the instance being drawn.
    if (CInstance* drawn = Draw_CurrentInstance) PerformInstanceEvent(drawn, drawn, 7, 58);
    // Comes after the event so that bones changed by scripts count, and before the bounds, which
    // are rebuilt from the updated skeleton.
    skeleton->UpdateWorldTransform();
    bounds.Update(*skeleton);
}

// Draws the skeleton as the last Pose left it, slot by slot in the order of the skeleton's list.
// Script colours hold red in the lowest byte.
void CSkeletonAnimation::DrawSkeleton(int32_t colour, float alpha) const {
    const float red = float(colour & 0xFF) / 255.0f, green = float((colour >> 8) & 0xFF) / 255.0f,
                blue = float((colour >> 16) & 0xFF) / 255.0f;
    std::vector<float> world;
    for (const Slot& slot : skeleton->slots) {
        const Attachment* attachment = slot.attachment;
        if (!attachment) continue;
        const Skeleton& s = *skeleton;
        // Vertex colours hold alpha highest and blue lowest, so red and blue change places: colour
        // 0x0000FF with alpha 1 and untinted skeleton and slot becomes 0xFFFF0000.
        const uint32_t vertex = uint32_t(Channel(s.a, slot.a, alpha)) << 24 | uint32_t(Channel(s.r, slot.r, red)) << 16 |
                                uint32_t(Channel(s.g, slot.g, green)) << 8 | Channel(s.b, slot.b, blue);
        switch (attachment->type) {
            case AttachmentType::Region: {
                float corners[8];
                ComputeRegionWorldVertices(*attachment, s, *slot.bone, corners);
                // p2, p3, p4, p4, p1, p2 of the corners p1 .. p4.
                static constexpr uint16_t kOrder[6] = {1, 2, 3, 3, 0, 1};
                EmitTextured(*attachment, corners, attachment->uvs, kOrder, 6, vertex);
                break;
            }
            case AttachmentType::Mesh:
            case AttachmentType::WeightedMesh:
                ComputeWorldVertices(*attachment, s, slot, &world);
                EmitTextured(*attachment, world.data(), attachment->meshUVs.data(), attachment->triangles.data(),
                             attachment->triangles.size(), vertex);
                break;
            case AttachmentType::BoundingBox: break;
        }
    }
}

// Outlines the overall box and then each polygon of the last Pose. The index j wraps to close a
// polygon: with four points, i = 3 joins point 3 to point 0.
void CSkeletonAnimation::DrawBounds() const {
    GR_Draw_Line(bounds.minX, bounds.minY, bounds.maxX, bounds.minY);
    GR_Draw_Line(bounds.maxX, bounds.minY, bounds.maxX, bounds.maxY);
    GR_Draw_Line(bounds.maxX, bounds.maxY, bounds.minX, bounds.maxY);
    GR_Draw_Line(bounds.minX, bounds.maxY, bounds.minX, bounds.minY);
    for (const std::vector<float>& polygon : bounds.polygons) {
        const size_t n = polygon.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            GR_Draw_Line(polygon[2 * i], polygon[2 * i + 1], polygon[2 * j], polygon[2 * j + 1]);
        }
    }
}

// Leaves box untouched when it returns false. The second Pose costs nothing if the first has just
// set the same placement.
bool CSkeletonAnimation::ComputeBoundingBox(int32_t box[4], const SSkeletonPlacement& at) {
    // A skeleton never posed has no bounds yet to tell whether it has any.
    if (!m_posed) Pose(at);
    if (bounds.polygons.empty()) return false;
    Pose(at);
    // Adding a half before the cast rounds coordinates from 0 up to the nearest pixel: 10.6 gives
    // 11, 10.4 gives 10.
    box[0] = int32_t(bounds.minX + 0.5f), box[1] = int32_t(bounds.minY + 0.5f);
    box[2] = int32_t(bounds.maxX + 0.5f), box[3] = int32_t(bounds.maxY + 0.5f);
    return true;
}

// The bounds belong to the last placement posed, so this and the other tests pose first.
bool CSkeletonAnimation::CollisionPoint(const SSkeletonPlacement& at, float px, float py) {
    Pose(at);
    return bounds.ContainsPoint(px, py);
}

bool CSkeletonAnimation::CollisionLine(const SSkeletonPlacement& at, float x1, float y1, float x2, float y2) {
    Pose(at);
    return bounds.IntersectsSegment(x1, y1, x2, y2);
}

// Tries one diagonal, then the four sides, stopping at the first hit. The diagonal can find a
// polygon that lies inside without touching a side.
bool CSkeletonAnimation::CollisionRectangle(const SSkeletonPlacement& at, float x1, float y1, float x2, float y2) {
    Pose(at);
    return bounds.IntersectsSegment(x1, y1, x2, y2) || bounds.IntersectsSegment(x1, y1, x2, y1) ||
           bounds.IntersectsSegment(x2, y1, x2, y2) || bounds.IntersectsSegment(x2, y2, x1, y2) ||
           bounds.IntersectsSegment(x1, y2, x1, y1);
}

// Samples whole pixels of the ellipse inscribed in the box until one lies in a polygon. The 64-bit
// sums keep extreme coordinates from overflowing.
bool CSkeletonAnimation::CollisionEllipse(const SSkeletonPlacement& at, int32_t l, int32_t t, int32_t r, int32_t b) {
    Pose(at);
    const int64_t cx = (int64_t(l) + r) / 2, cy = (int64_t(t) + b) / 2, rx = (int64_t(r) - l) / 2,
                  ry = (int64_t(b) - t) / 2;
    // Avoids dividing by zero below; a box only 1 wide already has rx = 0, since the halves are
    // whole numbers.
    if (rx == 0 || ry == 0) return false;
    // Scans only where the ellipse's box and the bounds overlap, rounding the bounds outwards to
    // keep their edge pixels. Without overlap left exceeds right and the loop does not run.
    const int64_t left = std::max<int64_t>(l, int64_t(std::floor(bounds.minX))),
                  right = std::min<int64_t>(r, int64_t(std::ceil(bounds.maxX)));
    const int64_t top = std::max<int64_t>(t, int64_t(std::floor(bounds.minY))),
                  bottom = std::min<int64_t>(b, int64_t(std::ceil(bounds.maxY)));
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) {
            const double dx = double(x - cx) / double(rx), dy = double(y - cy) / double(ry);
            if (dx * dx + dy * dy <= 1 && bounds.ContainsPoint(float(x), float(y))) return true;
        }
    return false;
}

// Maps each pixel of the overlap back into the sprite's image and looks for one that is both solid
// there and inside a polygon. Without a mask the sprite's whole rectangle is solid.
bool CSkeletonAnimation::CollisionSprite(const SSkeletonPlacement& at, const CSprite* sprite,
                                         const SSpritePlacement& other) {
    Pose(at);
    if (!sprite || sprite->frameCount <= 0) return false;
    const int64_t left = std::max<int64_t>(other.left, int64_t(std::floor(bounds.minX))),
                  right = std::min<int64_t>(other.right, int64_t(std::ceil(bounds.maxX)));
    const int64_t top = std::max<int64_t>(other.top, int64_t(std::floor(bounds.minY))),
                  bottom = std::min<int64_t>(other.bottom, int64_t(std::ceil(bounds.maxY)));
    const double a = -double(other.angle) * 3.1415927 / 180.0, s = std::sin(a), c = std::cos(a);
    const SSpriteMask* mask = sprite->precise ? sprite->GetMask(other.frame) : nullptr;
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) {
            const double dx = double(x) - other.x, dy = double(y) - other.y;
            // Undoes the placement: subtract the position, rotate back, divide by the scale, add
            // the origin. At angle 0 with x 100, xscale 2 and originX 8, pixel 110 gives 10 / 2 +
            // 8 = 13. Rounding down turns -0.5 into -1, which the range check rejects; a plain
            // cast would give column 0.
            const int64_t mx = int64_t(std::floor((dy * s + dx * c) / other.xscale + sprite->originX));
            const int64_t my = int64_t(std::floor((dy * c - dx * s) / other.yscale + sprite->originY));
            if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) continue;
            if (mask && !mask->bytes[size_t(my) * size_t(sprite->width) + size_t(mx)]) continue;
            if (bounds.ContainsPoint(float(x), float(y))) return true;
        }
    return false;
}

// Poses both, then tests each edge of the other's polygons, including the closing one, against
// these bounds. The other must not be null.
bool CSkeletonAnimation::CollisionSkeleton(const SSkeletonPlacement& at, CSkeletonAnimation* other,
                                           const SSkeletonPlacement& otherAt) {
    Pose(at);
    other->Pose(otherAt);
    for (const std::vector<float>& polygon : other->bounds.polygons) {
        const size_t n = polygon.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            if (bounds.IntersectsSegment(polygon[2 * i], polygon[2 * i + 1], polygon[2 * j], polygon[2 * j + 1]))
                return true;
        }
    }
    return false;
}
