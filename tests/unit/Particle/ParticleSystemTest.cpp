// Particle systems and their parts: slots, clearing, the making of particles, emitter regions
// and the update passes, checked against positions, speeds and counts from the tests' numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Files/Base/Random.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Particle/Particle_Update.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Particle_Init();
        Random_Seed(99);
        system = ParticleSystem_Create();
        type = ParticleType_Create();
    }
    void TearDown() override { Particle_Init(); }

    SParticleList& Particles() { return ParticleSystem_Get(system)->particles; }
    SParticle& At(int i) { return Particles().items[i]; }
    // One particle at (x, y) moving at speed in direction, living long.
    SParticle& One(float x, float y, float speed, float direction) {
        ParticleType_SetSpeed(type, speed, speed, 0, 0);
        ParticleType_SetDirection(type, direction, direction, 0, 0);
        ParticleType_SetLife(type, 1000, 1000);
        ParticleSystem_CreateParticles(system, x, y, type, 1);
        return At(Particles().count - 1);
    }

    int32_t system = -1, type = -1;
};

TEST_F(ParticleSystemTest, PartsReuseFreedSlotsAndAnswerForValidPartsOnly) {
    using Create = int32_t (*)(int32_t);
    using Destroy = void (*)(int32_t, int32_t);
    using Exists = bool (*)(int32_t, int32_t);
    struct Family {
        const char* name;
        Create create;
        Destroy destroy;
        Exists exists;
    };
    const Family families[] = {
        {"emitter", ParticleEmitter_Create, ParticleEmitter_Destroy, ParticleEmitter_Exists},
        {"attractor", ParticleAttractor_Create, ParticleAttractor_Destroy, ParticleAttractor_Exists},
        {"destroyer", ParticleDestroyer_Create, ParticleDestroyer_Destroy, ParticleDestroyer_Exists},
        {"deflector", ParticleDeflector_Create, ParticleDeflector_Destroy, ParticleDeflector_Exists},
        {"changer", ParticleChanger_Create, ParticleChanger_Destroy, ParticleChanger_Exists},
    };
    for (const Family& f : families) {
        EXPECT_EQ(f.create(system), 0) << f.name;
        EXPECT_EQ(f.create(system), 1) << f.name;
        EXPECT_EQ(f.create(system), 2) << f.name;
        f.destroy(system, 1);
        EXPECT_FALSE(f.exists(system, 1)) << f.name;
        EXPECT_TRUE(f.exists(system, 2)) << f.name;
        EXPECT_EQ(f.create(system), 1) << f.name;
        EXPECT_TRUE(f.exists(system, 1)) << f.name;
        EXPECT_EQ(f.create(system + 1), -1) << f.name;
        EXPECT_FALSE(f.exists(system, 3)) << f.name;
        EXPECT_FALSE(f.exists(system, -1)) << f.name;
    }
    // A re-created part comes back with its cleared values.
    ParticleAttractor_SetForce(system, 1, 5, 50, kForceLinear, false);
    ParticleAttractor_Destroy(system, 1);
    ASSERT_EQ(ParticleAttractor_Create(system), 1);
    const SParticleAttractor& a = ParticleSystem_Get(system)->attractors[1];
    EXPECT_EQ(a.force, 0.0f);
    EXPECT_EQ(a.additive, 1);
    ParticleChanger_SetRegion(system, 0, 0, 10, 0, 10, kRegionDiamond);
    ParticleChanger_SetTypes(system, 0, 3, 4);
    ParticleChanger_Clear(system, 0);
    const SParticleChanger& c = ParticleSystem_Get(system)->changers[0];
    EXPECT_EQ(c.fromType, -1);
    EXPECT_EQ(c.toType, -1);
    EXPECT_EQ(c.xmax, 0.0f);
}

TEST_F(ParticleSystemTest, ClearingKeepsTheIndexAndRestoresTheDefaults) {
    ParticleSystem_SetDepth(system, 40);
    ParticleSystem_SetPosition(system, 3, 4);
    ParticleSystem_SetDrawOrder(system, false);
    ParticleSystem_SetAutoUpdate(system, false);
    ParticleSystem_SetAutoDraw(system, false);
    ParticleEmitter_Create(system);
    ParticleSystem_CreateParticles(system, 0, 0, type, 5);
    ParticleSystem_Clear(system);
    const SParticleSystem* s = ParticleSystem_Get(system);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->depth, 0.0f);
    EXPECT_EQ(s->x + s->y, 0.0f);
    EXPECT_EQ(s->oldToNew + s->autoUpdate + s->autoDraw, 3);
    EXPECT_TRUE(s->emitters.empty());
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);

    int32_t second = ParticleSystem_Create();
    ParticleSystem_Destroy(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
    EXPECT_EQ(ParticleSystem_Create(), system);
    EXPECT_TRUE(ParticleSystem_Exists(second));
}

