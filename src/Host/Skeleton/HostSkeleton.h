#pragma once
// The skeleton-animation runtime: atlases of texture regions, skeleton data read from JSON
// (bones, slots, skins with region, mesh, weighted-mesh and bounding-box attachments, and
// animations of bone rotate, translate and scale and slot attachment and colour keys, linear or
// stepped), skeletons posed from it, animation states with tracks and mixes, and the bounding
// polygons of a posed skeleton. The layouts of the atlas text and of the JSON are our own
// (tools/zxpack/README.md). The engine supplies page textures and file reading through hooks;
// a page's texture is an integer the engine gives meaning to.
//
// Coordinates are y-up in the data, as an editor shows them; with y-down set, world positions
// come out for a screen whose y axis points down (the picture keeps its look). Angles are
// degrees, counter-clockwise as seen.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace HostSkeleton {

struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    int64_t texture = -1;  // the engine's texture for the page, -1 for none
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // texture coordinates of the region's corners
};

// What the engine supplies. createTexture sets the page's texture (and may set its size from
// the image); readFile returns bytes from new[] or null.
struct Hooks {
    void (*createTexture)(AtlasPage* page, const char* path) = nullptr;
    void (*disposeTexture)(AtlasPage* page) = nullptr;
    uint8_t* (*readFile)(const char* path, size_t* length) = nullptr;
};
void SetHooks(const Hooks& hooks);
// A file's bytes through the hook (new[]), null when it cannot be read.
uint8_t* ReadHookedFile(const std::string& path, size_t* length);

class Atlas {
public:
    // Lines "page NAME WIDTH HEIGHT" and "region NAME X Y WIDTH HEIGHT" (a region belongs to
    // the page before it); null with *error set when the text is malformed. Page images are
    // looked for in folder.
    static Atlas* Create(const char* text, size_t length, const std::string& folder, std::string* error);
    static Atlas* CreateFromFile(const std::string& path, std::string* error);
    ~Atlas();
    AtlasRegion* FindRegion(const std::string& name) const;

    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<std::unique_ptr<AtlasRegion>> regions;
};

enum class AttachmentType { Region, BoundingBox, Mesh, WeightedMesh };

struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name, path;
    AtlasRegion* region = nullptr;  // regions and meshes: where their pixels are
    float r = 1, g = 1, b = 1, a = 1;
    // Region: placement on its bone, size, and the four corners (BL, TL, TR, BR) as x, y pairs
    // in bone space after UpdateOffset, with their texture coordinates.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float offset[8] = {};
    float uvs[8] = {};
    // Bounding boxes and meshes: x, y pairs in bone space. Weighted meshes: per vertex a bone
    // count, then per bone its index, x, y and weight (bones and weights below).
    std::vector<float> vertices;
    std::vector<float> regionUVs;   // meshes: per vertex, within the region (0 .. 1)
    std::vector<float> meshUVs;     // meshes: per vertex, on the page
    std::vector<uint16_t> triangles;
    std::vector<int> bones;         // weighted meshes: count, then indices, per vertex
    std::vector<float> weights;     // weighted meshes: x, y, weight per bone entry
    size_t vertexCount = 0;         // meshes: vertices (pairs of world coordinates)

    // Corners of a region from its placement and size.
    void UpdateOffset();
    // Mesh texture coordinates on the page from those within the region.
    void UpdateMeshUVs();
};

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // the setup attachment, empty for none
    float r = 1, g = 1, b = 1, a = 1;
};

class Skin {
public:
    std::string name;
    Attachment* Get(int slot, const std::string& name) const;
    void Add(int slot, std::unique_ptr<Attachment> attachment);
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;
};

enum class TimelineKind { Rotate, Translate, Scale, Attachment, Colour };

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int index = 0;                   // the bone or slot
    std::vector<float> times;
    std::vector<float> values;       // per key: 1 (rotate), 2 (translate, scale) or 4 (colour)
    std::vector<uint8_t> stepped;    // per key: hold until the next key
    std::vector<std::string> names;  // attachment keys; empty for none
};

class Skeleton;

class Animation {
public:
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
    // Poses the skeleton at time (looped over the duration when loop), mixed in by alpha
    // (1: the animation's values). Attachment keys act only at full alpha.
    void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, float alpha) const;
};

class SkeletonData {
public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> animations;

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    Animation* FindAnimation(const std::string& name) const;
};

// Reads skeleton data from JSON text; regions and meshes find their pixels in the atlas.
// Null with *error set when the JSON is malformed or names what it does not have.
SkeletonData* ReadSkeletonData(const Atlas& atlas, const char* json, size_t length, std::string* error);
SkeletonData* ReadSkeletonDataFile(const Atlas& atlas, const std::string& path, std::string* error);

// Whether world positions are made for a y-down screen (set once by the engine).
void SetYDown(bool yDown);

struct Bone {
    BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform, relative to the skeleton's position: x' = a·x + b·y + worldX,
    // y' = c·x + d·y + worldY.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float WorldRotation() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    void SetToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void UpdateWorldTransform();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Switches skins; slots showing an attachment of the old skin take the new skin's of the
    // same name. False when there is no such skin.
    bool SetSkinByName(const std::string& name);
    // The named attachment for the slot: from the current skin, else the default skin.
    Attachment* GetAttachment(int slot, const std::string& name) const;
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    Bone* RootBone() { return bones.empty() ? nullptr : &bones[0]; }

    SkeletonData* data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    const Skin* skin = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
};

// The four corners of a region attachment (BL, TL, TR, BR as x, y pairs) placed on its bone.
void ComputeRegionWorldVertices(const Attachment& region, const Skeleton& skeleton, const Bone& bone, float out[8]);
// Mesh, weighted-mesh or bounding-box vertices placed in the world (x, y pairs).
void ComputeWorldVertices(const Attachment& attachment, const Skeleton& skeleton, const Slot& slot,
                          std::vector<float>* out);

class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData* data) : data(data) {}
    void SetMix(const Animation* from, const Animation* to, float duration);
    // False when either animation is missing.
    bool SetMixByName(const std::string& from, const std::string& to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;

    const SkeletonData* data;
    float defaultMix = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0, lastTime = -1;
    const Animation* previous = nullptr;  // mixed out while mixTime < mixDuration
    bool previousLoop = false;
    float previousTime = 0;
    float mixTime = 0, mixDuration = 0;
};

class AnimationState {
public:
    explicit AnimationState(const AnimationStateData* data) : data(data) {}
    void Update(float delta);
    void Apply(Skeleton& skeleton);
    // Sets the animation on the track, mixing from the one it replaces when a mix is set.
    void SetAnimation(int track, const Animation* animation, bool loop);
    // Null for a track outside the list or without an animation.
    const TrackEntry* GetCurrent(int track) const;

    const AnimationStateData* data;
    std::vector<TrackEntry> tracks;
};

// The most tracks a state takes.
constexpr int kMaxTracks = 64;

class SkeletonBounds {
public:
    // The polygons of the visible bounding-box attachments in world coordinates, and the box
    // around them.
    void Update(const Skeleton& skeleton);
    bool ContainsPoint(float x, float y) const;
    bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
    bool AabbContainsPoint(float x, float y) const;

    std::vector<std::vector<float>> polygons;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Polygon tests on x, y pairs: even-odd inside, and whether a segment crosses an edge.
bool PolygonContainsPoint(const std::vector<float>& polygon, float x, float y);
bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);

}  // namespace HostSkeleton
