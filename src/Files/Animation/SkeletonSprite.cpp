// Skeleton data of skeleton sprites: loading from embedded data or files, the runtime's hooks,
// and drawing with a temporary animation state or the drawing instance's own.
#include "Files/Animation/SkeletonSprite.h"

#include <cstring>
#include <vector>

#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Image_Decode.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Sprite/Skeleton_Scramble.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Host/Skeleton/HostSkeleton.h"
#include "Platform/MemoryManager.h"

namespace {

// The page image of skeleton data being loaded from the game file; null while pages come from
// files.
struct SEmbeddedTexture {
    // Points into the caller's bytes and owns nothing; being set is also what selects the embedded
    // image over a file.
    const uint8_t* png = nullptr;
    size_t size = 0;
    int32_t width = 0, height = 0;
} g_embedded;

// Gives an atlas page its texture, decoding the embedded image or the file at path. When reading
// or decoding fails the page is left as it was.
void CreatePageTexture(HostSkeleton::AtlasPage* page, const char* path) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (g_embedded.png) {
        pixels = Image_Decode(g_embedded.png, g_embedded.size, &w, &h);
    } else {
        int size = 0;
        void* bytes = Sprite_ReadFile(path, &size);
        if (!bytes) return;
        pixels = Image_Decode(bytes, size_t(size), &w, &h);
        MemoryManager::Free(bytes);
    }
    if (pixels.empty()) return;
    page->texture = GR_Texture_Create_From_Pixels(w, h, pixels.data(), pixels.size() * 4);
    if (g_embedded.png) {
        // An embedded page takes the size stored with the game data, not the decoded one, and
        // keeps its present size when none is stored. A page from a file takes the decoded size.
        if (g_embedded.width > 0 && g_embedded.height > 0) page->width = g_embedded.width, page->height = g_embedded.height;
    } else {
        page->width = w, page->height = h;
    }
}

// Page textures stay until the texture table is reset.
void DisposePageTexture(HostSkeleton::AtlasPage*) {}

// Moves the contents from MemoryManager storage into a new[] array, so the two need different ways
// of freeing. The length leaves out the extra byte, and is not written when the file cannot be
// read.
uint8_t* ReadFile(const char* path, size_t* length) {
    int size = 0;
    void* bytes = Sprite_ReadFile(path, &size);
    if (!bytes) return nullptr;
    auto* copy = new uint8_t[size_t(size) + 1];
    std::memcpy(copy, bytes, size_t(size));
    MemoryManager::Free(bytes);
    *length = size_t(size);
    return copy;
}

// The frame for a time in seconds of the animation (the default one when name is null).
int32_t FrameForTime(const CSkeletonAnimation& animation, float time) {
    const float duration = animation.current ? animation.current->duration : 0.0f;
    // Written this way round so that NaN is caught along with zero, before the division.
    if (!(duration > 0)) return 0;
    // Rounds to the nearest frame: 20 frames over 2 seconds at 0.52 give 5.2 and so 5. Times past
    // the end are not wrapped here; 3 seconds give frame 30, which Pose turns into 10.
    return int32_t(float(animation.GetFrameCount()) * (time / duration) + 0.5f);
}

}  // namespace

// Both loaders call this before they create an atlas, whose page textures and files come through
// these hooks.
void Skeleton_InstallHooks() {
    HostSkeleton::Hooks hooks;
    hooks.createTexture = CreatePageTexture;
    hooks.disposeTexture = DisposePageTexture;
    hooks.readFile = ReadFile;
    HostSkeleton::SetHooks(hooks);
    // The screen's y grows downwards; collisions and drawing see the same pose.
    HostSkeleton::SetYDown(true);
}

// The bytes must hold all three blocks, as the lengths are taken on trust here. Earlier data is
// dropped first, so a failed load leaves the sprite empty.
bool CSkeletonSprite::LoadFromData(const uint8_t* bytes, uint32_t jsonLength, uint32_t atlasLength, uint32_t pngSize,
                                   int32_t pageWidth, int32_t pageHeight) {
    Free();
    Skeleton_InstallHooks();
    // The image follows both texts: with 1000 JSON and 200 atlas bytes it starts at 1200. This
    // must be set before the atlas is created, because CreatePageTexture reads it.
    g_embedded = {bytes + size_t(jsonLength) + atlasLength, pngSize, pageWidth, pageHeight};
    std::string json(reinterpret_cast<const char*>(bytes), jsonLength);
    std::string atlasText(reinterpret_cast<const char*>(bytes) + jsonLength, atlasLength);
    Skeleton_Unscramble(reinterpret_cast<uint8_t*>(json.data()), json.size());
    Skeleton_Unscramble(reinterpret_cast<uint8_t*>(atlasText.data()), atlasText.size());
    std::string error;
    atlas.reset(HostSkeleton::Atlas::Create(atlasText.data(), atlasText.size(), "", &error));
    if (atlas) data.reset(HostSkeleton::ReadSkeletonData(*atlas, json.data(), json.size(), &error));
    // Cleared on success and failure alike, so that later pages come from files and no pointer
    // into the caller's bytes remains.
    g_embedded = {};
    // One check covers both steps: without an atlas the skeleton is not read, and data is still
    // null from Free.
    if (!data) {
        DebugConsole->Output("Error: %s\n", error.c_str());
        Free();
        return false;
    }
    return true;
}

