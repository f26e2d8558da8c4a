// The animation state of a skeleton: animations on tracks, mixes, skins, attachments (also
// made from sprite frames), names and bone data exchanged with ds_maps.
#include "Files/Animation/SkeletonAnimation.h"

#include "Files/Animation/SkeletonSprite.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"

using namespace HostSkeleton;

// The raw data pointer is a shortcut to what keptData owns; the shared pointers keep the data and
// atlas alive even if the sprite lets go of them.
CSkeletonAnimation::CSkeletonAnimation(const CSkeletonSprite* sprite)
    : keptData(sprite->data), keptAtlas(sprite->atlas), data(sprite->data.get()) {
    Init();
}

// Both states share the skeleton data and atlas, while Init builds this one its own skeleton, mix
// table and tracks. The use count and release flag start afresh, as they belong to the other
// object's lifetime.
CSkeletonAnimation::CSkeletonAnimation(const CSkeletonAnimation& other)
    : frame(other.frame), drawBounds(other.drawBounds), keptData(other.keptData), keptAtlas(other.keptAtlas),
      data(other.data) {
    Init();
}

// Members go in reverse order of declaration, so the state is destroyed before the mix table it
// points to, and the skeleton before the shared data. Keep that order in the header.
CSkeletonAnimation::~CSkeletonAnimation() = default;

// The mix table must exist before the state, which is built on its address. Data without
// animations leaves track 0 and the current animation empty.
void CSkeletonAnimation::Init() {
    skeleton = std::make_unique<Skeleton>(keptData.get());
    stateData = std::make_unique<AnimationStateData>(data);
    state = std::make_unique<AnimationState>(stateData.get());
    if (!data->animations.empty()) {
        current = data->animations[0].get();
        frame = 0;
        state->SetAnimation(0, current, true);
    }
    if (data->defaultSkin) skeleton->SetSkinByName(data->defaultSkin->name);
    skeleton->SetSlotsToSetupPose();
}

// A null name picks the first animation in the data. An unknown name, or null with no animations,
// changes nothing, so the one playing carries on.
void CSkeletonAnimation::SetAnimation(const char* name) {
    const Animation* animation = name ? data->FindAnimation(name)
                                      : (data->animations.empty() ? nullptr : data->animations[0].get());
    if (!animation) return;
    frame = 0;
    current = animation;
    state->SetAnimation(0, animation, true);
}

// Null stands for the first animation on track 0 only; on other tracks it does nothing. Unknown
// names and tracks outside 0 to kMaxTracks - 1 are ignored too.
void CSkeletonAnimation::SetAnimationExt(const char* name, int32_t track) {
    const Animation* animation = nullptr;
    if (name) animation = data->FindAnimation(name);
    else if (track == 0 && !data->animations.empty()) animation = data->animations[0].get();
    if (!animation || track < 0 || track >= kMaxTracks) return;
    state->SetAnimation(track, animation, true);
    // The current animation and frame follow track 0 alone, so GetFrameCount is not affected by
    // what other tracks play.
    if (track == 0) {
        current = animation;
        frame = 0;
    }
}

bool CSkeletonAnimation::SetMix(const char* from, const char* to, float duration) {
    return from && to && stateData->SetMixByName(from, to, duration);
}

// Null goes back to the default skin; without one the slots are left as they are. Otherwise the
// slots return to their setup pose, which drops attachments set by SetAttachment.
void CSkeletonAnimation::SetSkin(const char* name) {
    if (name) skeleton->SetSkinByName(name);
    else if (data->defaultSkin) skeleton->SetSkinByName(data->defaultSkin->name);
    else return;
    skeleton->SetSlotsToSetupPose();
}

// A null attachment name empties the slot. Otherwise every skin in the data is searched, not just
// the one worn, and then the created attachments, so a skin's attachment wins over a created one
// of the same name. An unknown slot or attachment changes nothing.
void CSkeletonAnimation::SetAttachment(const char* slotName, const char* attachmentName) {
    const int slot = data->FindSlot(slotName ? slotName : "");
    if (slot < 0) return;
    Slot& target = skeleton->slots[size_t(slot)];
    if (!attachmentName) {
        target.attachment = nullptr;
        return;
    }
    for (const auto& skin : data->skins)
        if (Attachment* found = skin->Get(slot, attachmentName)) {
            target.attachment = found;
            return;
        }
    // Searched oldest first, so of two created attachments with one name the earlier is found.
    for (const auto& made : createdAttachments)
        if (made->name == attachmentName) {
            target.attachment = made.get();
            return;
        }
}

