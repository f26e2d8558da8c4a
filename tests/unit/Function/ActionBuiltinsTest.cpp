// The action built-ins that need no room: the if-variable comparison, score, lives and health
// with the relative flag, the argument checks of action_move, and the particle slots.
#include "Files/Function/Function_Action.h"
#include "Files/Object/Event_Class.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Run/Run_Global.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Adds the particle system and the run globals to the built-in fixture, since the actions tested
// here change score, lives, health and particle slots that are global state.
class ActionBuiltins : public BuiltinTest {
protected:
    ActionBuiltins() : BuiltinTest({InitActionFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Particle_Init();
        RunGlobals_Init();
        // The relative flag is a global that a test switches on, so it is cleared before and after
        // each test.
        Argument_Relative = 0;
    }
    // Undoes SetUp in reverse, with the base fixture last.
    void TearDown() override {
        Argument_Relative = 0;
        Particle_Shutdown();
        RunGlobals_Free();
        BuiltinTest::TearDown();
    }
};

TEST_F(ActionBuiltins, IfVariableComparesValuesOfOneKindExactly) {
    struct Case {
        ScriptValue a, b;
        double operation, expected;
    };
    // Operation 0 asks for equal, 1 for less and 2 for greater, with the first argument on the
    // left. 0.1 + 0.2 is slightly above 0.3 as a double, so equality gives 0 and greater gives 1:
    // there is no tolerance. Strings compare by character, not length, so "b" is greater than
    // "abc", and a null string equals an empty one.
    const Case cases[] = {
        {Num(2), Num(2), 3, 1},        {Num(2), Num(2), 1, 0},          {Num(1), Num(2), 1, 1},
        {Num(3), Num(2), 2, 1},        {Num(2), Num(3), 4, 0},          {Num(0.1 + 0.2), Num(0.3), 0, 0},
        {Num(0.1 + 0.2), Num(0.3), 2, 1}, {Str("abc"), Str("abd"), 1, 1}, {Str("b"), Str("abc"), 2, 1},
        {Str("same"), Str("same"), 7, 1}, {Str(nullptr), Str(""), 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real("action_if_variable", {c.a, c.b, Num(c.operation)}), c.expected)
            << "operation " << c.operation;
    // A string against a number is reported and answers 0 instead of being converted.
    std::string printed = Console([&] { EXPECT_EQ(Real("action_if_variable", {Str("a"), Num(1), Num(0)}), 0); });
    EXPECT_NE(printed.find("Cannot compare arguments."), std::string::npos) << printed;
}

TEST_F(ActionBuiltins, ScoreLivesAndHealthAddUnderTheRelativeFlag) {
    RealOf("action_set_score", {10.5});  // ties to even
    EXPECT_EQ(Score, 10);
    Argument_Relative = 1;
    // Added to the 10 already there; without the flag the score would become 5.
    RealOf("action_set_score", {5});
    EXPECT_EQ(Score, 15);
    RealOf("action_set_life", {3});  // lives start at -1
    EXPECT_EQ(Lives, 2);
    // Health starts at 100 and keeps its fraction, unlike the rounded score. A quarter is exact in
    // binary, so the comparison needs no tolerance.
    RealOf("action_set_health", {-0.25});
    EXPECT_EQ(Health, 99.75);
    Argument_Relative = 0;
    struct Case {
        const char* action;
        double value, operation, expected;
    };
    // The stored value stands on the left: a score of 15 is less than 16 but not greater than 15.
    // The last row shows that 99.7 does not pass for 99.75.
    const Case cases[] = {
        {"action_if_score", 15, 0, 1},   {"action_if_score", 16, 1, 1},  {"action_if_score", 15, 2, 0},
        {"action_if_life", 2, 0, 1},     {"action_if_life", 1, 2, 1},    {"action_if_health", 99.75, 0, 1},
        {"action_if_health", 100, 1, 1}, {"action_if_health", 99.7, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RealOf(c.action, {c.value, c.operation}), c.expected) << c.action << " " << c.value;
}

TEST_F(ActionBuiltins, MoveWantsNineCharactersAndDiceOfOneSideAlwaysHit) {
    // Eight, ten and no characters: each length other than nine is refused with the same message.
    for (const char* text : {"00001000", "0000100000", ""}) {
        std::string printed = Console([&] { Call("action_move", {Str(text), Num(4)}); });
        EXPECT_NE(printed.find("Wrong argument to action_move()."), std::string::npos) << text;
    }
    std::string printed = Console([&] { Call("action_move", {Str("000000000"), Num(4)}); });
    EXPECT_EQ(printed.find("Wrong argument"), std::string::npos) << printed;
    // With one side or fewer the answer is always 1, so the test does not depend on the random
    // generator.
    for (double sides : {-3.0, 0.0, 1.0}) EXPECT_EQ(RealOf("action_if_dice", {sides}), 1) << sides;
}

TEST_F(ActionBuiltins, ParticleSlotsGetTheirTypesAndEmittersOnDemand) {
    // Nothing has been created in emitter slot 0 yet, so the burst only prints its message.
    std::string printed = Console([&] { RealOf("action_partemit_burst", {0, 0, 5}); });
    EXPECT_NE(printed.find("The particle emitter must first be created."), std::string::npos) << printed;
    RealOf("action_partsyst_create", {-50});
    RealOf("action_parttype_life", {3, 7, 9});
    RealOf("action_parttype_speed", {3, 1, 2, 10, 20, 0.5});
    RealOf("action_parttype_secondary", {3, 3, 1, 16, 2});  // a slot outside the 16 names no type
    // The action's slot 3 need not be the type's own index, so the type is found by searching.
    // Slot 3 is the only valid type slot named so far.
    const SParticleType* type = nullptr;
    for (int32_t i = 0; i < 16 && !type; ++i)
        if (ParticleType_Exists(i)) type = ParticleType_Get(i);
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->lifeMin, 7);
    EXPECT_EQ(type->lifeMax, 9);
    // The last argument of the speed action is a friction, so 0.5 is stored as a change of -0.5.
    EXPECT_EQ(type->speedIncrease, -0.5f);
    EXPECT_EQ(type->directionMax, 20.0f);
    EXPECT_EQ(type->deathType, -1);
    // Emitter slot 2 covers x from 10 to 20 and y from 30 to 40, the bounds checked below.
    RealOf("action_partemit_create", {2, 0, 10, 20, 30, 40});
    RealOf("action_partemit_burst", {2, 3, 5});
    // Stays -1 if no system exists, which the assertion catches before the index is used.
    int32_t system = -1;
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i)
        if (ParticleSystem_Exists(i)) system = i;
    ASSERT_GE(system, 0);
    EXPECT_EQ(ParticleSystem_Get(system)->depth, -50.0f);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 5);
    for (const SParticle& particle : ParticleSystem_Get(system)->particles) {
        EXPECT_GE(particle.x, 10.0f);
        EXPECT_LE(particle.x, 20.0f);
        EXPECT_GE(particle.y, 30.0f);
        EXPECT_LE(particle.y, 40.0f);
    }
    // Clearing removes the particles but keeps the system, which can still be asked for its count.
    RealOf("action_partsyst_clear", {});
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
    RealOf("action_partsyst_destroy", {});
    EXPECT_FALSE(ParticleSystem_Exists(system));
}

}  // namespace
