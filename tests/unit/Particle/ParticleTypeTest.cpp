// Particle types: their defaults and setters, the random ranges and the colour rules, with a
// seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Files/Base/Random.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"

namespace {

class ParticleTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Particle_Init();
        Random_Seed(1234);
    }
    void TearDown() override { Particle_Init(); }

    // A fresh particle of the type, as the system sets one up at (0, 0).
    static SParticle Make(int32_t type) {
        SParticle p{};
        Particle_SetupFromType(0, 0, type, p);
        return p;
    }
};

TEST_F(ParticleTypeTest, RandomRangesFollowTheirDistribution) {
    constexpr int kDraws = 20000;
    struct Case {
        int32_t distribution;
        double expectedMiddleShare;  // share of draws in the middle third of 0..30
    };
    // Linear: a third. Gaussian over ±3 sigma: the middle third is ±1 sigma, 0.6827 / 0.9973.
    // Inverse gaussian: the halves swap ends, so the middle holds what lies beyond ±2 sigma,
    // (0.9973 - 0.9545) / 0.9973.
    for (const Case c : {Case{kDistrLinear, 1.0 / 3}, Case{kDistrGaussian, 0.6845}, Case{kDistrInvGaussian, 0.0429}}) {
        int middle = 0;
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < kDraws; ++i) {
            float v = Particle_RandomInRange(0.0f, 30.0f, c.distribution);
            low = std::min(low, v), high = std::max(high, v);
            if (v >= 10.0f && v < 20.0f) ++middle;
        }
        EXPECT_GE(low, 0.0f) << c.distribution;
        EXPECT_LE(high, 30.0f) << c.distribution;
        EXPECT_NEAR(double(middle) / kDraws, c.expectedMiddleShare, 0.02) << c.distribution;
    }
    // An empty or reversed range always answers its minimum, drawing nothing.
    uint32_t seed = Random_GetSeed();
    EXPECT_EQ(Particle_RandomInRange(0.4f, 0.3f, kDistrLinear), 0.4f);
    EXPECT_EQ(Particle_RandomInRange(5.0f, 5.0f, kDistrGaussian), 5.0f);
    EXPECT_EQ(Random_GetSeed(), seed);
}

TEST_F(ParticleTypeTest, LivesAreWholeStepsBelowTheMaximum) {
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 10, 15);
    std::map<int32_t, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[Make(t).life];
    EXPECT_EQ(seen.begin()->first, 10);
    EXPECT_EQ(seen.rbegin()->first, 14);
    EXPECT_EQ(seen.size(), 5u);
    ParticleType_SetLife(t, 7, 7);
    EXPECT_EQ(Make(t).life, 7);
}

TEST_F(ParticleTypeTest, EachColourModeStartsAndChangesAsItsRuleSays) {
    int32_t t = ParticleType_Create();
    const int32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;

    ParticleType_SetColour1(t, red);
    EXPECT_EQ(Make(t).colour, red);

    // Two colours: half way through the life, half of each (127.5 rounds to even 128).
    ParticleType_SetColour2(t, red, blue);
    SParticle p = Make(t);
    EXPECT_EQ(p.colour, red);
    p.life = 10, p.age = 5;
    Particle_ComputeColour(p);
    EXPECT_EQ(p.colour, 0x800080);
    p.age = 30;  // past the life: the last colour
    Particle_ComputeColour(p);
    EXPECT_EQ(p.colour, blue);

    // Three colours: the middle of the life is colour 2, three quarters half way to colour 3.
    ParticleType_SetColour3(t, red, green, blue);
    p = Make(t);
    p.life = 20, p.age = 10;
    Particle_ComputeColour(p);
    EXPECT_EQ(p.colour, green);
    p.age = 15;
    Particle_ComputeColour(p);
    EXPECT_EQ(p.colour, 0x808000);

    // Channels between bounds, each picked once and kept while the particle ages.
    ParticleType_SetColourRGB(t, 10, 20, 100, 100, 200, 250);
    for (int i = 0; i < 200; ++i) {
        p = Make(t);
        int32_t r = p.colour & 0xFF, g = (p.colour >> 8) & 0xFF, b = (p.colour >> 16) & 0xFF;
        ASSERT_TRUE(r >= 10 && r < 20 && g == 100 && b >= 200 && b < 250) << std::hex << p.colour;
    }
    int32_t picked = p.colour;
    p.life = 10, p.age = 5;
    Particle_ComputeColour(p);
    EXPECT_EQ(p.colour, picked);

    // Hue, saturation and value: a fixed value with no saturation is that grey.
    ParticleType_SetColourHSV(t, 0, 255, 0, 0, 128, 128);
    EXPECT_EQ(Make(t).colour, 0x808080);

    // A mix of the two colours: red plus blue is 255 on the two channels together.
    ParticleType_SetColourMix(t, red, blue);
    for (int i = 0; i < 50; ++i) {
        int32_t c = Make(t).colour;
        ASSERT_EQ((c & 0xFF) + ((c >> 16) & 0xFF), 255) << std::hex << c;
        ASSERT_EQ(c & 0x00FF00, 0);
    }
}

TEST_F(ParticleTypeTest, SettersStoreTheirValuesAndCreationReusesClearedSlots) {
    int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 2);
    ParticleType_SetAlpha2(b, 1.0f, 0.0f);
    const SParticleType* t = ParticleType_Get(b);
    EXPECT_EQ(t->alpha1, 1.0f);
    EXPECT_EQ(t->alpha2, 0.5f);
    EXPECT_EQ(t->alpha3, 0.0f);

    // A sprite set after a shape keeps the shape; a shape set after a sprite drops the sprite.
    ParticleType_SetShape(b, 5);
    ParticleType_SetSprite(b, 3, true, false, true);
    EXPECT_EQ(t->shape, 5);
    EXPECT_EQ(t->sprite, 3);
    ParticleType_SetShape(b, 99);  // stored as it is
    EXPECT_EQ(t->shape, 99);
    EXPECT_EQ(t->sprite, -1);

    ParticleType_SetBlend(b, true);
    ParticleType_SetColourRGB(b, 1, 2, 3, 4, 5, 6);
    ParticleType_Destroy(b);
    EXPECT_FALSE(ParticleType_Exists(b));
    ParticleType_SetLife(b, 1, 1);  // ignored for a free slot
    EXPECT_EQ(ParticleType_Create(), b);
    t = ParticleType_Get(b);
    EXPECT_EQ(t->additive, 0);
    EXPECT_EQ(t->lifeMin, 100);
    EXPECT_EQ(t->gravityDirection, 270.0f);
    EXPECT_EQ(t->colourMode, kColourOne);
    EXPECT_EQ(t->colour[0], 0xFFFFFF);
    EXPECT_FALSE(ParticleType_Exists(-1));
    EXPECT_FALSE(ParticleType_Exists(3));
}

}  // namespace
