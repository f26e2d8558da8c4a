// A skeleton's atlas text and JSON (the input holds the atlas, a NUL byte, then the JSON): read
// as the skeleton loader reads them; what loads is posed by every animation and its attachments
// and bounding polygons placed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzRunner.h"
#include "Host/Skeleton/HostSkeleton.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace HostSkeleton;
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    const size_t atlasLength = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    std::string error;
    std::unique_ptr<Atlas> atlas(Atlas::Create(text, atlasLength, "", &error));
    if (!atlas || !nul) return 0;
    std::unique_ptr<SkeletonData> skeletonData(
        ReadSkeletonData(*atlas, text + atlasLength + 1, size - atlasLength - 1, &error));
    if (!skeletonData) return 0;
    Skeleton skeleton(skeletonData.get());
    AnimationStateData mixes(skeletonData.get());
    AnimationState state(&mixes);
    SkeletonBounds bounds;
    std::vector<float> world;
    for (const auto& skin : skeletonData->skins) skeleton.SetSkinByName(skin->name);
    for (size_t i = 0; i < skeletonData->animations.size(); ++i) {
        state.SetAnimation(int(i % 3), skeletonData->animations[i].get(), true);
        state.Update(0.25f);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        bounds.Update(skeleton);
        bounds.ContainsPoint(0, 0);
        bounds.IntersectsSegment(-5, -5, 5, 5);
        for (const Slot& slot : skeleton.slots)
            if (slot.attachment && slot.attachment->type != AttachmentType::Region)
                ComputeWorldVertices(*slot.attachment, skeleton, slot, &world);
    }
    return 0;
}