TEST_F(ParticleSystemTest, MakingParticlesReportsMissingSystemsTypesAndRoom) {
    struct Case {
        int32_t system, type, number;
        const char* message;
        int32_t made;
    };
    const Case cases[] = {
        {7, 0, 3, "part_particles_create :: particle system does not exist!", 0},
        {0, 9, 3, "part_particles_create :: particle type does not exist!", 0},
        {0, 0, 0, "", 0},
        {0, 0, 2147483647, "part_particles_create :: no room for 2147483647 more particles", 0},
        {0, 0, 250, "", 250},
    };
    for (const Case& c : cases) {
        ParticleSystem_ClearParticles(system);
        ::testing::internal::CaptureStdout();
        ParticleSystem_CreateParticles(c.system, 1, 2, c.type, c.number);
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find(c.message) != std::string::npos, true) << printed;
        if (!*c.message) {
            EXPECT_EQ(printed, "");
        }
        EXPECT_EQ(ParticleSystem_ParticleCount(system), c.made) << c.number;
    }
    // The colour variant colours only the particles it made.
    ParticleSystem_CreateParticlesColour(system, 0, 0, type, 0x123456, 2);
    EXPECT_EQ(At(249).colour, 0xFFFFFF);
    EXPECT_EQ(At(250).colour, 0x123456);
    EXPECT_EQ(At(251).colour, 0x123456);
    EXPECT_EQ(At(250).x, 0.0f);
    EXPECT_EQ(At(0).x, 1.0f);
    EXPECT_EQ(At(0).y, 2.0f);
}

TEST_F(ParticleSystemTest, BurstsFillTheirRegionShape) {
    int32_t e = ParticleEmitter_Create(system);
    // An ellipse inside 0..100 leaves the corners empty: no point nearer a corner than the
    // ellipse's edge (distance from the centre at most 50).
    ParticleEmitter_SetRegion(system, e, 0, 100, 0, 100, kRegionEllipse, kDistrLinear);
    ParticleEmitter_Burst(system, e, type, 2000);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 2000);
    for (const SParticle& p : Particles())
        ASSERT_LE(std::hypot(p.x - 50.0f, p.y - 50.0f), 50.01f) << p.x << "," << p.y;

    // A line from (10, 20) to (110, 70): every point on the diagonal, y = 20 + (x - 10) / 2.
    ParticleSystem_ClearParticles(system);
    ParticleEmitter_SetRegion(system, e, 10, 110, 20, 70, kRegionLine, kDistrGaussian);
    ParticleEmitter_Burst(system, e, type, 500);
    for (const SParticle& p : Particles()) ASSERT_NEAR(p.y, 20.0f + (p.x - 10.0f) / 2.0f, 1e-3f);

    // The diamond: |dx| / 50 + |dy| / 50 within 1 of the centre.
    ParticleSystem_ClearParticles(system);
    ParticleEmitter_SetRegion(system, e, 0, 100, 0, 100, kRegionDiamond, kDistrInvGaussian);
    ParticleEmitter_Burst(system, e, type, 500);
    for (const SParticle& p : Particles()) ASSERT_LE(std::fabs(p.x - 50) + std::fabs(p.y - 50), 50.01f);

    // -4: one particle about one time in four; 0: none.
    ParticleSystem_ClearParticles(system);
    for (int i = 0; i < 4000; ++i) ParticleEmitter_Burst(system, e, type, -4);
    EXPECT_NEAR(ParticleSystem_ParticleCount(system), 1000, 90);
    int32_t before = ParticleSystem_ParticleCount(system);
    ParticleEmitter_Burst(system, e, type, 0);
    ParticleEmitter_Burst(system, e + 1, type, 5);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), before);
}

