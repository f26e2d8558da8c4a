// Skeleton sprites: embedded data un-scrambled from game files (and damaged entries), posing
// for frames, and a region attachment drawn on a turned bone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Animation/SkeletonSprite.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Sprite/Skeleton_Scramble.h"
#include "Files/Sprite/Sprite_Main.h"
#include "GameWriter/ChunkLayouts.h"
#include "GameWriter/GameFileWriter.h"
#include "GameWriter/ImageLayouts.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

constexpr const char* kAtlas = "page page.png 16 16\nregion box 0 0 8 8\n";
// An arm turned 90° from the root, its slot showing an 8 × 8 region 20 along it; a bounding
// box of ±10 around the root; one animation of a second, turning the arm by 90.
constexpr const char* kJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 90}],
  "slots": [{"name": "hand", "bone": "arm", "attachment": "box"}, {"name": "hit", "bone": "root", "attachment": "hit"}],
  "skins": {"default": {"hand": {"box": {"x": 20, "width": 8, "height": 8}},
                        "hit": {"hit": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}}},
  "animations": {"turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

std::vector<uint8_t> Entry(const std::string& json, const std::string& atlas, const std::vector<uint8_t>& png,
                           int32_t w, int32_t h) {
    std::vector<uint8_t> out;
    for (uint32_t v : {uint32_t(json.size()), uint32_t(atlas.size()), uint32_t(png.size()), uint32_t(w), uint32_t(h)})
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
    Skeleton_Scramble(j.data(), j.size());
    Skeleton_Scramble(a.data(), a.size());
    out.insert(out.end(), j.begin(), j.end());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

bool LoadEntry(const std::vector<uint8_t>& data, std::string* console) {
    GameFileWriter w;
    WriteGeneralHeader(w, HeaderSpec{});
    WriteOptions(w, OptionsSpec{});
    SpriteSpec sprite;
    sprite.name = "spr_skeleton";
    sprite.type = 2;
    sprite.typeData = data;
    WriteSprites(w, {sprite}, {});
    std::vector<uint8_t> bytes = w.Finish();
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
    std::memcpy(block, bytes.data(), bytes.size());
    ::testing::internal::CaptureStdout();
    const bool ok = ScanGameData(block, uint32_t(bytes.size())) && LoadGameData();
    *console = ::testing::internal::GetCapturedStdout();
    return ok;
}

class SkeletonSpriteTest : public ::testing::Test {
protected:
    void TearDown() override {
        Sprite_Free();
        FreeGameData();
    }
};

TEST_F(SkeletonSpriteTest, EntriesUnscrambleAndBadOnesReport) {
    std::string console;
    const std::vector<uint8_t> entry = Entry(kJson, kAtlas, {}, 16, 16);
    ASSERT_TRUE(LoadEntry(entry, &console)) << console;
    const CSprite* s = Sprite_Get(0);
    EXPECT_EQ(s->kind, kSpriteSkeleton);
    EXPECT_EQ(s->frameCount, 0x7FFFFFFF);
    ASSERT_NE(s->skeleton, nullptr);
    EXPECT_TRUE(s->skeleton->IsValid());
    // The game file's bytes stay scrambled.
    EXPECT_EQ(std::search(g_GameFile.image.Base(), g_GameFile.image.Base() + g_GameFile.image.Size(), kJson, kJson + 10),
              g_GameFile.image.Base() + g_GameFile.image.Size());
    TearDown();
    // Malformed JSON: a message, and a skeleton sprite without data.
    ASSERT_TRUE(LoadEntry(Entry("{\"bones\": 1}", kAtlas, {}, 16, 16), &console));
    EXPECT_NE(console.find("Error: the skeleton has no bones\n"), std::string::npos) << console;
    EXPECT_FALSE(Sprite_Get(0)->skeleton && Sprite_Get(0)->skeleton->IsValid());
    TearDown();
    // Lengths beyond the file fail the load.
    std::vector<uint8_t> huge = entry;
    huge[8] = huge[9] = huge[10] = 0xFF;
    EXPECT_FALSE(LoadEntry(huge, &console));
    EXPECT_NE(console.find("a skeleton sprite's data runs past the file"), std::string::npos) << console;
}

TEST_F(SkeletonSpriteTest, PosingForFrames) {
    std::string console;
    ASSERT_TRUE(LoadEntry(Entry(kJson, kAtlas, {}, 16, 16), &console)) << console;
    CSkeletonAnimation animation(Sprite_Get(0)->skeleton);
    SkeletonUse use(&animation);
    // One second at 30 frames a second without a room.
    EXPECT_EQ(animation.GetFrameCount(), 30);
    HostSkeleton::Bone& arm = *animation.skeleton->FindBone("arm");
    animation.Pose({15, 100, 50, 1, 1, 0});
    EXPECT_NEAR(animation.state->tracks[0].time, 0.5f, 1e-5);
    EXPECT_NEAR(arm.rotation, 135, 1e-3);
    // The same frame and placement again does nothing.
    arm.rotation = 0;
    animation.Pose({15, 100, 50, 1, 1, 0});
    EXPECT_EQ(arm.rotation, 0);
    // From the last frame to frame 0 is one frame on.
    animation.Pose({29, 100, 50, 1, 1, 0});
    animation.Pose({0, 100, 50, 1, 1, 0});
    EXPECT_NEAR(animation.state->tracks[0].time, 1.0f, 1e-4);
    // A negative x scale flips the skeleton and scales the root by its size.
    animation.Pose({0, 100, 50, -2, 1, 0});
    EXPECT_TRUE(animation.skeleton->flipX);
    EXPECT_EQ(animation.skeleton->RootBone()->scaleX, 2);
    EXPECT_NEAR(arm.worldX, -20, 1e-4);
    // The bounding box around the ±10 polygon, scaled 2 across.
    int32_t box[4];
    ASSERT_TRUE(animation.ComputeBoundingBox(box, {0, 100, 50, -2, 1, 0}));
    EXPECT_EQ(box[0], 80);
    EXPECT_EQ(box[1], 40);
    EXPECT_EQ(box[2], 120);
    EXPECT_EQ(box[3], 60);
    EXPECT_TRUE(animation.CollisionPoint({0, 100, 50, -2, 1, 0}, 115, 55));
    // A rectangle wholly inside the polygon crosses no edge.
    EXPECT_FALSE(animation.CollisionRectangle({0, 100, 50, -2, 1, 0}, 95, 45, 105, 55));
    EXPECT_TRUE(animation.CollisionRectangle({0, 100, 50, -2, 1, 0}, 95, 45, 125, 55));
}

TEST_F(SkeletonSpriteTest, StatesOutliveTheirSprite) {
    std::string console;
    ASSERT_TRUE(LoadEntry(Entry(kJson, kAtlas, {}, 16, 16), &console)) << console;
    auto* animation = new CSkeletonAnimation(Sprite_Get(0)->skeleton);
    ASSERT_TRUE(Sprite_Delete(0));
    // The deleted sprite's skeleton data stays with the state until it goes.
    animation->Pose({15, 0, 0, 1, 1, 0});
    EXPECT_NEAR(animation->skeleton->FindBone("arm")->rotation, 135, 1e-3);
    CSkeletonAnimation copy(*animation);
    SkeletonAnimation_Release(animation);
    copy.Pose({0, 0, 0, 1, 1, 0});
    EXPECT_EQ(copy.GetFrameCount(), 30);
}

class SkeletonDrawTest : public GraphicsEngineTest {
protected:
    void TearDown() override {
        Sprite_Free();
        FreeGameData();
        GraphicsEngineTest::TearDown();
    }
};

TEST_F(SkeletonDrawTest, RegionOnABoneTurnedNinetyDegrees) {
    // A 16 × 16 page: the region's 8 × 8 corner green, the rest red.
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
            const bool green = x < 8 && y < 8;
            p[0] = green ? 0 : 255, p[1] = green ? 255 : 0, p[2] = 0, p[3] = 255;
        }
    ASSERT_TRUE(write_png_file("page.png", rgba.data(), 16, 16));
    std::ifstream in(SavePath("page.png"), std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    std::string console;
    ASSERT_TRUE(LoadEntry(Entry(kJson, kAtlas, png, 16, 16), &console)) << console;
    Sprite_Get(0)->Draw(0, 50, 60, 1, 1, 0, 0xFFFFFF, 1);
    GraphicsAPI_FlushBatch();
    const std::vector<uint32_t> screen = Screen();
    // The arm starts 10 right of (50, 60) and points up the screen: the region's centre lies
    // 20 along it, at (60, 40), 8 pixels square.
    EXPECT_EQ(At(screen, 60, 40), 0x00FF00u);
    EXPECT_EQ(At(screen, 57, 37), 0x00FF00u);
    EXPECT_EQ(At(screen, 65, 40), 0u);
    EXPECT_EQ(At(screen, 60, 80), 0u);
}

}  // namespace
