/*
 * Calls script built-ins by name through the fixture and checks three things: the value returned,
 * the text printed to the consoles and the engine state left behind. The GUI checks share
 * g_RoomDraw.gui, the back buffer size and InputStep, so the fixture fixes the buffer size before
 * a test and puts the GUI settings back after it. Virtual keys exist only between the fixture's
 * set-up and tear-down. The pause check depends on the order of platform updates, since one update
 * raises the state and the next one drops it.
 */
#include <cstring>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Room_Draw.h"
#include "FunctionFixture.h"

namespace {

class VornakBuiltins : public BuiltinTest {
protected:
    VornakBuiltins() : BuiltinTest({InitVornakFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        IO_CreateVirtualKeys();
        // Saved because display_set_gui_size and display_set_gui_maximise write to this global.
        // TearDown puts it back, so a changed GUI layer does not carry over into later tests.
        m_savedGui = g_RoomDraw.gui;
        // The pointer mapping and the argument-free maximise are worked out from this size, so
        // changing 800 × 600 changes their expected numbers.
        g_GraphicsDevice.backBufferWidth = 800;
        g_GraphicsDevice.backBufferHeight = 600;
    }
    void TearDown() override {
        IO_FreeVirtualKeys();
        g_RoomDraw.gui = m_savedGui;
        BuiltinTest::TearDown();
    }
    // What the call wrote to the consoles (errors included).
    std::string Output(const char* name, std::initializer_list<ScriptValue> args) {
        // The return value of Call is dropped here; a test that needs the result uses RealOf or
        // Text instead.
        return Console([&] { Call(name, args); });
    }
    SGuiSettings m_savedGui;
};

TEST_F(VornakBuiltins, EveryNameOfTheGroupHasAnImplementation) {
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i)
        EXPECT_NE(BuiltinFunctions.entries[i].function, nullptr) << BuiltinFunctions.entries[i].name;
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Function_Find("Vornak_AddVirtualKey", &first));
    ASSERT_TRUE(Function_Find("extension_stubfunc_string", &last));
    // Both ends count, hence the + 1. Adding, removing or moving a name between these two changes
    // the total and must be matched here.
    EXPECT_EQ(last - first + 1, 197);
}

TEST_F(VornakBuiltins, VirtualKeysAreAddedActiveAndShownByHandle) {
    // The arguments are left, top, width, height and key code: right is 10 + 30 = 40 and bottom is
    // 20 + 40 = 60. The returned handle 1 stands for index 0 in IO_GetVirtualKey, so handles are
    // one higher than indices.
    EXPECT_EQ(RealOf("virtual_key_add", {10, 20, 30, 40, 65}), 1);
    const SVirtualKey* key = IO_GetVirtualKey(0);
    EXPECT_EQ(key->flags, kVirtualKeyActive);
    EXPECT_EQ(key->right, 40);
    EXPECT_EQ(key->bottom, 60);
    EXPECT_EQ(key->key, 65);
    RealOf("virtual_key_show", {1});
    EXPECT_EQ(key->flags, kVirtualKeyActive | kVirtualKeyShown);
    RealOf("virtual_key_hide", {1});
    EXPECT_EQ(key->flags, kVirtualKeyActive);
    // Handle 0 lies just below the first handle, so each of the three calls must report it.
    for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"})
        EXPECT_NE(Output(name, {Num(0)}).find("Illegal virtual key handle"), std::string::npos) << name;
    // The pointer fetched before the delete is read again after it, so deleting has to clear the
    // flags while the slot itself stays in place.
    RealOf("virtual_key_delete", {1});
    EXPECT_EQ(key->flags, 0);
}

TEST_F(VornakBuiltins, DigestsAndBase64MatchTheReferenceValues) {
    struct Case {
        const char* function;
        const char* input;
        const char* expected;
    };
    // Computed with Python's hashlib (text.encode() / text.encode("utf-16-le")) and base64.
    const Case cases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"md5_string_utf8", "h\xc3\xa9llo \xe2\x82\xac", "6a1950b864488746748ba6312d3ce712"},
        {"sha1_string_utf8", "h\xc3\xa9llo \xe2\x82\xac", "144bed3790b0177516d8ea116d60f267a163fe62"},
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
        // A character beyond U+FFFF is hashed as its two UTF-16 units.
        {"md5_string_unicode", "A\xf0\x9f\x98\x80", "4f5bc9d37514bbfac6e1be9050a590db"},
        {"sha1_string_unicode", "A\xf0\x9f\x98\x80", "15cb13c794e38bc8e498607c5e52597b6e08aa22"},
        {"base64_encode", "Zorvex runner!", "Wm9ydmV4IHJ1bm5lciE="},
        {"base64_decode", "Wm9ydmV4IHJ1bm5lciE=", "Zorvex runner!"},
        // "ab\0cd": only the bytes before the zero come back.
        {"base64_decode", "YWIAY2Q=", "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.function, {Str(c.input)}), c.expected) << c.function << " " << c.input;
    // A number where text is expected gives an empty string. That cannot be mistaken for a digest,
    // as even empty input hashes to 32 hex digits.
    for (const char* name : {"md5_string_utf8", "base64_encode", "sha1_file"}) EXPECT_EQ(Text(name, {Num(1)}), "") << name;
    EXPECT_EQ(Text("md5_file", {Str("no such file here")}), "");
}

