// A world's particles as the built-ins see them: counts, regions, groups and their slots, the
// compaction of indices, and the bytes written into buffers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "unit/Physics/PhysicsTestWorld.h"

namespace {

// struct.pack('<I2f2fIi', 40, 10, -6, 4, 2, 0x80FF0000, -7)
const std::string kAllFields(
    "\x28\x00\x00\x00\x00\x00\x20\x41\x00\x00\xc0\xc0\x00\x00\x80\x40\x00\x00\x00\x40\x00\x00\xff\x80\xf9\xff\xff\xff", 28);
// struct.pack('<2fI', 10, -6, 0x80FF0000)
const std::string kPositionAndColour("\x00\x00\x20\x41\x00\x00\xc0\xc0\x00\x00\xff\x80", 12);

class PhysicsParticles : public PhysicsTest {
protected:
    // A world of scale 0.1 without gravity, particles of radius 0.1 m (1 room unit).
    CPhysicsWorld* Still() {
        CPhysicsWorld* world = NewWorld(0.1f, 30);
        world->SetGravity(0, 0);
        world->Particles().SetRadius(0.1f);
        return world;
    }
    // A 10 × 10 grid of particles 10 units apart from (10, 10); particle i is (10 + 10 (i % 10), 10 + 10 (i / 10)).
    static void Grid(CPhysicsWorld* world) {
        for (int i = 0; i < 100; ++i) world->CreateParticle(0, float(10 + 10 * (i % 10)), float(10 + 10 * (i / 10)), 0, 0, 0, 1, i);
    }
    static b2Vec2 GridPoint(int i) { return {float(10 + 10 * (i % 10)), float(10 + 10 * (i / 10))}; }
    static b2Vec2 RoomPosition(CPhysicsWorld* world, int32_t i) {
        return (1 / world->scale) * world->Particles().Position(i);
    }
    // A box group of half sizes (room units) at (x, y) with the category.
    static int32_t BoxGroup(CPhysicsWorld* world, float x, float y, float hw, float hh, int32_t category, float angle = 0) {
        world->BeginParticleGroup(0, 0, x, y, angle, 0, 0, 0, 0xFFFFFF, 1, 1, category);
        world->SetParticleGroupBox(hw, hh);
        return world->EndParticleGroup();
    }
    // Every group's range holds exactly the particles of its categories, and every grouped
    // particle (zombies of a deleted group aside) lies in one of the ranges.
    struct SlotCategories {
        int32_t slot;
        std::vector<int32_t> categories;
    };
    static void ExpectRangesMatchCategories(CPhysicsWorld* world, const std::vector<SlotCategories>& slots) {
        std::vector<int32_t> seen(size_t(world->Particles().Count()), 0);
        for (const SlotCategories& entry : slots) {
            int32_t first, last;
            ASSERT_TRUE(world->ParticleGroupRange(entry.slot, &first, &last)) << entry.slot;
            EXPECT_EQ(world->GetParticleGroupValue(entry.slot, EParticleGroupValue::Count), last - first);
            for (int32_t i = first; i < last; ++i) {
                int32_t c = world->Particles().UserData(i);
                EXPECT_NE(std::find(entry.categories.begin(), entry.categories.end(), c), entry.categories.end())
                    << "slot " << entry.slot << " particle " << i << " category " << c;
                seen[size_t(i)]++;
            }
        }
        for (int32_t i = 0; i < world->Particles().Count(); ++i)
            EXPECT_EQ(seen[size_t(i)],
                      world->Particles().GroupOf(i) && !(world->Particles().Flags(i) & HostParticles::kZombie) ? 1 : 0)
                << i;
    }
};

TEST_F(PhysicsParticles, RegionsMarkExactlyTheParticlesWhoseCentresTheyHoldAndTheStepRemovesThemInOrder) {
    struct Case {
        const char* name;
        int kind;  // 0 circle (x, y, r), 1 box (x, y, hw, hh), 2 polygon
        float a, b, c, d;
        bool (*inside)(b2Vec2);
    };
    const Case cases[] = {
        {"circle", 0, 50, 50, 25, 0, [](b2Vec2 p) { return (p.x - 50) * (p.x - 50) + (p.y - 50) * (p.y - 50) <= 625; }},
        {"circle missing all", 0, 500, 500, 5, 0, [](b2Vec2) { return false; }},
        {"box", 1, 40, 70, 15, 22, [](b2Vec2 p) { return std::fabs(p.x - 40) <= 15 && std::fabs(p.y - 70) <= 22; }},
        {"triangle", 2, 0, 0, 0, 0, [](b2Vec2 p) { return p.x >= 5 && p.y >= 5 && p.x + p.y <= 85; }},
    };
    // The triangle (5, 5), (80, 5), (5, 80): inside when x ≥ 5, y ≥ 5 and x + y ≤ 85.
    const b2Vec2 triangle[3] = {{5, 5}, {80, 5}, {5, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPhysicsWorld* world = Still();
        Grid(world);
        std::vector<int> survivors;
        for (int i = 0; i < 100; ++i)
            if (!c.inside(GridPoint(i))) survivors.push_back(i);
        int32_t marked = c.kind == 0   ? world->DeleteParticlesInCircle(c.a, c.b, c.c)
                         : c.kind == 1 ? world->DeleteParticlesInBox(c.a, c.b, c.c, c.d)
                                       : world->DeleteParticlesInPolygon(triangle, 3);
        EXPECT_EQ(marked, 100 - int32_t(survivors.size()));
        EXPECT_EQ(world->Particles().Count(), 100);  // zombies until the step
        world->Step(30, false);
        ASSERT_EQ(world->Particles().Count(), int32_t(survivors.size()));
        for (size_t k = 0; k < survivors.size(); ++k) {
            EXPECT_EQ(world->Particles().UserData(int32_t(k)), survivors[k]);
            b2Vec2 p = RoomPosition(world, int32_t(k));
            EXPECT_NEAR(p.x, GridPoint(survivors[k]).x, 1e-3);
            EXPECT_NEAR(p.y, GridPoint(survivors[k]).y, 1e-3);
        }
    }
}

TEST_F(PhysicsParticles, DeletedAndZombieFlaggedParticlesGoAtTheNextStep) {
    CPhysicsWorld* world = Still();
    Grid(world);
    world->DeleteParticle(0);
    world->DeleteParticle(0);  // twice is once
    world->DeleteParticle(100);
    world->DeleteParticle(-1);
    world->SetParticleFlags(57, HostParticles::kZombie);
    world->SetCategoryFlags(99, HostParticles::kZombie | HostParticles::kViscous);
    EXPECT_EQ(world->Particles().Count(), 100);
    world->Step(30, false);
    ASSERT_EQ(world->Particles().Count(), 97);
    EXPECT_EQ(world->Particles().UserData(0), 1);
    EXPECT_EQ(world->Particles().UserData(56), 58);
    EXPECT_EQ(world->Particles().UserData(96), 98);
    // The maximum count refuses creation once reached.
    world->Particles().SetMaxCount(98);
    EXPECT_EQ(world->CreateParticle(0, 1, 1, 0, 0, 0, 1, 0), 97);
    EXPECT_EQ(world->CreateParticle(0, 1, 1, 0, 0, 0, 1, 0), -1);
    EXPECT_EQ(BoxGroup(world, 200, 200, 10, 10, 1), -1);
}

TEST_F(PhysicsParticles, TheSlotArrayGrowsAndJoinsDeletesAndCompactionKeepRangesWhole) {
    CPhysicsWorld* world = Still();
    const int32_t expectedCapacity[7] = {1, 3, 3, 6, 6, 6, 10};
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(BoxGroup(world, 20 + 30 * float(k), 20, 5, 5, k + 1), k);
        EXPECT_EQ(world->ParticleGroupCapacity(), expectedCapacity[k]);
    }
    // Loose particles between groups stay outside every group.
    world->CreateParticle(0, 300, 300, 0, 0, 0, 1, 99);
    EXPECT_EQ(BoxGroup(world, 20, 80, 5, 5, 8), 7);
    int32_t count0 = int32_t(world->GetParticleGroupValue(0, EParticleGroupValue::Count));
    int32_t count1 = int32_t(world->GetParticleGroupValue(1, EParticleGroupValue::Count));
    world->JoinParticleGroups(0, 1);
    EXPECT_EQ(world->GetParticleGroupValue(1, EParticleGroupValue::Count), 0);
    EXPECT_EQ(world->GetParticleGroupValue(1, EParticleGroupValue::Mass), 0);
    EXPECT_EQ(world->GetParticleGroupValue(0, EParticleGroupValue::Count), count0 + count1);
    world->JoinParticleGroups(0, 1);  // an empty slot joins nothing
    world->JoinParticleGroups(5, 5);
    world->DeleteParticleGroup(3);
    EXPECT_EQ(world->GetParticleGroupValue(3, EParticleGroupValue::Count), 0);
    ExpectRangesMatchCategories(world, {{0, {1, 2}}, {2, {3}}, {4, {5}}, {5, {6}}, {6, {7}}, {7, {8}}});
    // A region emptying group 4 removes it at the step; group 5 loses half.
    world->DeleteParticlesInBox(140, 20, 6, 6);
    world->DeleteParticlesInBox(170, 15, 6, 5);
    world->Step(30, false);
    EXPECT_EQ(world->GetParticleGroupValue(4, EParticleGroupValue::Count), 0);
    EXPECT_EQ(world->GetParticleGroupValue(4, EParticleGroupValue::Mass), 0);
    ExpectRangesMatchCategories(world, {{0, {1, 2}}, {2, {3}}, {5, {6}}, {6, {7}}, {7, {8}}});
    // The freed slots are used first.
    EXPECT_EQ(BoxGroup(world, 300, 20, 5, 5, 9), 1);
    EXPECT_EQ(BoxGroup(world, 300, 60, 5, 5, 10), 3);
    EXPECT_EQ(BoxGroup(world, 300, 100, 5, 5, 11), 4);
    EXPECT_EQ(BoxGroup(world, 300, 140, 5, 5, 12), 8);
}

TEST_F(PhysicsParticles, ABoxGroupFillsItsBoxOnAGridOfThreeQuarterDiameters) {
    struct Case {
        float hw, hh, angle;
    };
    // Radius 0.1 m: the grid is 0.15 m = 1.5 room units, so a box of area A holds about A ÷ 2.25.
    const Case cases[] = {{30, 15, 0}, {12, 45, 0}, {24, 24, 30}};
    for (const Case& c : cases) {
        CPhysicsWorld* world = Still();
        int32_t slot = BoxGroup(world, 100, 100, c.hw, c.hh, 1, c.angle);
        ASSERT_EQ(slot, 0);
        float hw = c.hw, hh = c.hh;
        double expected = 4 * hw * hh / 2.25;
        int32_t count = world->Particles().Count();
        EXPECT_NEAR(count, expected, 0.15 * expected) << c.hw << " × " << c.hh;
        float a = c.angle * kPhysicsPi / 180;
        for (int32_t i = 0; i < count; ++i) {
            b2Vec2 d = RoomPosition(world, i) - b2Vec2(100, 100);
            // Back into the box's own axes (the group turns counter-clockwise on the screen).
            float u = d.x * std::cos(a) - d.y * std::sin(a), v = d.x * std::sin(a) + d.y * std::cos(a);
            EXPECT_LE(std::fabs(u), hw + 1e-3) << i;
            EXPECT_LE(std::fabs(v), hh + 1e-3) << i;
        }
        EXPECT_NEAR(world->GetParticleGroupValue(0, EParticleGroupValue::Angle), -c.angle, 1e-3);
        EXPECT_NEAR(world->GetParticleGroupValue(0, EParticleGroupValue::X), 100, 1e-3);
        EXPECT_NEAR(world->GetParticleGroupValue(0, EParticleGroupValue::Mass),
                    count * world->Particles().ParticleMass(), 1e-5 * count);
    }
    // A half extent of 0 counts as 1.
    CPhysicsWorld* world = Still();
    BoxGroup(world, 100, 100, 0, 12, 1);
    int32_t zero = world->Particles().Count();
    BoxGroup(world, 200, 100, 1, 12, 1);
    EXPECT_EQ(world->Particles().Count(), 2 * zero);
    BoxGroup(world, 300, 100, 3, 12, 1);
    EXPECT_GT(world->Particles().Count(), 3 * zero);
}

TEST_F(PhysicsParticles, PolygonGroupsNeedThreePointsAndTakeNoMoreThanEight) {
    CPhysicsWorld* world = Still();
    world->BeginParticleGroup(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(world->EndParticleGroup(), -1);  // no shape yet
    world->SetParticleGroupPolygon();
    world->AddParticleGroupPoint(0, 0);
    world->AddParticleGroupPoint(30, 0);
    EXPECT_EQ(world->EndParticleGroup(), -1);
    EXPECT_EQ(world->Particles().Count(), 0);
    // An octagon of radius 30, then a far ninth point that would widen it if it were taken.
    world->SetParticleGroupPolygon();
    for (int k = 0; k < 8; ++k)
        world->AddParticleGroupPoint(30 * std::cos(float(k) * kPhysicsPi / 4), 30 * std::sin(float(k) * kPhysicsPi / 4));
    world->AddParticleGroupPoint(500, 500);
    ASSERT_EQ(world->EndParticleGroup(), 0);
    for (int32_t i = 0; i < world->Particles().Count(); ++i) EXPECT_LE(RoomPosition(world, i).Length(), 30.01f);
    // The definition persists: ending again makes a second group of the same shape.
    int32_t first = world->Particles().Count();
    ASSERT_EQ(world->EndParticleGroup(), 1);
    EXPECT_EQ(world->Particles().Count(), 2 * first);
}

TEST_F(PhysicsParticles, ParticleDataIsWrittenFieldByFieldAndLeavesThePositionAlone) {
    CPhysicsWorld* world = NewWorld(0.5f, 30);
    IBuffer buffer(64, BUFFER_FIXED, 1);
    buffer.Seek(0, 3);
    world->WriteParticleData(&buffer, 31, 0, world->Particles().Count());  // no particles: nothing
    for (int i = 0; i < 64; ++i) EXPECT_EQ(buffer.Data()[i], 0);
    ASSERT_EQ(world->CreateParticle(40, 10, -6, 4, 2, 255, 0.5, -7), 0);
    ASSERT_EQ(world->CreateParticle(0, 30, 30, 0, 0, 0, 1, 0), 1);
    world->WriteParticleData(&buffer, 31, 0, 1);
    EXPECT_EQ(buffer.Position(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()) + 3, kAllFields.size()), kAllFields);
    world->WriteParticleData(&buffer, 2 | 8, 0, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()) + 3, kPositionAndColour.size()), kPositionAndColour);
    // Out-of-range ranges write nothing.
    std::vector<uint8_t> before(buffer.Data(), buffer.Data() + 64);
    for (auto [first, last] : {std::pair{2, 3}, {-1, 1}, {1, 0}, {0, 3}}) world->WriteParticleData(&buffer, 31, first, last);
    EXPECT_EQ(std::vector<uint8_t>(buffer.Data(), buffer.Data() + 64), before);
}

}  // namespace
