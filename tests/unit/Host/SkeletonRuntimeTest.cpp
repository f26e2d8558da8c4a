// The skeleton runtime: atlas and skeleton JSON (and what they refuse), bone chains, keys,
// mixes, skins and bounding polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Host/Skeleton/HostSkeleton.h"

namespace {

using namespace HostSkeleton;

// The four numbers of a region are x, y, width and height in pixels, and the page line gives the
// size they are divided by. With a page of 64 by 32, head runs from 16/64 to (16 + 8)/64 across
// and down to 8/32.
constexpr const char* kAtlas = "page page.png 64 32\nregion body 0 0 16 16\nregion head 16 0 8 8\n";

// A root, an arm 10 along the root turned 90°, a hand 10 along the arm turned 90°; a body
// slot on the root with a box attachment, and animations of the arm.
constexpr const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 90},
            {"name": "hand", "parent": "arm", "x": 10, "rotation": 90}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hit", "bone": "root", "attachment": "box"}],
  "skins": {
    "default": {"body": {"body": {"width": 16, "height": 16}, "head": {}},
                "hit": {"box": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}},
    "red": {"body": {"body": {"path": "head", "width": 8, "height": 8}}}
  },
  "animations": {
    "swing": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "step": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 90}]}}},
    "still": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 0}]}}},
    "up": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}, {"time": 2, "angle": 90}]}},
           "slots": {"body": {"attachment": [{"time": 0, "name": "head"}],
                              "color": [{"time": 0, "color": [1, 0, 0, 1]}, {"time": 2, "color": [0, 0, 1, 1]}]}}}
  }
})";

// Gives each test a fresh skeleton in its setup pose, built from the two texts above. The members
// are destroyed in reverse order, so the skeleton goes before the data and the data before the
// atlas, the opposite of the order in which SetUp builds them.
class SkeletonRuntimeTest : public ::testing::Test {
protected:
    // The y direction is set outside the skeleton and would carry over from one test to the next,
    // so it is put back here and again in TearDown. The atlas has to come first because reading
    // the skeleton looks its regions up there.
    void SetUp() override {
        SetYDown(false);
        std::string error;
        atlas.reset(Atlas::Create(kAtlas, std::strlen(kAtlas), "", &error));
        // A failed assertion here also keeps the test body from running, so the tests may use the
        // three pointers unchecked.
        ASSERT_TRUE(atlas) << error;
        data.reset(ReadSkeletonData(*atlas, kSkeleton, std::strlen(kSkeleton), &error));
        ASSERT_TRUE(data) << error;
        skeleton = std::make_unique<Skeleton>(data.get());
    }
    void TearDown() override { SetYDown(false); }
    // Reads the bone's own rotation relative to its parent, not the one in the world, so no
    // UpdateWorldTransform is needed first. The name must exist, as the result of the lookup is
    // dereferenced.
    float Rotation(const char* bone) { return skeleton->FindBone(bone)->rotation; }

    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(SkeletonRuntimeTest, AtlasRegionsOnTheirPage) {
    const AtlasRegion* head = atlas->FindRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->u, 16.0f / 64);
    EXPECT_FLOAT_EQ(head->u2, 24.0f / 64);
    EXPECT_FLOAT_EQ(head->v2, 8.0f / 32);
    EXPECT_EQ(head->page->name, "page.png");
}

TEST_F(SkeletonRuntimeTest, BoneChainAtKnownAngles) {
    skeleton->UpdateWorldTransform();
    const Bone& hand = *skeleton->FindBone("hand");
    // The arm points along +y from (10, 0); the hand 10 further along it, turned to 180°.
    EXPECT_NEAR(hand.worldX, 10, 1e-4);
    EXPECT_NEAR(hand.worldY, 10, 1e-4);
    // The remainder folds the difference into -180 to 180, so a result of -180 passes as well as
    // 180: -360 folds to 0.
    EXPECT_NEAR(std::remainder(hand.WorldRotation() - 180, 360.0f), 0, 1e-3);
    // y-down mirrors vertically: the same picture on a screen whose y grows downwards.
    SetYDown(true);
    // The reference to the hand stays bound to the same bone, but its world values change only
    // when they are computed again.
    skeleton->UpdateWorldTransform();
    EXPECT_NEAR(hand.worldY, -10, 1e-4);
    // A flipped skeleton mirrors x.
    skeleton->flipX = true;
    // The y direction is still down here, so both mirrorings are in force together; only x is
    // checked, which goes from 10 to -10.
    skeleton->UpdateWorldTransform();
    EXPECT_NEAR(hand.worldX, -10, 1e-4);
}

