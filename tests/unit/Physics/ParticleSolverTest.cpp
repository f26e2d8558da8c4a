// The particle solver judged by what must hold whatever its exact numbers: particles stay in a
// sealed box, keep their count and mass, stay finite, and each behaviour moves them the right way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Host/Particles/ParticleSystem.h"

namespace {

using namespace HostParticles;

// Runs particle systems inside small Box2D worlds and checks bounds, conserved sums and
// comparisons between behaviours instead of recorded positions. Gravity points to positive y, so
// larger y is lower. Where bodies take part, the world is stepped first and the particle system
// after it with the same time step. Some tests use the world and system of the fixture; those that
// compare settings or behaviours build fresh ones, so that no particles or settings carry over
// between cases.
constexpr float kStep = 1.0f / 60;

// A box of four static walls 1 m thick around the inside [0, size] × [0, size].
void SealedBox(b2World& world, float size) {
    // A default body definition is static, so one body carries all four walls and none of them
    // moves.
    b2BodyDef def;
    b2Body* ground = world.CreateBody(&def);
    const float half = size / 2, t = 0.5f;
    const b2Vec2 centres[4] = {{half, -t}, {half, size + t}, {-t, half}, {size + t, half}};
    // Each wall reaches 2t = 1 m past the inside at both ends, so the walls overlap at the corners
    // and leave no gap. For size 6 the floor spans x from -1 to 7.
    const b2Vec2 halves[4] = {{half + 2 * t, t}, {half + 2 * t, t}, {t, half + 2 * t}, {t, half + 2 * t}};
    for (int i = 0; i < 4; ++i) {
        b2PolygonShape wall;
        wall.SetAsBox(halves[i].x, halves[i].y, centres[i], 0);
        ground->CreateFixture(&wall, 0);
    }
}

class ParticleSolver : public ::testing::Test {
protected:
    ParticleSolver() : m_world(b2Vec2(0, 10)), m_system(&m_world) {}

    // The sizes are half extents about (x, y). The shape lives on this function's stack, so the
    // definition pointing to it must not outlive the call. Callers check the result for null.
    ParticleGroup* BoxGroup(float x, float y, float hw, float hh, uint32_t flags, uint32_t groupFlags = 0) {
        b2PolygonShape box;
        box.SetAsBox(hw, hh);
        GroupDef def;
        def.flags = flags;
        def.groupFlags = groupFlags;
        def.position = b2Vec2(x, y);
        def.shape = &box;
        return m_system.CreateGroup(def);
    }
    // Each round moves the bodies before the particles, both by kStep; 8 and 3 are Box2D's
    // velocity and position iterations.
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            m_world.Step(kStep, 8, 3);
            m_system.Step(kStep);
        }
    }

    // The system is built from the address of the world, so the world has to be declared first:
    // members are constructed in this order and destroyed in reverse.
    b2World m_world;
    ParticleSystem m_system;
};