TEST_F(ParticleSystemTest, MotionFollowsSpeedGravityAndAttractors) {
    // Gravity 0.5 towards 270 on a resting particle: speed 0.5 downwards, y larger by 0.5.
    ParticleType_SetGravity(type, 0.5f, 270);
    SParticle& p = One(10, 20, 0, 0);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).speed, 0.5f, 1e-5f);
    EXPECT_NEAR(At(0).direction, 270.0f, 1e-3f);
    EXPECT_NEAR(At(0).y, 20.5f, 1e-5f);
    EXPECT_NEAR(At(0).x, 10.0f, 1e-5f);
    (void)p;

    // Speed 3 at 30 degrees: (cos 30, -sin 30) × 3 a step.
    ParticleSystem_ClearParticles(system);
    ParticleType_SetGravity(type, 0, 270);
    One(0, 0, 3, 30);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).x, 2 * 3 * std::cos(30 * M_PI / 180), 1e-4);
    EXPECT_NEAR(At(0).y, -2 * 3 * std::sin(30 * M_PI / 180), 1e-4);

    // A plain attractor at (100, 0) with force 2 pulls the particle 2 pixels a step without
    // touching its speed or direction; an additive one turns its velocity.
    ParticleSystem_ClearParticles(system);
    int32_t a = ParticleAttractor_Create(system);
    ParticleAttractor_SetPosition(system, a, 100, 0);
    ParticleAttractor_SetForce(system, a, 2, 200, kForceConstant, false);
    One(0, 0, 1, 90);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).x, 2.0f, 1e-4f);
    EXPECT_NEAR(At(0).y, -1.0f, 1e-4f);
    EXPECT_NEAR(At(0).speed, 1.0f, 1e-5f);
    EXPECT_NEAR(At(0).direction, 90.0f, 1e-3f);

    ParticleSystem_ClearParticles(system);
    ParticleAttractor_SetForce(system, a, 1, 200, kForceConstant, true);
    One(0, 0, 1, 90);
    ParticleSystem_Update(system);
    // Velocity (0, -1) plus (1, 0): speed √2, direction 45, one step along it.
    EXPECT_NEAR(At(0).speed, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(At(0).direction, 45.0f, 1e-3f);
    EXPECT_NEAR(At(0).x, 1.0f, 1e-4f);
    EXPECT_NEAR(At(0).y, -1.0f, 1e-4f);

    // Linear and quadratic falloff: half way to the reach, a half and a quarter of the force.
    for (auto [kind, share] : {std::pair{kForceLinear, 0.5f}, std::pair{kForceQuadratic, 0.25f}}) {
        ParticleSystem_ClearParticles(system);
        ParticleAttractor_SetForce(system, a, 4, 200, kind, false);
        One(0, 0, 0, 0);
        ParticleSystem_Update(system);
        EXPECT_NEAR(At(0).x, 4.0f * share, 1e-4f) << kind;
    }
}

TEST_F(ParticleSystemTest, WigglesSwingAboutTheStoredValues) {
    // Speed 2 with wiggle 1: the step length is 2 + ws, ws = fold(((age + 4 phase) mod 20) / 5) - 1.
    ParticleType_SetSpeed(type, 2, 2, 0, 1);
    ParticleType_SetLife(type, 1000, 1000);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    At(0).phase = 0;
    const float expected[] = {-0.8f, -0.6f, -0.4f, -0.2f, 0.0f, 0.2f};  // ages 1..6: u = age / 5, ws = u - 1
    for (float ws : expected) {
        float x = At(0).x;
        ParticleSystem_Update(system);
        EXPECT_NEAR(At(0).x - x, 2.0f + ws, 1e-4f);
        EXPECT_EQ(At(0).speed, 2.0f);
    }
    // Past the top of the wave (u above 2) it comes back down: age 12 gives u 2.4, ws 0.6.
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(system);
    float x = At(0).x;
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).x - x, 2.6f, 1e-4f);
}

TEST_F(ParticleSystemTest, DeflectorsChangersAndDestroyersActInsideTheirRegions) {
    // A horizontal deflector turns direction 30 into 150 and mirrors x about the previous x.
    int32_t d = ParticleDeflector_Create(system);
    ParticleDeflector_SetRegion(system, d, 0, 100, -100, 100);
    ParticleDeflector_SetKind(system, d, kDeflectHorizontal);
    ParticleDeflector_SetFriction(system, d, 0.5f);
    One(50, 0, 4, 30);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).direction, 150.0f, 1e-4f);
    EXPECT_NEAR(At(0).x, 50.0f - 4 * std::cos(30 * M_PI / 180), 1e-4);
    EXPECT_NEAR(At(0).speed, 3.5f, 1e-6f);
    ParticleDeflector_DestroyAll(system);

    // Changers: only particles of the from type inside the region change, each by its kind.
    int32_t to = ParticleType_Create();
    ParticleType_SetColour1(to, 0x00FF00);
    ParticleType_SetSpeed(to, 9, 9, 0, 0);
    ParticleType_SetLife(to, 33, 33);
    struct Case {
        int32_t kind;
        int32_t colour, life;
        float speed;
    };
    for (const Case c : {Case{kChangeAll, 0x00FF00, 33, 9}, Case{kChangeShape, 0x00FF00, 1000, 0},
                         Case{kChangeMotion, 0xFFFFFF, 1000, 9}}) {
        ParticleSystem_Clear(system);
        int32_t ch = ParticleChanger_Create(system);
        ParticleChanger_SetRegion(system, ch, 0, 100, 0, 100, kRegionRectangle);
        ParticleChanger_SetTypes(system, ch, type, to);
        ParticleChanger_SetKind(system, ch, c.kind);
        One(50, 50, 0, 0);
        One(150, 50, 0, 0);  // outside
        ParticleSystem_Update(system);
        EXPECT_EQ(At(0).type, to) << c.kind;
        EXPECT_EQ(At(0).colour, c.colour) << c.kind;
        EXPECT_EQ(At(0).life, c.life) << c.kind;
        EXPECT_EQ(At(0).speed, c.speed) << c.kind;
        EXPECT_EQ(At(1).type, type) << c.kind;
    }

    // An ellipse destroyer over 0..100 removes a particle at its centre, not one in its corner.
    ParticleSystem_Clear(system);
    int32_t k = ParticleDestroyer_Create(system);
    ParticleDestroyer_SetRegion(system, k, 0, 100, 0, 100, kRegionEllipse);
    One(50, 50, 0, 0);
    One(2, 2, 0, 0);
    ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 1);
    EXPECT_EQ(At(0).x, 2.0f);
}