// Between its keys, swing is linear: at 0.5 the key value is 45, which gives 90 + 45 = 135. A
// stepped key holds its 0 right up to the next key, so 0.99 still gives 90. A looped time wraps at
// the length of 1: 1.25 becomes 0.25 and gives 90 + 22.5, and 1 becomes 0, where the same time
// without looping gives 180.
TEST_F(SkeletonRuntimeTest, LinearAndSteppedKeys) {
    struct Case {
        const char* animation;
        float time;
        bool loop;
        float rotation;  // the arm's: setup 90 plus the key value
    } cases[] = {{"swing", 0, false, 90},   {"swing", 0.5f, false, 135}, {"swing", 1, false, 180},
                 {"step", 0.5f, false, 90}, {"step", 0.99f, false, 90},  {"step", 1, false, 180},
                 {"swing", 1.25f, true, 112.5f}, {"swing", 1, true, 90}};
    for (const Case& c : cases) {
        // Each case starts from the setup pose, so none can pass on the angle its predecessor left
        // behind.
        skeleton->SetBonesToSetupPose();
        data->FindAnimation(c.animation)->Apply(*skeleton, 0, c.time, c.loop, 1);
        EXPECT_NEAR(Rotation("arm"), c.rotation, 1e-3) << c.animation << " at " << c.time;
    }
}

TEST_F(SkeletonRuntimeTest, SlotKeysAndAMixHalfway) {
    AnimationStateData mixes(data.get());
    ASSERT_TRUE(mixes.SetMixByName("still", "up", 1.0f));
    // A mix can be set only between animations the data knows; an unknown name is reported by
    // false.
    EXPECT_FALSE(mixes.SetMixByName("still", "nothing", 1.0f));
    AnimationState state(&mixes);
    state.SetAnimation(0, data->FindAnimation("still"), true);
    // This time runs before the switch and does not count towards the mix, which starts when the
    // next animation is set.
    state.Update(0.25f);
    state.Apply(*skeleton);
    EXPECT_NEAR(Rotation("arm"), 90, 1e-4);
    state.SetAnimation(0, data->FindAnimation("up"), true);
    state.Update(0.5f);
    state.Apply(*skeleton);
    // Halfway through a one-second mix from +0 to +90: +45. Attachment keys wait for the end.
    EXPECT_NEAR(Rotation("arm"), 135, 1e-3);
    EXPECT_EQ(skeleton->FindSlot("body")->attachment->name, "body");
    // The second half second completes the mix, and the new animation's own time reaches 1. The
    // pose is not reset between the calls, yet the arm lands on 180: angles do not pile up from
    // one Apply to the next.
    state.Update(0.5f);
    state.Apply(*skeleton);
    EXPECT_NEAR(Rotation("arm"), 180, 1e-3);
    EXPECT_EQ(skeleton->FindSlot("body")->attachment->name, "head");
    // At 1 second of 2 the colour is halfway from red to blue.
    EXPECT_NEAR(skeleton->FindSlot("body")->r, 0.5f, 1e-4);
    EXPECT_NEAR(skeleton->FindSlot("body")->b, 0.5f, 1e-4);
    EXPECT_EQ(state.GetCurrent(0)->animation->name, "up");
    EXPECT_EQ(state.GetCurrent(1), nullptr);
}

TEST_F(SkeletonRuntimeTest, SkinsSwapAttachmentsOfTheSameName) {
    Slot& body = *skeleton->FindSlot("body");
    ASSERT_NE(body.attachment, nullptr);
    EXPECT_EQ(body.attachment->region->name, "body");
    // Selecting default first makes the next call a change from one skin to another rather than
    // from none.
    ASSERT_TRUE(skeleton->SetSkinByName("default"));
    ASSERT_TRUE(skeleton->SetSkinByName("red"));
    // The attachment in the red skin is also called body, but its path names the region head. The
    // slot follows by attachment name, so the region is what shows that the swap took place.
    EXPECT_EQ(body.attachment->region->name, "head");
    // What the skin lacks comes from the default skin.
    EXPECT_NE(skeleton->GetAttachment(1, "box"), nullptr);
    EXPECT_FALSE(skeleton->SetSkinByName("blue"));
}

