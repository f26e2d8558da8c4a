#pragma once
// The game pads as the built-ins see them: four devices with float button and axis values of
// this step and the previous one, a button threshold, an axis dead zone and vibration.
// Button slots: 0-3 pad up/down/left/right, 4 start, 5 back, 6-7 stick presses, 8-9
// shoulders, 10-11 triggers, 12-15 faces A/B/X/Y. Axes: 0-1 left stick x/y, 2-3 right stick
// x/y, y up positive. A button code with 0x1000 reads an axis as a button (0x2000 for its
// negative side); an axis code with 0x8000 is negated, with 0x1000 reads a button as an axis.
#include <cstdint>

constexpr int kGamepadButtons = 16;
constexpr int kGamepadAxes = 4;
constexpr int kGamepadDescriptionMax = 512;

class CGamepad {
public:
    CGamepad();

    bool connected = false;
    int32_t buttonCount = kGamepadButtons;
    int32_t axisCount = kGamepadAxes;
    float previousButtons[kGamepadButtons] = {};
    float currentButtons[kGamepadButtons] = {};
    float currentAxes[kGamepadAxes] = {};
    float previousAxes[kGamepadAxes] = {};
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float vibrationLeft = 0.0f;
    float vibrationRight = 0.0f;
    char description[kGamepadDescriptionMax] = {};

    bool ButtonDown(int code) const;
    bool ButtonPressed(int code) const;
    bool ButtonReleased(int code) const;
    float ButtonValue(int code) const;
    float AxisValue(int code) const;
    void SetVibration(float left, float right);

    void Connect();
    // Clears every button and axis value; threshold, dead zone and vibration stay.
    void Disconnect();
    // Takes one new reading: the current values become the previous ones.
    void Store(const float buttons[kGamepadButtons], const float axes[kGamepadAxes]);

private:
    float Current(int code, const float* buttons, const float* axes) const;
};

// The device table.
extern int32_t GamepadCount;
extern CGamepad** Gamepads;
// The device for a built-in's index, null outside the table.
CGamepad* Gamepad_Get(int index);
// The slot a gp_* button constant names (a raw code below 32768 stands for itself).
int Gamepad_ButtonSlot(int code);
// The raw axis code a gp_axis* constant names.
int Gamepad_AxisCode(int code);

// Starts pad support, makes the four devices and enumerates them (built-in registration).
void Gamepad_InitDevices();
// Connects and disconnects devices (start-up and every device change of the window).
void Gamepad_Enumerate();
// Reads every connected device once per step.
void Gamepad_PollAll();
// Deletes the devices (shutdown).
void Gamepad_FreeDevices();