TEST_F(ParticleSolver, ASealedBoxKeepsEveryParticleInsideFiniteAndCountedAtAnySetting) {
    struct Case {
        const char* name;
        uint32_t flags;
        float radius, density, damping, gravityScale;
    };
    // The later rows push single settings to extremes. With gravity scale 100 a free particle
    // gains 1000 / 60, about 16.7 m/s, in one step and so moves about 0.28 m, more than its
    // diameter of 0.2.
    const Case cases[] = {
        {"water", kWater, 0.1f, 1, 1, 1},
        {"viscous", kViscous, 0.1f, 1, 1, 1},
        {"powder", kPowder, 0.1f, 1, 1, 1},
        {"tensile", kTensile, 0.1f, 1, 1, 1},
        {"spring and elastic", kSpring | kElastic, 0.1f, 1, 1, 1},
        {"colour mixing", kColourMixing, 0.1f, 1, 1, 1},
        {"heavy, stiff, fast", kWater, 0.1f, 1e6f, 1e3f, 100},
        {"large particles", kViscous | kTensile, 0.6f, 1, 0, 1},
        {"upward gravity", kWater, 0.05f, 0.01f, 0, -50},
    };
    // Each row gets its own world and system, as the settings belong to the system.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2World world(b2Vec2(0, 10));
        ParticleSystem system(&world);
        const float size = 6;
        SealedBox(world, size);
        system.SetRadius(c.radius);
        system.SetDensity(c.density);
        system.SetDamping(c.damping);
        system.SetGravityScale(c.gravityScale);
        // A dam: a block of liquid against the left wall.
        b2PolygonShape block;
        // Around (1.4, 3.4) the block covers x 0.2..2.6 and y 0.9..5.9, so it starts wholly inside
        // the box, just above the floor.
        block.SetAsBox(1.2f, 2.5f);
        GroupDef group;
        group.flags = c.flags;
        group.position = b2Vec2(1.4f, 3.4f);
        group.shape = &block;
        ASSERT_NE(system.CreateGroup(group), nullptr);
        // How many particles fill the block depends on the radius, so the count is read here and
        // not written as a number.
        const int32_t count = system.Count();
        const float mass = float(count) * system.ParticleMass();
        // 300 steps are five seconds, and the checks run after each one, so a failure names the
        // first bad step.
        for (int step = 0; step < 300; ++step) {
            world.Step(kStep, 8, 3);
            system.Step(kStep);
            ASSERT_EQ(system.Count(), count) << "step " << step;
            ASSERT_FLOAT_EQ(float(system.Count()) * system.ParticleMass(), mass);
            for (int32_t i = 0; i < count; ++i) {
                const b2Vec2& p = system.Position(i);
                // Finiteness is tested before the bounds: NaN fails every comparison and would
                // otherwise be reported as a particle outside the box.
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
                ASSERT_TRUE(p.x > 0 && p.x < size && p.y > 0 && p.y < size)
                    << "particle " << i << " at " << p.x << ", " << p.y << " step " << step;
            }
        }
    }
}

TEST_F(ParticleSolver, AFreeParticleFallsByGravityTimesItsScale) {
    // Without neighbours or fixtures a particle gains g·s·h each step before it moves, so after n
    // steps it has fallen g·s·h²·n(n + 1)/2.
    for (float scale : {0.0f, 0.5f, 2.0f}) {
        b2World world(b2Vec2(0, 10));
        ParticleSystem system(&world);
        system.SetGravityScale(scale);
        ParticleDef def;
        def.position = b2Vec2(3, 4);
        ASSERT_EQ(system.CreateParticle(def), 0);
        for (int n = 1; n <= 10; ++n) {
            // Only the particle system is stepped, since this world has no bodies.
            system.Step(kStep);
            // The float factors come first, so n(n + 1)/2 is not an integer division. With scale 2
            // and n = 10 the fall is 20 / 3600 * 55, about 0.306 m.
            EXPECT_NEAR(system.Position(0).y, 4 + 10 * scale * kStep * kStep * n * (n + 1) / 2, 1e-4) << scale;
            EXPECT_FLOAT_EQ(system.Position(0).x, 3);
        }
    }
}

TEST_F(ParticleSolver, WallParticlesStayPutUnderFallingWater) {
    // A floor of wall particles across a sealed box, water dropped onto it.
    SealedBox(m_world, 6);
    m_system.SetRadius(0.1f);
    // The floor covers the full width 0..6 and y 4.85..5.15, so water has no way around it.
    ParticleGroup* floor = BoxGroup(3, 5, 3, 0.15f, kWall);
    ASSERT_NE(floor, nullptr);
    std::vector<b2Vec2> start;
    for (int32_t i = floor->First(); i < floor->Last(); ++i) start.push_back(m_system.Position(i));
    // The water starts at y 2.5..4.5, above the floor. Created second, its particles are numbered
    // from floor->Last() on, which the last loop relies on.
    ASSERT_NE(BoxGroup(3, 3.5f, 1, 1, kWater), nullptr);
    Step(200);
    for (int32_t i = floor->First(); i < floor->Last(); ++i) {
        // Exact equality, because a wall particle must not be moved at all. Indexing start by
        // particle number works only because the floor is the first group and begins at particle
        // 0.
        EXPECT_EQ(m_system.Position(i).x, start[size_t(i)].x);
        EXPECT_EQ(m_system.Position(i).y, start[size_t(i)].y);
    }
    // The water rests on the wall particles instead of falling through.
    for (int32_t i = floor->Last(); i < m_system.Count(); ++i) EXPECT_LT(m_system.Position(i).y, 5.2f);
}