// Builds a one-page, one-region atlas around the sprite frame's place on its texture page and
// stores an attachment that uses it. Nothing shows until SetAttachment puts it in a slot by name.
void CSkeletonAnimation::CreateAttachment(const char* name, const CSprite* sprite, int32_t spriteFrame, float x,
                                          float y, float xscale, float yscale, float rotation) {
    if (!name || !sprite || sprite->frameCount <= 0) return;
    const TPE* tpe = sprite->GetTPE(CSprite::WrapFrame(spriteFrame, sprite->frameCount));
    const STextureEntry* texture = tpe ? GR_Texture_Get(tpe->page) : nullptr;
    if (!texture) return;
    auto atlas = std::make_unique<Atlas>();
    auto page = std::make_unique<AtlasPage>();
    page->name = sprite->name ? sprite->name : "";
    page->texture = tpe->page;
    // The scale is one over the page size, so its inverse gives the size back; adding a half keeps
    // a result such as 2047.9999 from being cut to 2047.
    page->width = int(1.0f / texture->uScale + 0.5f);
    page->height = int(1.0f / texture->vScale + 0.5f);
    auto region = std::make_unique<AtlasRegion>();
    region->name = name;
    region->page = page.get();
    region->width = sprite->width, region->height = sprite->height;
    // Pixels to texture coordinates: with a scale of 1/256, x 64 and width 32 give u 0.25 and u2
    // 0.375.
    region->u = float(tpe->x) * texture->uScale, region->v = float(tpe->y) * texture->vScale;
    region->u2 = float(tpe->x + tpe->w) * texture->uScale, region->v2 = float(tpe->y + tpe->h) * texture->vScale;
    auto attachment = std::make_unique<Attachment>();
    attachment->type = AttachmentType::Region;
    attachment->name = attachment->path = name;
    attachment->region = region.get();
    attachment->x = x, attachment->y = y, attachment->scaleX = xscale, attachment->scaleY = yscale;
    attachment->rotation = rotation;
    attachment->width = float(region->width), attachment->height = float(region->height);
    // The four corners in turn around the rectangle, as u and v pairs, starting at u, v2.
    const float uvs[8] = {region->u, region->v2, region->u, region->v, region->u2, region->v, region->u2, region->v2};
    std::copy(uvs, uvs + 8, attachment->uvs);
    // Called once position, scale, rotation, size and region are all set, as it takes no arguments
    // and has just the attachment to work from.
    attachment->UpdateOffset();
    // Moving the owners does not move the objects, so the attachment's pointer to its region and
    // the region's pointer to its page stay valid. The atlas has to be kept as long as the
    // attachment.
    atlas->pages.push_back(std::move(page));
    atlas->regions.push_back(std::move(region));
    createdAttachments.push_back(std::move(attachment));
    createdAtlases.push_back(std::move(atlas));
}

int32_t CSkeletonAnimation::GetFrameCount() const {
    if (!current) return 0;
    const float speed = Run_Room ? float(Run_Room->speed) : 30.0f;
    // Rounded to the nearest frame: 1.5 seconds at speed 30 give 45, and 0.51 seconds (15.3) give
    // 15.
    return int32_t(current->duration * speed + 0.5f);
}

const char* CSkeletonAnimation::GetSkinName() const { return skeleton->skin ? skeleton->skin->name.c_str() : ""; }

const char* CSkeletonAnimation::GetAnimationName(int32_t track) const {
    const TrackEntry* entry = state->GetCurrent(track);
    return entry ? entry->animation->name.c_str() : nullptr;
}

// The text belongs to the attachment, so it is valid only while that lives. An unknown slot and an
// empty one both give an empty text.
const char* CSkeletonAnimation::GetAttachmentName(const char* slotName) const {
    const int slot = data->FindSlot(slotName ? slotName : "");
    if (slot < 0 || !skeleton->slots[size_t(slot)].attachment) return "";
    return skeleton->slots[size_t(slot)].attachment->name.c_str();
}

float CSkeletonAnimation::GetAnimationDuration(const char* name) const {
    const Animation* animation = name ? data->FindAnimation(name) : nullptr;
    if (animation) return animation->duration;
    DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
    return 0;
}