TEST_F(VornakBuiltins, TheGuiLayerMapsPointerPositions) {
    RealOf("display_set_gui_size", {400, 300});
    EXPECT_EQ(RealOf("display_get_gui_width", {}), 400);
    InputStep.deviceX[1] = 201;
    InputStep.deviceY[1] = 99;
    // 201 × 400 / 800 = 100.5 and 99 × 300 / 600 = 49.5, floored.
    EXPECT_EQ(RealOf("device_mouse_x_to_gui", {1}), 100);
    EXPECT_EQ(RealOf("device_mouse_y_to_gui", {1}), 49);
    EXPECT_EQ(RealOf("device_mouse_raw_x", {1}), 201);
    // Device 10 answers 0 for the raw position and for the mapped one, instead of reading some
    // other device's data.
    EXPECT_EQ(RealOf("device_mouse_raw_x", {10}), 0);
    EXPECT_EQ(RealOf("device_mouse_x_to_gui", {10}), 0);
    // Without arguments the GUI layer goes back to the back buffer's size, dropping the 400 × 300
    // set above.
    Call("display_set_gui_maximise", {});
    EXPECT_EQ(RealOf("display_get_gui_width", {}), 800);
    EXPECT_EQ(RealOf("display_get_gui_height", {}), 600);
    Call("display_set_gui_maximise", {Num(2), Num(3), Num(5)});
    EXPECT_EQ(g_RoomDraw.gui.xscale, 2.0f);
    EXPECT_EQ(g_RoomDraw.gui.yscale, 3.0f);
    EXPECT_EQ(g_RoomDraw.gui.xoffset, 5.0f);
    // Only three arguments were passed, so this is what yoffset holds when the fourth is left out.
    // The value is 2 to the power 31, which a float holds exactly, so comparing with EXPECT_EQ is
    // sound.
    EXPECT_EQ(g_RoomDraw.gui.yoffset, 2147483648.0f);
}

TEST_F(VornakBuiltins, FixedAnswersOfThisPlatform) {
    EXPECT_EQ(Text("url_get_domain", {Num(3)}), "localhost");
    EXPECT_EQ(RealOf("window_has_focus", {}), 1);
    EXPECT_EQ(RealOf("display_get_dpi_x", {}), 96);
    EXPECT_EQ(RealOf("achievement_available", {}), 0);
    EXPECT_EQ(Text("facebook_status", {}), "IDLE");
    EXPECT_EQ(RealOf("device_ios_get_image", {}), -1);
    EXPECT_NE(Output("achievement_post", {Num(1), Num(2)}).find("Illegal argument type"), std::string::npos);
    // Slot 5 is refused and slot 4 is accepted, which pins the upper limit from both sides.
    EXPECT_NE(Output("ads_disable", {Num(5)}).find("Illegal advertising slot number"), std::string::npos);
    EXPECT_EQ(Output("ads_disable", {Num(4)}).find("Illegal"), std::string::npos);
    // The second argument must be text: the number 3 is reported as malformed, while "score" with
    // the same value 4 prints nothing.
    EXPECT_NE(Output("analytics_event_ext", {Str("level"), Num(3), Num(4)}).find("malformed analytics parameter"),
              std::string::npos);
    EXPECT_EQ(Output("analytics_event_ext", {Str("level"), Str("score"), Num(4)}), "");
}

TEST_F(VornakBuiltins, APauseEventLastsOneStep) {
    Platform_SignalPause();
    // Signalling alone changes nothing that scripts can see; the state turns on at the next
    // Platform_Update and off at the one after. The third update shows that it stays off without a
    // new signal.
    EXPECT_EQ(RealOf("os_is_paused", {}), 0);
    std::string first = Console([] { Platform_Update(); });
    EXPECT_EQ(RealOf("os_is_paused", {}), 1);
    std::string second = Console([] { Platform_Update(); });
    EXPECT_EQ(RealOf("os_is_paused", {}), 0);
    Console([] { Platform_Update(); });
    EXPECT_EQ(RealOf("os_is_paused", {}), 0);
    EXPECT_NE(first.find("Pause event has been registered for this frame"), std::string::npos);
    EXPECT_NE(second.find("Pause event has been unregistered"), std::string::npos);
}

}  // namespace