TEST_F(ParticleSystemTest, LivesDeathsAndStepSpawns) {
    // A particle of life 10 made outside the update lives through 9 updates.
    ParticleType_SetLife(type, 10, 10);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    int updates = 0;
    while (ParticleSystem_ParticleCount(system) > 0) {
        ParticleSystem_Update(system);
        ++updates;
    }
    EXPECT_EQ(updates, 10);

    // Death number 3: three particles of the death type where each one dies, aged once.
    int32_t spark = ParticleType_Create();
    ParticleType_SetLife(spark, 50, 50);
    ParticleType_SetDeath(type, 3, spark);
    ParticleType_SetLife(type, 1, 1);
    ParticleSystem_CreateParticles(system, 7, 8, type, 2);
    ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 6);
    for (const SParticle& p : Particles()) {
        EXPECT_EQ(p.type, spark);
        EXPECT_EQ(p.age, 1);
        EXPECT_EQ(p.x, 7.0f);
    }

    // A type that spawns itself every step ends the pass: the new ones spawn from the next
    // update on, so the count doubles each update.
    ParticleSystem_ClearParticles(system);
    ParticleType_SetDeath(type, 0, 0);
    ParticleType_SetLife(type, 100, 100);
    ParticleType_SetStep(type, 1, type);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    for (int32_t expected : {2, 4, 8, 16}) {
        ParticleSystem_Update(system);
        EXPECT_EQ(ParticleSystem_ParticleCount(system), expected);
    }
}

TEST_F(ParticleSystemTest, AlphaAndSizeFollowTheLife) {
    ParticleType_SetAlpha3(type, 1.0f, 0.5f, 0.0f);
    ParticleType_SetSize(type, 1, 1, -0.25f, 0);
    ParticleType_SetLife(type, 8, 8);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    const float alpha[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};  // ages 1..7
    const float size[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 7; ++i) {
        ParticleSystem_Update(system);
        EXPECT_NEAR(At(0).alpha, alpha[i], 1e-6f) << i;
        EXPECT_EQ(At(0).size, size[i]) << i;
    }
}

TEST_F(ParticleSystemTest, ParticlesOfADestroyedTypeReadItsClearedRecord) {
    // Speed 3 to the right with gravity 1 downwards: the first step moves by (3, 1). Once the type
    // is destroyed its record holds the defaults: the particle keeps its velocity, (3, 1) a step,
    // where the living type's gravity would have made it (3, 2).
    ParticleType_SetGravity(type, 1, 270);
    One(0, 0, 3, 0);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).x, 3.0f, 1e-5f);
    EXPECT_NEAR(At(0).y, 1.0f, 1e-5f);
    ParticleType_Destroy(type);
    ParticleSystem_Update(system);
    EXPECT_NEAR(At(0).x, 6.0f, 1e-4f);
    EXPECT_NEAR(At(0).y, 2.0f, 1e-4f);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 1);
}

TEST_F(ParticleSystemTest, StreamsAndAutomaticUpdates) {
    int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, e, 5, 5, 6, 6, kRegionRectangle, kDistrLinear);
    ParticleEmitter_SetStream(system, e, type, 3);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 3);
    EXPECT_EQ(At(0).age, 0);  // streamed particles start unaged
    ParticleSystem_SetAutoUpdate(system, false);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 3);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 6);
}

}  // namespace