// Splits the path and drops whatever extension it has, since LoadFiles adds its own two. The path
// must not be null.
bool CSkeletonSprite::LoadFromFile(const char* path) {
    const std::string whole = path;
    const size_t slash = whole.find_last_of("/\\");
    const size_t dot = whole.find_last_of('.');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A path without a folder is a name in the current folder.
    const std::string folder = whole.substr(0, start);
    // A dot counts only inside the name: "a/b.c/hero" gives the folder "a/b.c/" and the name
    // "hero", as does "a/b.c/hero.json".
    const std::string name = whole.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
    g_embedded = {};
    return LoadFiles(folder, name);
}

// The folder is joined to the name as it stands, so it must be empty or end with a separator. The
// atlas comes first because the skeleton data is read against it.
bool CSkeletonSprite::LoadFiles(const std::string& folder, const std::string& name) {
    Free();
    Skeleton_InstallHooks();
    std::string error;
    atlas.reset(HostSkeleton::Atlas::CreateFromFile(folder + name + ".atlas", &error));
    if (atlas) {
        const HostSkeleton::AtlasRegion* region = atlas->regions.empty() ? nullptr : atlas->regions[0].get();
        if (region) DebugConsole->Output("First region name: %s, x: %d, y: %d\n", region->name.c_str(), region->x, region->y);
        const HostSkeleton::AtlasPage* page = atlas->pages[0].get();
        DebugConsole->Output("First page name: %s, size: %d, %d\n", page->name.c_str(), page->width, page->height);
        data.reset(HostSkeleton::ReadSkeletonDataFile(*atlas, folder + name + ".json", &error));
    }
    if (!data) {
        DebugConsole->Output("Error: %s\n", error.c_str());
        Free();
        return false;
    }
    DebugConsole->Output("Default skin name: %s\n", data->defaultSkin ? data->defaultSkin->name.c_str() : "");
    return true;
}

// Lets go in reverse order of loading: the skeleton data before the atlas it was read against.
void CSkeletonSprite::Free() {
    data.reset();
    atlas.reset();
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, int32_t frame, float x, float y, float xscale,
                           float yscale, float angle, int32_t colour, float alpha) const {
    if (!IsValid()) return;
    CSkeletonAnimation temporary(this);
    // Declared after the state it points to, so it ends before that state is destroyed.
    SkeletonUse use(&temporary);
    temporary.SetAnimation(animation);
    temporary.SetSkin(skin);
    // The slots are reset once the skin is chosen and before Pose, which applies the animation on
    // top of them.
    temporary.skeleton->SetSlotsToSetupPose();
    temporary.Pose({frame, x, y, xscale, yscale, angle});
    temporary.DrawSkeleton(colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                               float yscale, float angle, int32_t colour, float alpha) const {
    if (!IsValid()) return;
    // This state serves only to learn the animation's duration and frame count; Draw makes its own
    // for the pose.
    CSkeletonAnimation measure(this);
    measure.SetAnimation(animation);
    Draw(animation, skin, FrameForTime(measure, time), x, y, xscale, yscale, angle, colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, int32_t frame, float x, float y, float xscale,
                                    float yscale, float angle, int32_t) const {
    if (!IsValid()) return;
    CSkeletonAnimation temporary(this);
    SkeletonUse use(&temporary);
    temporary.SetAnimation(animation);
    temporary.skeleton->SetSlotsToSetupPose();
    // DrawBounds shows what the last Pose computed, so the new state has to be posed first.
    temporary.Pose({frame, x, y, xscale, yscale, angle});
    temporary.DrawBounds();
}

void CSkeletonSprite::DrawForInstance(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                                      int32_t colour, float alpha) const {
    CSkeletonAnimation* own = Draw_CurrentInstance ? Draw_CurrentInstance->GetSkeleton() : nullptr;
    if (!own) return Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha);
    SkeletonUse use(own);
    // Unlike a temporary state, the instance's own is not reset, so Pose goes on from the frame it
    // last showed. A repeat with the same frame and placement just draws the existing pose again.
    own->Pose({frame, x, y, xscale, yscale, angle});
    own->DrawSkeleton(colour, alpha);
    if (own->drawBounds) own->DrawBounds();
}
