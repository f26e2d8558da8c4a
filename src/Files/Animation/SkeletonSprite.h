#pragma once
// The skeleton data of a skeleton sprite (atlas and skeleton data of the skeleton runtime),
// loaded from a ".json" file with its ".atlas" or from data embedded in the game file, and
// drawn with a temporary animation state or the drawing instance's own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace HostSkeleton {
class Atlas;
class SkeletonData;
}  // namespace HostSkeleton

class CSkeletonSprite {
public:
    CSkeletonSprite() = default;
    ~CSkeletonSprite() { Free(); }
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    // Embedded data: jsonLength scrambled JSON bytes, then atlasLength scrambled atlas bytes,
    // then pngSize bytes of the page image of pageWidth × pageHeight. The blocks are
    // un-scrambled in copies; the bytes themselves are not changed. Prints "Error: %s\n" and
    // keeps no data when the skeleton does not read.
    bool LoadFromData(const uint8_t* data, uint32_t jsonLength, uint32_t atlasLength, uint32_t pngSize,
                      int32_t pageWidth, int32_t pageHeight);
    // "FOLDER/NAME.json" with "FOLDER/NAME.atlas" beside it.
    bool LoadFromFile(const char* path);
    bool LoadFiles(const std::string& folder, const std::string& name);
    bool IsValid() const { return atlas && data; }
    void Free();

    // A temporary animation state: the named animation (null: the first) and skin (null: the
    // default) posed for the frame or time and drawn; or its bounding polygons.
    void Draw(const char* animation, const char* skin, int32_t frame, float x, float y, float xscale, float yscale,
              float angle, int32_t colour, float alpha) const;
    void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale, float yscale,
                  float angle, int32_t colour, float alpha) const;
    void DrawCollision(const char* animation, int32_t frame, float x, float y, float xscale, float yscale,
                       float angle, int32_t colour) const;
    // The sprite drawn for the current drawing instance: with its own animation state when it
    // has one (and its bounds when asked for), else as Draw with the defaults.
    void DrawForInstance(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                         float alpha) const;

    // Shared with the animation states made from them, which outlive a deleted or replaced
    // sprite until their instances let them go.
    std::shared_ptr<HostSkeleton::Atlas> atlas;
    std::shared_ptr<HostSkeleton::SkeletonData> data;
};

// Installs the runtime's hooks (page textures from the embedded image or from files, file
// reading through the save area and the game's folder) and its y-down convention.
void Skeleton_InstallHooks();
