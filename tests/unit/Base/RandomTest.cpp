/*
 * Checks the random generator against fixed numbers. Its state is global, so each test seeds it
 * first, and the expected values depend on the order of the draws.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Files/Base/Random.h"

namespace {

TEST(Random, Well512SequenceForFixedSeeds) {
    struct Case {
        uint32_t seed;
        uint32_t values[3];
    } cases[] = {
        {0, {667285549u, 363950863u, 3029101428u}},
        {12345, {3527472578u, 1874148488u, 3885052726u}},
        {0xFFFFFFFFu, {589101529u, 1826095846u, 145776647u}},  // the seed arithmetic wraps
    };
    for (const Case& c : cases) {
        Random_Seed(c.seed);
        EXPECT_EQ(Random_GetSeed(), c.seed);
        // Reading the seed back has not used up a value.
        for (uint32_t expected : c.values) EXPECT_EQ(Random_Next(), expected) << c.seed;
    }
}

TEST(Random, ReseedingRepeatsTheSequence) {
    Random_Seed(77);
    uint32_t first[8];
    for (uint32_t& v : first) v = Random_Next();
    Random_Seed(77);
    for (uint32_t v : first) EXPECT_EQ(Random_Next(), v);
}

TEST(Random, RealScalesOneValue) {
    Random_Seed(0);
    double one = Random_Real(1.0);
    double two = Random_Real(2.0);
    // The divisor is 2 to the power 32, so the result stays below the given range.
    EXPECT_DOUBLE_EQ(one, 667285549.0 / 4294967296.0);
    EXPECT_DOUBLE_EQ(two, 2.0 * 363950863.0 / 4294967296.0);
}

TEST(Random, IntUsesTheMagnitudeAndZeroGivesZero) {
    Random_Seed(0);
    EXPECT_EQ(Random_Int(10), 667285549u % 10);
    EXPECT_EQ(Random_Int(-7), 363950863u % 7);
    // Zero needs its own case, as a modulo by zero is undefined.
    EXPECT_EQ(Random_Int(0), 0u);
    // The magnitude 2147483648 does not fit an int32_t, so it must be taken as unsigned.
    EXPECT_LT(Random_Int(INT32_MIN), 2147483648u);
}

}  // namespace