namespace {

// Key i is paired with value i, so this order and that of LocalValues must change together: index
// 2 is "angle" here and the rotation there.
const char* const kBoneKeys[5] = {"x", "y", "angle", "xscale", "yscale"};

// The five values of a bone's local pose, in key order.
float* const* LocalValues(float* x, float* y, float* rotation, float* scaleX, float* scaleY, float* out[5]) {
    // The caller owns the array; handing it back lets the call stand directly as an argument of
    // GiveBone or TakeBone.
    out[0] = x, out[1] = y, out[2] = rotation, out[3] = scaleX, out[4] = scaleY;
    return out;
}

void GiveBone(int32_t map, float* const values[5]) {
    for (int i = 0; i < 5; ++i) DsMap_AddTextReal(map, kBoneKeys[i], double(*values[i]));
}

// A key the map lacks leaves its value alone: a map with only "angle" turns the bone and keeps its
// place and scales. The result is false just for a missing map, not for missing keys.
bool TakeBone(int32_t map, float* const values[5]) {
    if (!DsMaps.Get(map)) return false;
    for (int i = 0; i < 5; ++i) {
        double real;
        if (DsMap_FindReal(map, kBoneKeys[i], &real)) *values[i] = float(real);
    }
    return true;
}

}  // namespace

bool CSkeletonAnimation::GetBoneData(const char* name, int32_t map) {
    Bone* bone = skeleton->FindBone(name ? name : "");
    if (!bone || !DsMaps.Get(map)) return false;
    BoneData& d = *bone->data;
    float* values[5];
    GiveBone(map, LocalValues(&d.x, &d.y, &d.rotation, &d.scaleX, &d.scaleY, values));
    // The parent is an index into the data's bones; a negative one marks a bone without a parent.
    DsMap_AddTextText(map, "parent", d.parent >= 0 ? data->bones[size_t(d.parent)].name.c_str() : "");
    return true;
}

// This writes to the setup data the bone points into, not to the bone's own pose. That data is
// shared, so other states built on it see the change.
bool CSkeletonAnimation::SetBoneData(const char* name, int32_t map) {
    Bone* bone = skeleton->FindBone(name ? name : "");
    if (!bone) return false;
    BoneData& d = *bone->data;
    float* values[5];
    return TakeBone(map, LocalValues(&d.x, &d.y, &d.rotation, &d.scaleX, &d.scaleY, values));
}

bool CSkeletonAnimation::GetBoneState(const char* name, int32_t map) {
    Bone* bone = skeleton->FindBone(name ? name : "");
    if (!bone || !DsMaps.Get(map)) return false;
    float* values[5];
    GiveBone(map, LocalValues(&bone->x, &bone->y, &bone->rotation, &bone->scaleX, &bone->scaleY, values));
    // The bone's world position is relative to the skeleton, so the skeleton's own position is
    // added: 12 with the skeleton at 100 gives 112.
    DsMap_AddTextReal(map, "worldX", double(bone->worldX + skeleton->x));
    DsMap_AddTextReal(map, "worldY", double(bone->worldY + skeleton->y));
    DsMap_AddTextReal(map, "worldAngle", double(bone->WorldRotation()));
    DsMap_AddTextReal(map, "worldScaleX", double(bone->WorldScaleX()));
    DsMap_AddTextReal(map, "worldScaleY", double(bone->WorldScaleY()));
    DsMap_AddTextText(map, "parent", bone->parent ? bone->parent->data->name.c_str() : "");
    return true;
}

// Only the five local keys are read back. A map filled by GetBoneState can be passed in as it is,
// but edits to its world values or parent have no effect.
bool CSkeletonAnimation::SetBoneState(const char* name, int32_t map) {
    Bone* bone = skeleton->FindBone(name ? name : "");
    if (!bone) return false;
    float* values[5];
    return TakeBone(map, LocalValues(&bone->x, &bone->y, &bone->rotation, &bone->scaleX, &bone->scaleY, values));
}

// While a use is in progress the state is only marked, and the last SkeletonUse deletes it. The
// caller must treat the pointer as gone either way.
void SkeletonAnimation_Release(CSkeletonAnimation* animation) {
    if (!animation) return;
    if (animation->uses > 0) animation->released = true;
    else delete animation;
}

// With two nested uses and a release in between, the inner one brings the count to 1 and leaves
// the state alone; the outer one reaches 0 and deletes it.
SkeletonUse::~SkeletonUse() {
    if (--m_animation->uses == 0 && m_animation->released) delete m_animation;
}