TEST_F(ParticleSolver, ARigidGroupKeepsItsPairwiseDistancesWhileFallingAndLanding) {
    SealedBox(m_world, 6);
    m_system.SetRadius(0.1f);
    b2PolygonShape box;
    box.SetAsBox(0.6f, 0.3f);
    GroupDef def;
    def.groupFlags = kRigidGroup;
    def.position = b2Vec2(3, 2);
    // The tilt and the spin make the group land on a corner or edge and turn, so it must hold its
    // shape under rotation and not only while falling straight.
    def.angle = 0.4f;
    def.angularVelocity = 2;
    def.shape = &box;
    ParticleGroup* group = m_system.CreateGroup(def);
    ASSERT_NE(group, nullptr);
    // Pairs are visited in a fixed order, so entry k is the same pair before and after the run.
    auto distances = [&] {
        std::vector<float> d;
        for (int32_t a = group->First(); a < group->Last(); ++a)
            for (int32_t b = a + 1; b < group->Last(); ++b) d.push_back(b2Distance(m_system.Position(a), m_system.Position(b)));
        return d;
    };
    std::vector<float> before = distances();
    float y0 = m_system.Motion(group).centre.y;
    Step(240);
    std::vector<float> after = distances();
    // The tolerance grows with the distance: 1 m may change by 2.1 mm. The fixed part keeps short
    // pairs from failing on rounding.
    for (size_t k = 0; k < before.size(); ++k) ASSERT_NEAR(after[k], before[k], 2e-3f * before[k] + 1e-4f) << k;
    EXPECT_GT(m_system.Motion(group).centre.y, y0 + 2);  // it fell onto the floor
}

TEST_F(ParticleSolver, SpringAndElasticGroupsReturnToShapeWhereWaterDoesNot) {
    // A block dropped 3 m onto the floor of a box: water spreads, while groups with springs or
    // triangles keep their neighbours near their rest distances.
    auto drift = [](uint32_t flags) {
        b2World world(b2Vec2(0, 10));
        SealedBox(world, 6);
        ParticleSystem system(&world);
        system.SetRadius(0.1f);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        GroupDef def;
        def.flags = flags;
        def.position = b2Vec2(3, 2);
        def.shape = &box;
        ParticleGroup* group = system.CreateGroup(def);
        // The group is the only one in a fresh system, so entry i of rest belongs to particle i,
        // as the loops below assume.
        std::vector<b2Vec2> rest;
        for (int32_t i = group->First(); i < group->Last(); ++i) rest.push_back(system.Position(i));
        for (int n = 0; n < 240; ++n) {
            world.Step(kStep, 8, 3);
            system.Step(kStep);
        }
        // Mean change of the distance between rest neighbours.
        float total = 0;
        int pairs = 0;
        for (size_t a = 0; a < rest.size(); ++a)
            for (size_t b = a + 1; b < rest.size(); ++b) {
                float r = b2Distance(rest[a], rest[b]);
                // Only pairs closer than the 0.2 m diameter count. Distant pairs would measure how
                // the whole block deforms, not whether neighbours hold together.
                if (r > 0.16f) continue;
                total += std::fabs(b2Distance(system.Position(int32_t(a)), system.Position(int32_t(b))) - r);
                ++pairs;
            }
        return total / float(pairs);
    };
    // Water serves as the yardstick: the other two must drift less than half as much in the same
    // drop, so the test needs no absolute limit.
    float water = drift(kWater);
    EXPECT_LT(drift(kSpring), water / 2);
    EXPECT_LT(drift(kElastic), water / 2);
}

