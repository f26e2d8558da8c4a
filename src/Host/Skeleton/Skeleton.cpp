// Skeleton data lookups, skins, bones with their world transforms, slots, and attachments
// placed in the world.
#include <cmath>

#include "Host/Skeleton/HostSkeleton.h"

namespace HostSkeleton {

namespace {

// Turns local bone poses into world matrices and uses them to place attachment geometry. A
// Skeleton is built over shared SkeletonData and holds pointers into it, so the data must outlive
// it. After a pose, skin or flip change, UpdateWorldTransform has to run before the Compute
// functions, which read the matrices it leaves in the bones. This flag is shared by every
// skeleton.
bool g_yDown = false;
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

}  // namespace

// Takes effect at the next UpdateWorldTransform, while WorldRotation reads the flag at once, so
// angles read between the two calls have the wrong sign.
void SetYDown(bool yDown) { g_yDown = yDown; }

// Corners run bottom left, top left, top right, bottom right, the order the region's uvs follow.
// They are scaled, rotated, then moved: with width 4, height 2, rotation 90 and x 10, the first
// corner (-2, -1) becomes (11, -2). Run it again after changing any of these fields.
void Attachment::UpdateOffset() {
    const float left = -width / 2 * scaleX, right = width / 2 * scaleX;
    const float bottom = -height / 2 * scaleY, top = height / 2 * scaleY;
    const float c = std::cos(rotation * kDegrees), s = std::sin(rotation * kDegrees);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        const float px = corners[2 * i], py = corners[2 * i + 1];
        offset[2 * i] = px * c - py * s + x;
        offset[2 * i + 1] = px * s + py * c + y;
    }
}

// Maps fractions of the region to atlas coordinates: 0.5 between u 0.2 and u2 0.6 gives 0.4. The
// region must be set; regionUVs stay unchanged, so this can be repeated.
void Attachment::UpdateMeshUVs() {
    meshUVs.resize(regionUVs.size());
    const AtlasRegion& r = *region;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        meshUVs[i] = r.u + regionUVs[i] * (r.u2 - r.u);
        meshUVs[i + 1] = r.v + regionUVs[i + 1] * (r.v2 - r.v);
    }
}

Attachment* Skin::Get(int slot, const std::string& name) const {
    auto found = attachments.find({slot, name});
    return found == attachments.end() ? nullptr : found->second.get();
}

// An attachment with the same slot and name is replaced and destroyed, leaving earlier pointers to
// it dangling.
void Skin::Add(int slot, std::unique_ptr<Attachment> attachment) {
    const std::string name = attachment->name;
    attachments[{slot, name}] = std::move(attachment);
}

// The index also fits Skeleton::bones, which is built in the same order.
int SkeletonData::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

Skin* SkeletonData::FindSkin(const std::string& name) const {
    for (const auto& skin : skins)
        if (skin->name == name) return skin.get();
    return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation->name == name) return animation.get();
    return nullptr;
}

// Counter-clockwise as seen, whichever way the screen's y grows.
float Bone::WorldRotation() const { return std::atan2(g_yDown ? -c : c, a) / kDegrees; }
// The length of the matrix's first column, parents included. It is never negative, so mirroring
// doesn't show: a 3 and c 4 give 5.
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

void Bone::SetToSetupPose() {
    x = data->x, y = data->y, rotation = data->rotation, scaleX = data->scaleX, scaleY = data->scaleY;
}

Skeleton::Skeleton(SkeletonData* data) : data(data) {
    // Sized once, before any address is taken: parent and slot pointers refer to elements of this
    // vector, and a later resize would break them.
    bones.resize(data->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &data->bones[i];
        // Parents are declared first, so they already have their place.
        bones[i].parent = data->bones[i].parent >= 0 ? &bones[size_t(data->bones[i].parent)] : nullptr;
        bones[i].SetToSetupPose();
    }
    slots.resize(data->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &data->slots[i];
        slots[i].bone = &bones[size_t(data->slots[i].bone)];
    }
    SetSlotsToSetupPose();
}

