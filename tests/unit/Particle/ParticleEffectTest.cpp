// Effects: the time factor from the room speed and the frame rate, and what each kind makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Files/Base/Random.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

// Each test gets fresh particle tables and its own room in the global Run_Room. Speed and frame
// rate are both 30, which gives a time factor of 1, so counts, lives and speeds are unscaled
// unless a test changes them.
class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Particle_Init();
        Random_Seed(7);
        Run_Room = new CRoom();
        Run_Room->speed = 30;
        Run_FPS = 30;
    }
    void TearDown() override {
        delete Run_Room;
        Run_Room = nullptr;
        Run_FPS = 0;
        Particle_Init();
    }
    // Looks the system up on each call, so it also works after the system was destroyed and made
    // again. Use it after Effect_Create, which makes the systems.
    static const SParticleList& Above() { return ParticleSystem_Get(Effect_AboveSystem())->particles; }
    static const SParticleList& Below() { return ParticleSystem_Get(Effect_BelowSystem())->particles; }
};

TEST_F(ParticleEffectTest, TheTimeFactorKeepsEffectsToRealTime) {
    struct Case {
        int32_t speed, fps;
        float factor;
    };
    // The factor is 30 over the steps per second, at most 1. At speed 60 with 40 frames reached it
    // is 30 / 40 = 0.75, and 120 held to 60 gives 0.5. 55 of 60 still counts as full speed: 0.5,
    // not 30 / 55. Rates of 20 and 25 would give more than 1 and stay at 1.
    for (const Case c : {Case{30, 30, 1.0f}, Case{20, 60, 1.0f}, Case{60, 25, 1.0f}, Case{60, 60, 0.5f},
                         Case{60, 55, 0.5f}, Case{60, 40, 0.75f}, Case{120, 60, 0.5f}}) {
        Run_Room->speed = c.speed;
        Run_FPS = c.fps;
        EXPECT_FLOAT_EQ(Effect_TimeFactor(), c.factor) << c.speed << " at " << c.fps;
    }
    // The room is put back at the end because TearDown deletes it through Run_Room.
    CRoom* room = Run_Room;
    Run_Room = nullptr;
    EXPECT_EQ(Effect_TimeFactor(), 1.0f);
    Run_Room = room;
}

TEST_F(ParticleEffectTest, ASmallExplosionMakesTwentyParticlesAndABlackCore) {
    Effect_Create(false, kEffectExplosion, 100, 50, 0, 0x0000FF);
    EXPECT_EQ(ParticleSystem_Get(Effect_AboveSystem())->depth, -100000.0f);
    EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000.0f);
    const SParticleList& list = Above();
    // Twenty coloured particles come first and the black core last, at index 20, so it is drawn on
    // top in the default old to new order.
    ASSERT_EQ(list.count, 21);
    for (int i = 0; i < 20; ++i) {
        const SParticle& p = list.items[i];
        EXPECT_TRUE(p.life >= 10 && p.life <= 14) << p.life;
        EXPECT_EQ(p.colour, 0x0000FF);
        EXPECT_EQ(p.speed, 2.0f);
        EXPECT_EQ(p.x, 100.0f);
    }
    EXPECT_EQ(list.items[20].colour, 0);
    EXPECT_EQ(list.items[20].life, 15);
    EXPECT_EQ(Below().count, 0);
}

TEST_F(ParticleEffectTest, AtSixtyFramesLivesDoubleAndSpeedsHalve) {
    Run_Room->speed = 60;
    Run_FPS = 60;
    // With a factor of 0.5 lives double and speeds halve, so particles still travel as far: 80
    // steps at 4 equal 40 steps at 8.
    Effect_Create(true, kEffectFirework, 10, 10, 2, 0x00FF00);
    const SParticleList& list = Below();
    ASSERT_EQ(list.count, 250);
    const SParticleType* t = ParticleType_Get(list.items[0].type);
    EXPECT_EQ(t->lifeMin, 60);
    EXPECT_EQ(t->lifeMax, 80);
    EXPECT_FLOAT_EQ(t->speedMax, 4.0f);
    EXPECT_FLOAT_EQ(t->gravity, 0.085f);
    // A small firework alive beside it keeps its own type.
    Effect_Create(true, kEffectFirework, 10, 10, 0, 0x00FF00);
    EXPECT_EQ(Below().count, 325);
    // The small firework adds 75 particles at indices 250 to 324, so item 300 is one of them.
    // Sharing a type would alter the large firework in flight, since particles read gravity from
    // their type at each update.
    EXPECT_NE(Below().items[300].type, list.items[0].type);
    EXPECT_FLOAT_EQ(ParticleType_Get(list.items[0].type)->gravity, 0.085f);
}

