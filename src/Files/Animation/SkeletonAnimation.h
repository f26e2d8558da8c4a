#pragma once
// The animation state of one instance with a skeleton sprite (or of a single draw): its
// skeleton, animation tracks and mixes, skin, slot attachments, attachments made from sprite
// frames, the frame it was last posed for, and the bounding polygons of that pose.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Skeleton/HostSkeleton.h"

class CSkeletonSprite;
class CSprite;
struct SSpritePlacement;

// Where a skeleton is posed: frame, position, scales and angle (degrees).
struct SSkeletonPlacement {
    int32_t frame;
    float x, y, xscale, yscale, angle;
};

class CSkeletonAnimation {
public:
    explicit CSkeletonAnimation(const CSkeletonSprite* sprite);
    // A copy of another's state: its frame and draw-bounds flag, animations, skin and
    // attachments (created attachments are not copied).
    CSkeletonAnimation(const CSkeletonAnimation& other);
    CSkeletonAnimation& operator=(const CSkeletonAnimation&) = delete;
    ~CSkeletonAnimation();

    void SetAnimation(const char* name);
    void SetAnimationExt(const char* name, int32_t track);
    bool SetMix(const char* from, const char* to, float duration);
    void SetSkin(const char* name);
    void SetAttachment(const char* slot, const char* attachment);
    void CreateAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y, float xscale,
                          float yscale, float rotation);

    // Frames of the current animation at the room's speed (30 without a room).
    int32_t GetFrameCount() const;
    // Empty texts when there is nothing to name; GetAnimationName gives null for a track
    // without an animation.
    const char* GetSkinName() const;
    const char* GetAnimationName(int32_t track) const;
    const char* GetAttachmentName(const char* slot) const;
    // 0 with a warning on the debug console for an unknown animation.
    float GetAnimationDuration(const char* name) const;

    // Bone setup data and current state exchanged with a ds_map; false when the bone or the
    // map is missing.
    bool GetBoneData(const char* bone, int32_t map);
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const char* bone, int32_t map);
    bool SetBoneState(const char* bone, int32_t map);

    // Poses the skeleton for the frame and placement (nothing when both are as last time).
    void Pose(const SSkeletonPlacement& at);
    void DrawSkeleton(int32_t colour, float alpha) const;
    void DrawBounds() const;
    // The rounded box of the bounding polygons; false when the last pose had none.
    bool ComputeBoundingBox(int32_t box[4], const SSkeletonPlacement& at);

    bool CollisionPoint(const SSkeletonPlacement& at, float px, float py);
    bool CollisionLine(const SSkeletonPlacement& at, float x1, float y1, float x2, float y2);
    bool CollisionRectangle(const SSkeletonPlacement& at, float x1, float y1, float x2, float y2);
    bool CollisionEllipse(const SSkeletonPlacement& at, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool CollisionSprite(const SSkeletonPlacement& at, const CSprite* sprite, const SSpritePlacement& other);
    bool CollisionSkeleton(const SSkeletonPlacement& at, CSkeletonAnimation* other, const SSkeletonPlacement& otherAt);

    int32_t frame = 0;
    uint8_t drawBounds = 0;
    // What the skeleton's bones, slots and attachments point into, kept while this state lives.
    std::shared_ptr<HostSkeleton::SkeletonData> keptData;
    std::shared_ptr<HostSkeleton::Atlas> keptAtlas;

    std::unique_ptr<HostSkeleton::Skeleton> skeleton;
    HostSkeleton::SkeletonBounds bounds;
    const HostSkeleton::Animation* current = nullptr;
    std::unique_ptr<HostSkeleton::AnimationStateData> stateData;
    std::unique_ptr<HostSkeleton::AnimationState> state;
    const HostSkeleton::SkeletonData* data = nullptr;
    std::vector<std::unique_ptr<HostSkeleton::Attachment>> createdAttachments;
    std::vector<std::unique_ptr<HostSkeleton::Atlas>> createdAtlases;

    // Uses in progress (a pose runs game code) and whether the owner let go meanwhile.
    int32_t uses = 0;
    bool released = false;

private:
    void Init();
    // Whether the skeleton has been posed, and the placement it was posed with last.
    bool m_posed = false;
    SSkeletonPlacement m_placed{};
};

// Frees the state now, or when the last use in progress ends.
void SkeletonAnimation_Release(CSkeletonAnimation* animation);

// Keeps a state alive while game code runs inside its use.
class SkeletonUse {
public:
    explicit SkeletonUse(CSkeletonAnimation* animation) : m_animation(animation) { ++m_animation->uses; }
    ~SkeletonUse();
    SkeletonUse(const SkeletonUse&) = delete;
    SkeletonUse& operator=(const SkeletonUse&) = delete;

private:
    CSkeletonAnimation* m_animation;
};