TEST_F(SkeletonRuntimeTest, BoundsPointsSegmentsAndARectangleInside) {
    skeleton->x = 100, skeleton->y = 50;
    skeleton->UpdateWorldTransform();
    SkeletonBounds bounds;
    // The polygons are taken from the world transforms, so these have to be up to date. The box of
    // 10 each way around the root lands on x 90 to 110 and y 40 to 60.
    bounds.Update(*skeleton);
    // The body slot shows a region, which adds no polygon; only the bounding box in the hit slot
    // counts.
    ASSERT_EQ(bounds.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(bounds.minX, 90);
    EXPECT_FLOAT_EQ(bounds.maxY, 60);
    struct Case {
        float x1, y1, x2, y2;
        bool point, segment;
    } cases[] = {
        {100, 50, 100, 50, true, false},   // the centre: inside, no edge crossed
        {95, 45, 105, 55, true, false},    // a segment wholly inside crosses nothing
        {80, 50, 120, 50, false, true},    // through the box
        {80, 40, 85, 70, false, false},    // beside it
        {89.9f, 50, 89.9f, 50, false, false},
    };
    for (const Case& c : cases) {
        // The point test uses just the first end of the segment. A segment that starts outside and
        // runs through the box therefore expects false here and true below.
        EXPECT_EQ(bounds.ContainsPoint(c.x1, c.y1), c.point) << c.x1 << "," << c.y1;
        EXPECT_EQ(bounds.IntersectsSegment(c.x1, c.y1, c.x2, c.y2), c.segment) << c.x1 << "," << c.y1;
    }
}

TEST_F(SkeletonRuntimeTest, RegionCornersOnATurnedBone) {
    skeleton->x = 50, skeleton->y = 40;
    skeleton->UpdateWorldTransform();
    // This is a copy, so moving it leaves the attachment in the skeleton data as it was.
    Attachment region = *skeleton->FindSlot("body")->attachment;
    region.x = 20;  // along the bone
    // The corners come from offsets worked out beforehand, so they must be renewed after x changes
    // and before the corners are computed.
    region.UpdateOffset();
    Bone& bone = *skeleton->FindBone("arm");
    float corners[8];
    // Fills four x, y pairs. Pairs 0 and 2 are opposite corners, so their mean is the centre
    // whatever the region's size. The bone passed in decides the place, here the arm rather than
    // the root that the slot belongs to.
    ComputeRegionWorldVertices(region, *skeleton, bone, corners);
    // The arm at (60, 40) points along +y: the region's centre sits 20 further up.
    EXPECT_NEAR((corners[0] + corners[4]) / 2, 60, 1e-4);
    EXPECT_NEAR((corners[1] + corners[5]) / 2, 60, 1e-4);
}

TEST(SkeletonJsonTest, DamagedSkeletonsAreRefused) {
    std::string error;
    std::unique_ptr<Atlas> atlas(Atlas::Create(kAtlas, std::strlen(kAtlas), "", &error));
    ASSERT_TRUE(atlas);
    // Each text breaks one rule. The triangle names vertex 3 where there are only 0 to 2; the
    // weighted vertex has one influence, on bone 5 of a skeleton with a single bone; 1e300 does
    // not fit a float; the small box has two points, too few for an area.
    struct Case {
        const char* what;
        const char* json;
    } cases[] = {
        {"not JSON", "{\"bones\": ["},
        {"no bones", "{}"},
        {"parent declared later", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}, {"name": "c", "parent": "a"}]})"},
        {"two roots", R"({"bones": [{"name": "a"}, {"name": "b"}]})"},
        {"slot on a missing bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})"},
        {"missing region", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"r": {"path": "nothing"}}}}})"},
        {"mesh triangle past its vertices", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,1,1],
            "vertices": [0,0,1,0,1,1], "triangles": [0, 1, 3]}}}}})"},
        {"weighted vertex on a missing bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"w": {"type": "weightedmesh", "path": "body", "uvs": [0,0],
            "vertices": [1, 5, 0, 0, 1], "triangles": []}}}}})"},
        {"huge number", R"({"bones": [{"name": "a", "x": 1e300}]})"},
        {"times going back", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
            [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})"},
        {"setup attachment missing", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "q"}]})"},
        {"small bounding box", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertices": [0, 0, 1, 1]}}}}})"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the message checked below must come from this very
        // refusal.
        error.clear();
        std::unique_ptr<SkeletonData> data(ReadSkeletonData(*atlas, c.json, std::strlen(c.json), &error));
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // In order: a page without width, a region before any page, a width that is no number, an
    // empty text and an unknown keyword. Only the null result is checked here, not the message.
    for (const char* text : {"page p.png 0 10\n", "region r 0 0 1 1\n", "page p.png 4 4\nregion r 0 0 x 1\n", "", "hello x\n"})
        EXPECT_EQ(std::unique_ptr<Atlas>(Atlas::Create(text, std::strlen(text), "", &error)), nullptr) << text;
}

}  // namespace
