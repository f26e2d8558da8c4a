/*
 * Feeds a virtual SDL controller through the pad layer and checks what the gamepad functions
 * report, then tests the arithmetic of CGamepad alone on stored values. Button and Axis only
 * change the state inside SDL; Step polls the devices and makes it visible, so a test sets, steps
 * and then asks. Plug and Unplug share m_stick, which is null while no pad is attached.
 * DebugConsole points at a TextConsole meanwhile, so that printed messages can be searched.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Files/Base/VCL.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/IO_Gamepad.h"
#include "Host/Gamepad/HostGamepad.h"
#include "unit/Function/FunctionFixture.h"

namespace {

struct TextConsole : tagIConsole {
    // Text only grows and is not cleared between calls, so the tests search it for a phrase
    // instead of comparing the whole.
    void OutputV(const char* format, va_list args) override { text += FormatText(format, args); }
    std::string text;
};

// The same functions also take raw indices: gp_face1 reads button slot 12, gp_shoulderlb slot 10,
// gp_padu slot 0, gp_axislh axis 0 and gp_axislv axis 1 with its sign turned.
constexpr int gp_face1 = 32769, gp_shoulderlb = 32775, gp_padu = 32781, gp_axislh = 32785, gp_axislv = 32786;

// A virtual game controller plugged into SDL; its buttons and axes are set by the test and the
// pad devices read them through the platform's pad layer.
class Gamepads : public BuiltinTest {
protected:
    Gamepads() : BuiltinTest({InitGamepadFunctions}) {}

    void SetUp() override {
        // Set before the base class runs its own set-up, so messages from that point on are
        // caught.
        DebugConsole = &m_console;
        BuiltinTest::SetUp();
        ASSERT_TRUE(HostGamepad::Loaded());
        Plug();
    }
    // The pad and the devices go while m_console is still in place. DebugConsole is put back last,
    // since m_console dies with the fixture and must not stay reachable through it.
    void TearDown() override {
        Unplug();
        Gamepad_FreeDevices();
        BuiltinTest::TearDown();
        DebugConsole = m_savedConsole;
    }

    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        // A failed ASSERT leaves only this helper, not the test that called it. Unplug copes with
        // the null m_stick that remains.
        ASSERT_GE(index, 0) << SDL_GetError();
        m_stick = SDL_JoystickOpen(index);
        ASSERT_NE(m_stick, nullptr);
        // Triggers rest at the bottom of their raw range.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        // Gives the pad its slot at once, so a test can find it connected without a Step.
        Gamepad_Enumerate();
    }
    void Unplug() {
        if (!m_stick) return;
        // The instance ID is taken before the close, after which the pointer is no longer valid.
        // Detaching needs a device index, and those shift as pads come and go, so the loop finds
        // the index by the ID.
        SDL_JoystickID id = SDL_JoystickInstanceID(m_stick);
        SDL_JoystickClose(m_stick);
        m_stick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(m_stick, button, down); }
    void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(m_stick, axis, value); }
    static void Step() { Gamepad_PollAll(); }

    TextConsole m_console;
    // Filled in when the fixture is constructed, before SetUp replaces the global, so it holds the
    // console to restore.
    tagIConsole* m_savedConsole = DebugConsole;
    SDL_Joystick* m_stick = nullptr;
};

TEST_F(Gamepads, APluggedPadTakesTheFirstSlotAsAStandardGamepad) {
    EXPECT_EQ(RealOf("gamepad_is_supported", {}), 1);
    EXPECT_EQ(RealOf("gamepad_get_device_count", {}), 4);
    EXPECT_EQ(RealOf("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(Text("gamepad_get_description", {Num(0)}), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(RealOf("gamepad_button_count", {0}), 16);
    EXPECT_EQ(RealOf("gamepad_axis_count", {0}), 4);
    // An empty slot and an index outside the table.
    EXPECT_EQ(RealOf("gamepad_button_count", {2}), 0);
    EXPECT_EQ(RealOf("gamepad_is_connected", {7}), 0);
    EXPECT_EQ(Text("gamepad_get_description", {Num(7)}), "");
    EXPECT_NE(m_console.text.find("GAMEPAD: 4 axis values (last) at 0x"), std::string::npos);
}

TEST_F(Gamepads, AHeldFaceButtonIsPressedOnceAndReleasedOnce) {
    // Two steps held, then two steps up: check follows the button, while pressed is 1 only in the
    // first held step and released only in the first step up.
    struct {
        bool down;
        int check, pressed, released;
    } steps[] = {{true, 1, 1, 0}, {true, 1, 0, 0}, {false, 0, 0, 1}, {false, 0, 0, 0}};
    int n = 0;
    for (const auto& s : steps) {
        Button(SDL_CONTROLLER_BUTTON_A, s.down);
        Step();
        EXPECT_EQ(RealOf("gamepad_button_check", {0, gp_face1}), s.check) << n;
        EXPECT_EQ(RealOf("gamepad_button_check_pressed", {0, gp_face1}), s.pressed) << n;
        EXPECT_EQ(RealOf("gamepad_button_check_released", {0, gp_face1}), s.released) << n;
        EXPECT_EQ(RealOf("gamepad_button_check", {0, 12}), s.check) << n;  // the raw slot
        ++n;
    }
}

TEST_F(Gamepads, PadButtonsAndSticksReachTheirSlotsAndAxes) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // fully up
    // Half of the range. Dividing by 32767 gives 0.500015, which the tolerance of 1e-4 allows.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Step();
    EXPECT_EQ(RealOf("gamepad_button_check", {0, gp_padu}), 1);
    EXPECT_EQ(RealOf("gamepad_button_check", {0, 0}), 1);
    // Raw axis 1 counts up as positive and gp_axislv turns the sign, so one stick position reads
    // as 1 there and -1 here.
    EXPECT_NEAR(RealOf("gamepad_axis_value", {0, gp_axislv}), -1.0, 1e-4);
    EXPECT_NEAR(RealOf("gamepad_axis_value", {0, 1}), 1.0, 1e-4);
    EXPECT_NEAR(RealOf("gamepad_axis_value", {0, gp_axislh}), 0.5, 1e-4);
    // A trigger arrives as a byte scaled by 1/256, so a full pull is 255/256, about 0.996, and
    // does not reach 1.
    EXPECT_NEAR(RealOf("gamepad_button_value", {0, gp_shoulderlb}), 255.0 / 256.0, 1e-6);
}

TEST_F(Gamepads, UnpluggingFreesTheSlotAndANewPadTakesTheLowestFreeOne) {
    Step();
    Unplug();
    Step();  // a failed read disconnects the device
    EXPECT_EQ(RealOf("gamepad_is_connected", {0}), 0);
    EXPECT_EQ(Text("gamepad_get_description", {Num(0)}), "");
    Plug();
    EXPECT_EQ(RealOf("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(RealOf("gamepad_is_connected", {1}), 0);
}

TEST_F(Gamepads, RangesAreCheckedAndVibrationClamped) {
    EXPECT_EQ(RealOf("gamepad_get_button_threshold", {0}), 0.5);
    // A threshold or dead zone out of range is refused and the old value stays. Vibration is
    // clamped instead: 2 becomes 1 and -1 becomes 0.
    RealOf("gamepad_set_button_threshold", {0, 1.5});
    EXPECT_NE(m_console.text.find("Button threshold is outside the accepted range"), std::string::npos);
    EXPECT_EQ(RealOf("gamepad_get_button_threshold", {0}), 0.5);
    RealOf("gamepad_set_axis_deadzone", {0, -0.1});
    EXPECT_NE(m_console.text.find("Axis dead zone is outside the accepted range"), std::string::npos);
    EXPECT_EQ(RealOf("gamepad_get_axis_deadzone", {0}), 0);
    RealOf("gamepad_set_axis_deadzone", {0, 0.25});
    EXPECT_EQ(RealOf("gamepad_get_axis_deadzone", {0}), 0.25);
    RealOf("gamepad_set_vibration", {0, 2, -1});
    EXPECT_EQ(Gamepad_Get(0)->vibrationLeft, 1.0f);
    EXPECT_EQ(Gamepad_Get(0)->vibrationRight, 0.0f);
    Step();  // sent to the pad every poll
    // The bytes are swapped and bit 24 is set on top: 0x0000FF becomes 0xff0000, printed as
    // 0x1ff0000.
    RealOf("gamepad_set_colour", {0, 0x0000FF});  // red, as BGR
    EXPECT_NE(m_console.text.find("setting pad color to 0x1ff0000"), std::string::npos);
}

// The device arithmetic on values stored directly.
TEST(GamepadDevice, ThresholdDeadZoneAndAxisSides) {
    tagIConsole* saved = DebugConsole;
    TextConsole console;
    // Only the constructor of pad runs with the local console, so what it prints can't reach the
    // real one, and the pointer is back before console goes out of scope.
    DebugConsole = &console;
    CGamepad pad;
    DebugConsole = saved;
    float buttons[kGamepadButtons] = {};
    float axes[kGamepadAxes] = {};
    // 128/256 is exactly 0.5, the default threshold, so this also shows that a value equal to the
    // threshold counts as down.
    buttons[10] = 128 * 0.00390625f;  // trigger byte 128
    axes[0] = -0.7f;
    pad.Store(buttons, axes);
    EXPECT_TRUE(pad.ButtonDown(gp_shoulderlb));
    EXPECT_TRUE(pad.ButtonPressed(10));
    // Adding 4096 makes a call read the other kind of input, here an axis as a button. Adding 8192
    // picks the negative side, so -0.7 reads as 0.7 there and as 0 on the positive side.
    EXPECT_FLOAT_EQ(pad.ButtonValue(4096 + 8192 + 0), 0.7f);  // left stick to the left
    EXPECT_FLOAT_EQ(pad.ButtonValue(4096 + 0), 0.0f);
    EXPECT_FALSE(pad.ButtonDown(-1));
    EXPECT_FALSE(pad.ButtonDown(16));

    pad.axisDeadZone = 0.2f;
    // What lies beyond the dead zone is stretched back to the full range with its sign kept: (0.6
    // - 0.2) / (1 - 0.2) = 0.5. A value right on the edge gives 0.
    struct {
        float axis, expected;
    } cases[] = {{0.1f, 0.0f}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1.0f, 1.0f}, {-0.2f, 0.0f}};
    for (const auto& c : cases) {
        axes[0] = c.axis;
        pad.Store(buttons, axes);
        EXPECT_NEAR(pad.AxisValue(gp_axislh), c.expected, 1e-6) << c.axis;
    }
    buttons[12] = 1.0f;
    pad.Store(buttons, axes);
    EXPECT_EQ(pad.AxisValue(4096 + 12), 1.0f);  // a button read as an axis
    EXPECT_EQ(pad.AxisValue(5), 0.0f);  // past the axes
}

}  // namespace