TEST_F(ParticleSolver, NeighbourBehavioursActOnTouchingPairs) {
    // Two particles half a diameter apart, without gravity: viscous ones share their velocity,
    // colour-mixing ones move their colours together, powder ones part.
    auto pair = [](uint32_t flags, ParticleSystem& system) {
        ParticleDef a, b;
        a.flags = b.flags = flags;
        a.position = b2Vec2(0, 0);
        b.position = b2Vec2(0.1f, 0);
        // The velocities are opposite and at right angles to the line between the particles. A
        // push along that line changes only x, so the gap in y shows viscosity alone.
        a.velocity = b2Vec2(0, 1);
        b.velocity = b2Vec2(0, -1);
        a.colour = {255, 0, 0, 255};
        b.colour = {0, 0, 255, 255};
        system.CreateParticle(a);
        system.CreateParticle(b);
        system.Step(kStep);
    };
    // The world has no gravity and is never stepped, so the systems can share it.
    b2World world(b2Vec2(0, 0));
    {
        ParticleSystem water(&world), viscous(&world);
        water.SetRadius(0.1f), viscous.SetRadius(0.1f);
        pair(kWater, water);
        pair(kViscous, viscous);
        float waterGap = water.Velocity(0).y - water.Velocity(1).y;
        float viscousGap = viscous.Velocity(0).y - viscous.Velocity(1).y;
        // Plain water leaves the gap at 1 - (-1) = 2. Viscosity must reduce it to below 1.9 but
        // not turn it round, which the check against 0 covers.
        EXPECT_FLOAT_EQ(waterGap, 2);
        EXPECT_LT(viscousGap, waterGap * 0.95f);
        EXPECT_GT(viscousGap, 0);
    }
    {
        ParticleSystem mixing(&world);
        mixing.SetRadius(0.1f);
        pair(kColourMixing, mixing);
        const Colour &a = mixing.ParticleColour(0), &b = mixing.ParticleColour(1);
        EXPECT_LT(a.r, 255);
        EXPECT_GT(a.b, 0);
        EXPECT_GT(b.r, 0);
        EXPECT_LT(b.b, 255);
        // Red starts as 255 and 0, so the sum must still be 255 after the exchange; rounding may
        // not lose or add a step.
        EXPECT_EQ(int(a.r) + int(b.r), 255);  // what one gives the other takes
    }
    {
        ParticleSystem water(&world), powder(&world);
        water.SetRadius(0.1f), powder.SetRadius(0.1f);
        pair(kWater, water);
        pair(kPowder, powder);
        // Both pairs start 0.1 m apart, and the pressure already parts the water, so powder has to
        // part further than that.
        float waterApart = water.Position(1).x - water.Position(0).x;
        float powderApart = powder.Position(1).x - powder.Position(0).x;
        EXPECT_GT(powderApart, waterApart);
    }
}

TEST_F(ParticleSolver, ADynamicBodyTakesTheMomentumAParticleLoses) {
    // Without gravity nothing but the particle acts on the box, so the momentum along x can be
    // compared before and after.
    m_world.SetGravity(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = b2Vec2(2, 0);
    b2Body* body = m_world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1);
    m_system.SetRadius(0.05f);
    // Damping is turned off, as it could take speed that the box never receives and upset the sum.
    m_system.SetDamping(0);
    ParticleDef p;
    p.position = b2Vec2(0, 0);
    p.velocity = b2Vec2(5, 0);
    m_system.CreateParticle(p);
    float mass = m_system.ParticleMass();
    float before = mass * 5;
    // The box's near face is at 2 - 0.5 = 1.5. At 5 / 60 m a step the particle needs about 18
    // steps to get there, so 40 leave time for the impact; undisturbed it would travel 3.3 m.
    Step(40);
    float after = mass * m_system.Velocity(0).x + body->GetMass() * body->GetLinearVelocity().x;
    EXPECT_GT(body->GetLinearVelocity().x, 0);
    EXPECT_LT(m_system.Velocity(0).x, 5);
    // Both masses enter the sum, as the body weighs 1 (density 1 on 1 by 1 m) and the particle far
    // less. The allowed error is a thousandth of the starting momentum.
    EXPECT_NEAR(after, before, 1e-3f * before);
    EXPECT_LT(m_system.Position(0).x, 1.5f);  // never inside the box
}

}  // namespace
