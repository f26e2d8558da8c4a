/*
 * Checks the math built-ins by calling them by name and comparing results, mostly through tables
 * of arguments and expected values. Tolerances are used where rounding may differ, and exact
 * comparison where a result must be snapped to a value. Some built-ins work on global state: the
 * epsilon is put back after each test, while the random tests set the seed before each sequence
 * they compare. The array tests check both the returned values and the array left behind.
 */
#include <cmath>
#include <limits>
#include <set>

#include "Files/Base/Random.h"
#include "Files/Function/Function_Maths.h"
#include "Files/Variable/ScriptArray.h"
#include "FunctionFixture.h"

namespace {

class MathBuiltins : public BuiltinTest {
protected:
    MathBuiltins() : BuiltinTest({InitMathFunctions}) {}
    void TearDown() override {
        // math_set_epsilon changes a global, so it is put back here; otherwise a changed value
        // would carry over into later tests.
        MathEpsilon = 1e-05;
        BuiltinTest::TearDown();
    }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(MathBuiltins, RegistersItsHundredAndThreeBuiltinsInOrder) {
    // The checks pin positions as well as the total, so adding or moving a registration shifts the
    // later entries and fails here. An argument count of -1 marks a built-in that takes any number
    // of arguments.
    EXPECT_EQ(BuiltinFunctions.count, 103);
    EXPECT_STREQ(BuiltinFunctions.entries[0].name, "is_real");
    EXPECT_STREQ(BuiltinFunctions.entries[67].name, "real");
    EXPECT_STREQ(BuiltinFunctions.entries[102].name, "angle_difference");
    EXPECT_EQ(BuiltinFunctions.entries[58].argCount, -1);  // min
}

TEST_F(MathBuiltins, KindTestsCompareTheWholeKindWord) {
    EXPECT_EQ(Real("is_real", {Num(1)}), 1);
    EXPECT_EQ(Real("is_string", {Str("a")}), 1);
    EXPECT_EQ(Real("is_real", {Str("a")}), 0);
    ScriptValue flagged = Num(1);
    // The kind word also carries flags. A real that holds a list id has the list flag, so its kind
    // no longer equals plain real and is_real gives 0.
    flagged.kind |= VALUE_FLAG_LIST;
    EXPECT_EQ(Real("is_real", {flagged}), 0);
    ScriptValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    EXPECT_EQ(Real("is_undefined", {undefined}), 1);
    EXPECT_EQ(Real("is_vec4", {Num(1)}), 0);
}

TEST_F(MathBuiltins, RoundingAndSigns) {
    struct Case { const char* name; double x; double expected; };
    // round takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. A result beyond 32 bits,
    // such as 1e12, becomes the lowest 32-bit integer. abs goes through single precision, so
    // 16777217, which is 2^24 + 1, comes back as 16777216. frac keeps the sign, and the sign of
    // NaN is -1.
    const Case cases[] = {
        {"round", 2.5, 2}, {"round", 3.5, 4}, {"round", -0.5, 0}, {"round", 1e12, -2147483648.0},
        {"floor", -1.5, -2}, {"ceil", -1.5, -1}, {"frac", -2.75, -0.75}, {"frac", 2.75, 0.75},
        {"sign", -3, -1}, {"sign", 0, 0}, {"sign", 5, 1}, {"sign", kNaN, -1},
        {"abs", 16777217, 16777216}, {"abs", -2.5, 2.5}, {"sqr", -3, 9}, {"sqrt", 16, 4},
        {"log2", 8, 3}, {"log10", 1000, 3}, {"exp", 0, 1}, {"ln", 1, 0},
        {"sin", 3.141592653589793, 0}, {"cos", 0, 1}, {"dsin", 180, 0}, {"dcos", 90, 0},
        {"darcsin", 1, 90}, {"darccos", 1, 0}, {"darctan", 1, 45},
        {"degtorad", 180, 3.1415927410125732}, {"radtodeg", 3.1415927410125732, 180},
    };
    for (const Case& c : cases) {
        double got = Real(c.name, {Num(c.x)});
        EXPECT_NEAR(got, c.expected, 1e-5) << c.name << "(" << c.x << ")";
    }
    EXPECT_EQ(Real("sin", {Num(3.141592653589793)}), 0.0);  // snapped, not merely small
    EXPECT_EQ(Real("darctan2", {Num(1), Num(1)}), 45.0f);
    EXPECT_EQ(Real("power", {Num(2), Num(10)}), 1024);
    // The base comes first: log base 2 of 8 is 3.
    EXPECT_NEAR(Real("logn", {Num(2), Num(8)}), 3, 1e-12);
}

TEST_F(MathBuiltins, DomainErrorsAreReportedAndGiveZero) {
    struct Case { const char* name; double x; const char* message; };
    // The degree version reports its error under the name of the radian one, so darcsin expects
    // the arcsin message.
    const Case cases[] = {
        {"sqrt", -1, "Cannot apply sqrt to negative number."},
        {"arcsin", 2, "Error in function arcsin()."},
        {"arccos", -1.5, "Error in function arccos()."},
        {"darcsin", 2, "Error in function arcsin()."},
    };
    for (const Case& c : cases) {
        // Starting at 1 shows that the 0 came from the call and was not left over.
        double got = 1;
        std::string log = Console([&] { got = Real(c.name, {Num(c.x)}); });
        EXPECT_EQ(got, 0) << c.name;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

TEST_F(MathBuiltins, Aggregates) {
    EXPECT_EQ(Real("min", {}), 0);
    EXPECT_EQ(Real("max", {}), 0);
    EXPECT_EQ(Real("min", {Num(3), Num(1), Num(2)}), 1);
    // A NaN between two numbers does not stick: the later 5 still wins.
    EXPECT_EQ(Real("max", {Num(3), Num(kNaN), Num(5)}), 5);
    EXPECT_EQ(Real("min3", {Num(3), Num(-1), Num(2)}), -1);
    EXPECT_EQ(Real("max3", {Num(3), Num(-1), Num(2)}), 3);
    double got = 1;
    // One text argument spoils the whole call. "9" is not converted; the result is 0 and an error
    // is printed.
    std::string log = Console([&] { got = Real("max", {Num(1), Str("9")}); });
    EXPECT_EQ(got, 0);
    EXPECT_NE(log.find("Error max(): illegal argument; strings not permitted"), std::string::npos) << log;
    EXPECT_EQ(Real("mean", {Num(1), Num(2), Num(6)}), 3);
    EXPECT_EQ(Real("mean", {}), 0);
    EXPECT_EQ(Real("median", {Num(3), Num(1), Num(2)}), 2);
    // With an even count the upper of the two middle values is taken, not their mean: 1, 2, 3, 4
    // gives 3, not 2.5.
    EXPECT_EQ(Real("median", {Num(4), Num(1), Num(3), Num(2)}), 3);
    EXPECT_EQ(Real("median", {}), 0);
    // With the bounds swapped, the last argument decides: 5 with bounds 10 and 1 gives 1.
    EXPECT_EQ(Real("clamp", {Num(5), Num(10), Num(1)}), 1);
    EXPECT_EQ(Real("clamp", {Num(5), Num(1), Num(10)}), 5);
    EXPECT_EQ(Real("clamp", {Num(-5), Num(1), Num(10)}), 1);
    EXPECT_EQ(Real("lerp", {Num(10), Num(20), Num(0.25)}), 12.5);
}

TEST_F(MathBuiltins, VectorsAndAngles) {
    struct Case { const char* name; std::initializer_list<double> args; double expected; };
    // The y axis points down, so a step to (0, 1) has direction 270 and lengthdir_y at 90 degrees
    // is negative. Normalised products divide by both lengths: 14 / (2 * 7) is 1. Angle
    // differences wrap at half a turn: 10 - 350 is -340, which becomes 20, and exactly 180 becomes
    // -180.
    const Case cases[] = {
        {"point_direction", {0, 0, 1, 0}, 0},      {"point_direction", {0, 0, 0, 1}, 270},
        {"point_direction", {0, 0, 1, -1}, 45},    {"point_direction", {0, 0, -1, 0}, 180},
        {"point_direction", {0, 0, 0, -1}, 90},    {"point_direction", {3, 3, 3, 3}, 0},
        {"point_distance", {0, 0, 3, 4}, 5},       {"point_distance_3d", {0, 0, 0, 2, 3, 6}, 7},
        {"lengthdir_x", {10, 90}, 0},              {"lengthdir_y", {10, 90}, -10},
        {"lengthdir_x", {10, 0}, 10},              {"lengthdir_y", {10, 180}, 0},
        {"dot_product", {1, 2, 3, 4}, 11},         {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
        {"dot_product_normalised", {2, 0, 0, 5}, 0}, {"dot_product_normalised", {2, 0, 7, 0}, 1},
        {"dot_product_3d_normalised", {0, 0, 2, 0, 0, -3}, -1},
        {"angle_difference", {10, 350}, 20},       {"angle_difference", {0, 180}, -180},
        {"angle_difference", {350, 10}, -20},
    };
    for (const Case& c : cases) EXPECT_NEAR(RealOf(c.name, c.args), c.expected, 1e-4) << c.name;
    EXPECT_EQ(Real("lengthdir_x", {Num(10), Num(90)}), 0.0);  // snapped to a whole number
}

TEST_F(MathBuiltins, EpsilonAndAngleDifferenceErrorsAreFatal) {
    // Zero is accepted although the message speaks of values between 0 and 1; 1 itself is refused
    // below and leaves the old epsilon in place.
    Real("math_set_epsilon", {Num(0)});
    EXPECT_EQ(MathEpsilon, 0.0);
    Real("math_set_epsilon", {Num(0.5)});
    EXPECT_EQ(MathEpsilon, 0.5);
    // The flag is cleared before each expected error, so neither message depends on what it held
    // before.
    Code_ErrorsOff = false;
    std::string log = Console([&] { Real("math_set_epsilon", {Num(1)}); });
    EXPECT_NE(log.find("math_set_epsilon :: value should be between 0 and 1"), std::string::npos) << log;
    EXPECT_EQ(MathEpsilon, 0.5);
    Code_ErrorsOff = false;
    log = Console([&] { Real("angle_difference", {Num(1), Str("2")}); });
    EXPECT_NE(log.find("angle_difference: illegal argument or argument count"), std::string::npos) << log;
}

TEST_F(MathBuiltins, RandomNumbersFollowTheSeed) {
    Real("random_set_seed", {Num(-1)});
    // The seed is an unsigned 32-bit number, so -1 reads back as 2^32 - 1.
    EXPECT_EQ(Real("random_get_seed", {}), 4294967295.0);
    Real("random_set_seed", {Num(42)});
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(Real("random", {Num(10)}));
    Real("random_set_seed", {Num(42)});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Real("random", {Num(10)}), first[i]);
    // random(x) is one draw scaled by 2^-32 and x.
    Random_Seed(7);
    uint32_t draw = Random_Next();
    Real("random_set_seed", {Num(7)});
    // The factors are multiplied in this order because the comparison is exact, and another order
    // could round differently.
    EXPECT_EQ(Real("random", {Num(3)}), draw * (1.0 / 4294967296.0) * 3);
    // irandom draws two values: the second is the high half.
    Random_Seed(9);
    // The two variables are initialised from left to right, so low takes the first draw. The mask
    // then clears the top bit, which keeps the 64-bit value non-negative.
    uint64_t low = Random_Next(), high = Random_Next();
    uint64_t r = ((high << 32) | low) & 0x7FFFFFFFFFFFFFFFull;
    Real("random_set_seed", {Num(9)});
    // The upper bound is included, hence the remainder by 1001 for an argument of 1000.
    EXPECT_EQ(Real("irandom", {Num(1000)}), double(r % 1001));

    struct Range { const char* name; std::initializer_list<double> args; std::set<double> allowed; };
    // Fractions are dropped from the bounds, both ends can be drawn, and a negative or swapped
    // range works too. Comparing whole sets shows that nothing else turns up and nothing is
    // missed.
    const Range ranges[] = {
        {"irandom", {2.7}, {0, 1, 2}},
        {"irandom", {0}, {0}},
        {"irandom", {-2}, {0, -1, -2}},
        {"irandom_range", {1.5, 3.5}, {1, 2, 3}},
        {"irandom_range", {3.5, 1.5}, {1, 2, 3}},
    };
    for (const Range& range : ranges) {
        std::set<double> seen;
        // Leaving out one of three values in 200 draws is practically impossible, and the seed set
        // above makes the draws repeatable.
        for (int i = 0; i < 200; ++i) seen.insert(RealOf(range.name, range.args));
        EXPECT_EQ(seen, range.allowed) << range.name;
    }
    for (int i = 0; i < 50; ++i) {
        double x = Real("random_range", {Num(5), Num(2)});
        EXPECT_TRUE(x >= 2 && x < 5) << x;
    }
    double seed = Real("randomize", {});
    // randomize returns the new seed as a signed number; the way through int32_t gives back the
    // same 32 bits.
    EXPECT_EQ(uint32_t(int32_t(seed)), Random_GetSeed());
    std::set<std::string> chosen;
    for (int i = 0; i < 100; ++i) chosen.insert(Text("choose", {Str("a"), Str("b"), Str("c")}));
    EXPECT_EQ(chosen, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Real("choose", {}), 0);
}

TEST_F(MathBuiltins, ArrayAccessorsChangeTheCallersArray) {
    ScriptValue array{};
    array.kind = VALUE_ARRAY;
    array.arr = ScriptArray_New(&array);
    ScriptValue seven = Num(7);
    ScriptValue_SetArrayElement(array, seven, 2);
    // A two-dimensional position is packed into one index as row * 32000 + column, so this is row
    // 1, column 4.
    ScriptValue_SetArrayElement(array, seven, 1 * 32000 + 4);
    // Each call gets its own copy of the value. Writes made through a copy must show up in array
    // itself, as the checks at the end confirm.
    auto shared = [&] {
        ScriptValue copy{};
        ScriptValue_Copy(copy, array);
        return copy;
    };
    // Only index 2 was written, but the length is the highest index plus one.
    EXPECT_EQ(Real("array_length_1d", {shared()}), 3);
    EXPECT_EQ(Real("array_length_1d", {Num(3)}), 0);
    EXPECT_EQ(Real("array_height_2d", {shared()}), 2);
    EXPECT_EQ(Real("array_length_2d", {shared(), Num(1)}), 5);
    EXPECT_EQ(Real("array_length_2d", {shared(), Num(-1)}), 0);
    EXPECT_EQ(Real("array_length_2d", {shared(), Num(2)}), 0);
    EXPECT_EQ(Real("array_get", {shared(), Num(2)}), 7);
    EXPECT_EQ(Real("array_get", {shared(), Num(99)}), 0);
    EXPECT_EQ(Real("array_get_2D", {shared(), Num(1), Num(4)}), 7);
    EXPECT_EQ(Real("array_set", {shared(), Num(0), Num(5)}), 0);
    // The _pre form returns the value just written and the _post form the one it replaced: 6 is
    // written and returned, then 8 goes in and 6 comes back.
    EXPECT_EQ(Real("array_set_pre", {shared(), Num(0), Num(6)}), 6);
    EXPECT_EQ(Real("array_set_post", {shared(), Num(0), Num(8)}), 6);
    // Writing past the end grows the row from 3 to 11 elements. The old value of a place that did
    // not exist counts as 0.
    EXPECT_EQ(Real("array_set_post", {shared(), Num(10), Num(1)}), 0);
    EXPECT_EQ(Real("array_set_2D_post", {shared(), Num(1), Num(4), Num(9)}), 7);
    // Row 2 does not exist yet; the write creates it.
    EXPECT_EQ(Real("array_set_2D_pre", {shared(), Num(2), Num(0), Num(3)}), 3);
    Real("array_set_2D", {shared(), Num(2), Num(1), Num(4)});
    EXPECT_EQ(array.arr->rows[0].items[0].real, 8);
    EXPECT_EQ(array.arr->rows[0].length, 11);
    EXPECT_EQ(array.arr->rows[1].items[4].real, 9);
    EXPECT_EQ(array.arr->rows[2].items[1].real, 4);
    EXPECT_EQ(Real("array_set", {Num(1), Num(0), Num(5)}), 0);  // not an array: nothing
    ScriptValue_Free(array);
}

}  // namespace