TEST_F(ParticleEffectTest, CountsByKindAndSize) {
    struct Case {
        int32_t kind, size, count;
    };
    // Sizes 1, 3 and -1 are all medium.
    for (const Case c : {Case{kEffectRing, 1, 1}, Case{kEffectEllipse, 2, 1}, Case{kEffectFirework, 3, 150},
                         Case{kEffectSmoke, -1, 11}, Case{kEffectSmokeUp, 2, 16}, Case{kEffectStar, 0, 1},
                         Case{kEffectSpark, 1, 1}, Case{kEffectFlare, 1, 1}, Case{kEffectCloud, 0, 1},
                         Case{kEffectRain, 2, 9}, Case{kEffectSnow, 1, 3}, Case{12, 1, 0}, Case{-1, 1, 0}}) {
        // Without clearing, the counts would add up from case to case. Kinds 12 and -1 do not
        // exist and make nothing.
        Effect_Clear();
        Effect_Create(false, c.kind, 200, 100, c.size, 0xFFFFFF);
        EXPECT_EQ(Above().count, c.count) << "kind " << c.kind << " size " << c.size;
    }
    // Smoke scatters its particles within half its spread of the place (medium: 30).
    Effect_Clear();
    Effect_Create(false, kEffectSmoke, 200, 100, 1, 0xFFFFFF);
    for (const SParticle& p : Above()) {
        // Half of 30 is 15 either way: x from 185 up to but not including 215, y from 85 to 115.
        EXPECT_TRUE(p.x >= 185 && p.x < 215 && p.y >= 85 && p.y < 115) << p.x << "," << p.y;
        EXPECT_EQ(p.life, 30);
    }
    // Rain falls from just above the room over 1.2 of its width, living 0.2 of its height.
    Effect_Clear();
    // The room keeps its default 640 by 480, so x runs up to 768. Direction 260 leans left of
    // straight down, which carries drops that start past the right edge into the room.
    Effect_Create(false, kEffectRain, 0, 0, 2, 0xFFFFFF);
    for (const SParticle& p : Above()) {
        EXPECT_TRUE(p.x >= 0 && p.x < 1.2f * 640 && p.y >= -30 && p.y < -10) << p.x << "," << p.y;
        EXPECT_EQ(p.life, 96);  // 480 × 0.2
        EXPECT_FLOAT_EQ(p.direction, 260.0f);
    }
}

TEST_F(ParticleEffectTest, TheSystemsAreMadeAgainAfterTheGameDestroysThem) {
    Effect_Create(false, 12, 0, 0, 1, 0);  // no such kind: the systems and types still appear
    int32_t below = Effect_BelowSystem(), above = Effect_AboveSystem();
    // The indices 0 and 1 rely on SetUp leaving no systems behind; the below system is made first.
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 1);
    EXPECT_TRUE(ParticleType_Exists(34));
    EXPECT_FALSE(ParticleType_Exists(35));
    ParticleSystem_Destroy(above);
    Effect_Create(false, kEffectStar, 0, 0, 1, 0);
    EXPECT_EQ(Effect_AboveSystem(), above);  // the freed slot again
    EXPECT_EQ(Above().count, 1);
    // A second set of types would have taken slot 35, the first one free after the effects' own.
    EXPECT_FALSE(ParticleType_Exists(35));  // the types are made once
    Effect_Clear();
    EXPECT_EQ(Above().count, 0);
    // Clearing removes the particles but keeps the system and its index.
    EXPECT_TRUE(ParticleSystem_Exists(above));
}

}  // namespace
