/*
 * Fills the registry of named script constants from its sources, the built-ins and the game's own
 * options, and checks counts, order and lookup rules. The fixture gives each test an empty global
 * registry and puts the saved one back afterwards. Game constants travel through g_GameOptions: a
 * test sets them there, has the registry take them over, and then empties the options again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Option/Option.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"
#include "Zorvex.h"

namespace {

class ConstantRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = Constants;
        Constants = {nullptr, nullptr, 0};
    }
    // Freeing works on the global registry, so it must come before the saved one is put back; the
    // other way round, the saved constants would be freed and the test's own would leak.
    void TearDown() override {
        Constant_Free();
        Script_Free();
        Constants = m_saved;
    }
    // The options chunk's constants, as the loader keeps them.
    static void SetGameConstants(std::initializer_list<std::pair<const char*, const char*>> constants) {
        GameOptions& options = g_GameOptions;
        options.constantCount = static_cast<int>(constants.size());
        options.constantNames.SetLength(options.constantCount);
        options.constantValues.SetLength(options.constantCount);
        int i = 0;
        for (const auto& [name, value] : constants) {
            options.constantNames.Set(i, String_Duplicate(name));
            // The index moves on only with the second store, so a name and its value share one
            // slot.
            options.constantValues.Set(i++, String_Duplicate(value));
        }
    }
    // The options are global and the fixture does not save them, so a test that sets them has to
    // call this itself.
    static void ClearGameConstants() {
        g_GameOptions.constantCount = 0;
        g_GameOptions.constantNames.SetLength(0);
        g_GameOptions.constantValues.SetLength(0);
    }
    // A missing name fails here and returns a number no test expects, so the test goes on without
    // reading through null.
    static double Found(const char* name) {
        const ScriptValue* value = Constant_Find(name);
        EXPECT_NE(value, nullptr) << name;
        return value ? value->real : -12345;
    }
    ConstantRegistry m_saved{};
};


TEST_F(ConstantRegistryTest, BuiltInsInTheirOrderAndCount) {
    Constant_RegisterBuiltins();
    // 365 before the 75 device constants, which come last.
    ASSERT_EQ(Constants.count, 365 + 75);
    // Indices 0 to 364 are the general constants and 365 to 439 the device ones. The count is
    // asserted above because a shorter table would make these reads run past its end.
    EXPECT_STREQ(Constants.names[0], "self");
    EXPECT_STREQ(Constants.names[364], "timezone_utc");
    EXPECT_STREQ(Constants.names[365], "os_unknown");
    EXPECT_STREQ(Constants.names[439], "ds_type_priority");
    // This is pi rounded to a float and widened again, not the double nearest to pi.
    EXPECT_EQ(Found("pi"), 3.1415927410125732);
    // Red sits in the low byte, as c_red being 0x0000FF shows, so this is red 0xFF, green 0xA0,
    // blue 0x40.
    EXPECT_EQ(Found("c_orange"), 0x40A0FF);
    EXPECT_EQ(Found("vk_f12"), 123);
    EXPECT_EQ(Found("vk_numpad9"), 105);
    EXPECT_EQ(Found("gp_axisrv"), 32788);
    EXPECT_EQ(Found("ev_joystick2_button8"), 43);
    EXPECT_EQ(Found("ev_user15"), 25);
    EXPECT_EQ(Found("cr_size_all"), -22);
    EXPECT_EQ(Found("dll_stdcall"), 1);
    EXPECT_EQ(Constant_Find("cr_size_ne"), nullptr);

    // A restart registers everything again, once.
    Constant_Free();
    Switches.steamSandbox = true;
    Constant_RegisterBuiltins();
    Switches.steamSandbox = false;
    // With the switch on, two constants fewer are registered, 438 in place of 440, and dll_cdecl
    // is one of those left out.
    EXPECT_EQ(Constants.count, 363 + 75);
    EXPECT_EQ(Constant_Find("dll_cdecl"), nullptr);
}

TEST_F(ConstantRegistryTest, FindIgnoresCaseResolveDoesNot) {
    Constant_RegisterBuiltins();
    EXPECT_EQ(Found("C_RED"), 0x0000FF);
    ScriptValue value{};
    EXPECT_FALSE(Constant_Resolve("C_RED", value));
    EXPECT_EQ(value.kind, VALUE_REAL);
    EXPECT_EQ(value.real, 0.0);
    ASSERT_TRUE(Constant_Resolve("c_red", value));
    EXPECT_EQ(value.real, 0x0000FF);
}

TEST_F(ConstantRegistryTest, ResourceNamesComeBeforeConstants) {
    // The constant is added before the script exists, yet the result is the script's index 1 and
    // not 42, so the order of adding does not decide.
    Constant_AddReal("scr_jump", 42);
    Scripts.count = 2;
    Scripts.names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * 2, true));
    Scripts.names[1] = String_Duplicate("scr_jump");
    ScriptValue value{};
    ASSERT_TRUE(Constant_Resolve("scr_jump", value));
    EXPECT_EQ(value.real, 1);
}

TEST_F(ConstantRegistryTest, GameConstantsShadowBuiltInsAndKeepNumericValues) {
    Constant_RegisterBuiltins();
    // Spaces and tabs around names and values are dropped: MAX_LIVES is found without them and "
    // -1.5e2 " reads as -150. An expression such as "2+3" is not evaluated.
    SetGameConstants({{"pi", ""}, {"  MAX_LIVES \t", "5"}, {"START", "2+3"}, {"SPEED", " -1.5e2 "}});
    ASSERT_TRUE(Constant_AddGameConstants());
    ClearGameConstants();
    EXPECT_EQ(Found("pi"), 0.0);
    EXPECT_EQ(Found("MAX_LIVES"), 5);
    EXPECT_EQ(Found("START"), 0.0);  // not a number: real 0
    EXPECT_EQ(Found("SPEED"), -150);
    // The game's pi gets an entry of its own beside the built-in one: 365 + 4 = 369.
    EXPECT_EQ(Constants.count, 369 + 75);
}

TEST_F(ConstantRegistryTest, InvalidGameConstantNamesStopTheAdding) {
    struct Case { const char* name; bool valid; };
    // A digit is allowed after the first character but not as the first. The last name holds a
    // two-byte UTF-8 letter, and such bytes are refused.
    const Case cases[] = {{"_a1", true}, {"Zx", true}, {"2players", false}, {"", false},
                          {"a-b", false}, {"caf\xc3\xa9", false}};
    for (const Case& c : cases) EXPECT_EQ(Constant_IsValidName(c.name), c.valid) << c.name;

    SetGameConstants({{"ok", "1"}, {"2players", "2"}, {"never", "3"}});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Constant_AddGameConstants());
    ClearGameConstants();
    // The two spaces after the name belong to the message.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Constant name 2players  is not valid."),
              std::string::npos);
    // Adding stops at the first bad name: "ok" before it stays, and "never" after it is not
    // reached.
    EXPECT_EQ(Constants.count, 1);
    EXPECT_EQ(Constant_Find("never"), nullptr);
}

}  // namespace