// One pass is enough because parents precede their children, so a parent's matrix is already fresh
// when a child reads it.
void Skeleton::UpdateWorldTransform() {
    for (Bone& bone : bones) {
        const float c = std::cos(bone.rotation * kDegrees), s = std::sin(bone.rotation * kDegrees);
        const float la = c * bone.scaleX, lb = -s * bone.scaleY, lc = s * bone.scaleX, ld = c * bone.scaleY;
        if (const Bone* p = bone.parent) {
            // The parent's matrix carries the local position: under a parent at (10, 0) turned by
            // 90 degrees, a child at x 5 lands at (10, 5).
            bone.worldX = p->a * bone.x + p->b * bone.y + p->worldX;
            bone.worldY = p->c * bone.x + p->d * bone.y + p->worldY;
            bone.a = p->a * la + p->b * lc, bone.b = p->a * lb + p->b * ld;
            bone.c = p->c * la + p->d * lc, bone.d = p->c * lb + p->d * ld;
            continue;
        }
        // The skeleton's own x and y are left out here; the Compute functions add them.
        bone.worldX = bone.x, bone.worldY = bone.y;
        bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
        // Flipping mirrors the root, and everything hangs from it; y-down mirrors vertically.
        if (flipX) bone.worldX = -bone.worldX, bone.a = -bone.a, bone.b = -bone.b;
        if (flipY != g_yDown) bone.worldY = -bone.worldY, bone.c = -bone.c, bone.d = -bone.d;
    }
}

// Resets local values only; the world matrices stay as they were until UpdateWorldTransform.
void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        slot.r = slot.data->r, slot.g = slot.data->g, slot.b = slot.data->b, slot.a = slot.data->a;
        // The lookup goes through the current skin first, so a reset after a skin change picks up
        // the new skin's attachments.
        slot.attachment = slot.data->attachment.empty() ? nullptr : GetAttachment(int(i), slot.data->attachment);
    }
}

// An unknown name changes nothing. If no skin was set before, the slots keep what they show until
// they are reset.
bool Skeleton::SetSkinByName(const std::string& name) {
    const Skin* next = data->FindSkin(name);
    if (!next) return false;
    if (skin)
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& slot = slots[i];
            // Compares pointers, not names, so an attachment that came from the default skin stays
            // in place. One without a counterpart in the new skin stays too.
            if (!slot.attachment || skin->Get(int(i), slot.attachment->name) != slot.attachment) continue;
            if (Attachment* same = next->Get(int(i), slot.attachment->name)) slot.attachment = same;
        }
    skin = next;
    return true;
}

Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (skin)
        if (Attachment* found = skin->Get(slot, name)) return found;
    return data->defaultSkin ? data->defaultSkin->Get(slot, name) : nullptr;
}

Bone* Skeleton::FindBone(const std::string& name) {
    const int i = data->FindBone(name);
    return i < 0 ? nullptr : &bones[size_t(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    const int i = data->FindSlot(name);
    return i < 0 ? nullptr : &slots[size_t(i)];
}

void ComputeRegionWorldVertices(const Attachment& region, const Skeleton& skeleton, const Bone& bone, float out[8]) {
    const float x = skeleton.x + bone.worldX, y = skeleton.y + bone.worldY;
    for (int i = 0; i < 4; ++i) {
        const float ox = region.offset[2 * i], oy = region.offset[2 * i + 1];
        out[2 * i] = ox * bone.a + oy * bone.b + x;
        out[2 * i + 1] = ox * bone.c + oy * bone.d + y;
    }
}

// Needs current world matrices. Weighted meshes take their bones from the attachment and ignore
// the slot's bone.
void ComputeWorldVertices(const Attachment& attachment, const Skeleton& skeleton, const Slot& slot,
                          std::vector<float>* out) {
    out->assign(attachment.vertexCount * 2, 0.0f);
    if (attachment.type != AttachmentType::WeightedMesh) {
        const Bone& bone = *slot.bone;
        const float x = skeleton.x + bone.worldX, y = skeleton.y + bone.worldY;
        for (size_t i = 0; i < attachment.vertexCount; ++i) {
            const float vx = attachment.vertices[2 * i], vy = attachment.vertices[2 * i + 1];
            (*out)[2 * i] = vx * bone.a + vy * bone.b + x;
            (*out)[2 * i + 1] = vx * bone.c + vy * bone.d + y;
        }
        return;
    }
    // b walks the bone list and w the weights. Bones 2, 0, 3 mean two influences, bones 0 and 3,
    // and use up six weight values: x, y and weight for each.
    size_t b = 0, w = 0;
    for (size_t i = 0; i < attachment.vertexCount; ++i) {
        float wx = 0, wy = 0;
        const int count = attachment.bones[b++];
        for (int k = 0; k < count; ++k, ++b, w += 3) {
            const Bone& bone = skeleton.bones[size_t(attachment.bones[b])];
            const float vx = attachment.weights[w], vy = attachment.weights[w + 1], weight = attachment.weights[w + 2];
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        (*out)[2 * i] = wx + skeleton.x;
        (*out)[2 * i + 1] = wy + skeleton.y;
    }
}

}  // namespace HostSkeleton
