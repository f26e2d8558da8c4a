// The game-pad devices over the platform's pad layer.
#include "Files/IO/IO_Gamepad.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "Files/Base/VCL.h"
#include "Files/Runner/GameHeader.h"
#include "Host/Gamepad/HostGamepad.h"

int32_t GamepadCount = 0;
CGamepad** Gamepads = nullptr;

namespace {

constexpr int kAxisAsButton = 0x1000, kNegativeSide = 0x2000, kButtonFlagsMask = 0x4000;
constexpr int kNegateAxis = 0x8000;
constexpr uint64_t kGamepadFeature = 4;

// Both the host's pad layer and the game's own feature flag are needed; without either,
// enumerating and polling do nothing.
bool PadsEnabled() { return HostGamepad::Loaded() && (g_GameHeader.featureFlags & kGamepadFeature) != 0; }

const char* Description(int subtype) {
    switch (subtype) {
        case 1: return "Xbox 360 Controller (XInput STANDARD GAMEPAD)";
        case 2: return "Xbox 360 Controller (XInput WHEEL)";
        case 3: return "Xbox 360 Controller (XInput ARCADE STICK)";
        case 4: return "Xbox 360 Controller (XInput FLIGHT STICK)";
        case 5: return "Xbox 360 Controller (XInput DANCE PAD)";
        case 6: return "Xbox 360 Controller (XInput GUITAR)";
        case 8: return "Xbox 360 Controller (XInput DRUM KIT)";
        // Null tells Gamepad_Enumerate to leave the description as it is.
        default: return nullptr;
    }
}

void SetDescription(CGamepad& pad, const char* text) {
    // The zero-filled buffer ends the text even when strncpy cuts it at 511 characters, and makes
    // the comparison over the full array meaningful.
    char next[kGamepadDescriptionMax] = {};
    std::strncpy(next, text, kGamepadDescriptionMax - 1);
    if (std::memcmp(next, pad.description, kGamepadDescriptionMax) != 0) std::memcpy(pad.description, next, sizeof next);
}

// The side of an axis read as a button: its magnitude beyond the dead zone, else 0.
float AxisSide(float a, bool negative, float deadZone) {
    // With dead zone 0.2 and the axis at -0.5, the negative side reads 0.5 and the positive side
    // 0. A value exactly on the dead zone's edge reads 0.
    if (negative) return a < -deadZone ? std::fabs(a) : 0.0f;
    return a > deadZone ? a : 0.0f;
}

}  // namespace

CGamepad::CGamepad() {
    DebugConsole->Output("GAMEPAD: %d axis values (last) at 0x%x\n", axisCount,
                         unsigned(reinterpret_cast<uintptr_t>(previousAxes)));
}

// The caller passes either the current or the previous arrays, so that one lookup serves both
// halves of an edge test.
float CGamepad::Current(int code, const float* buttons, const float* axes) const {
    if (code < 0) return 0.0f;
    if (code & kAxisAsButton) {
        bool negative = (code & kNegativeSide) != 0;
        // Removing the flags leaves the axis number: 0x3001 is the negative side of axis 1.
        int axis = code & ~(kAxisAsButton | kButtonFlagsMask | kNegativeSide);
        if (axis >= axisCount) return 0.0f;
        return AxisSide(axes[axis], negative, axisDeadZone);
    }
    int slot = Gamepad_ButtonSlot(code);
    return slot < buttonCount ? buttons[slot] : 0.0f;
}

bool CGamepad::ButtonDown(int code) const {
    // Needed because Current gives 0 for a negative code, which would count as held if the
    // threshold were 0.
    if (code < 0) return false;
    return Current(code, currentButtons, currentAxes) >= buttonThreshold;
}

// A press is an edge between the last two readings stored by Store, so it lasts until the next
// reading. A second poll within a step would hide it.
bool CGamepad::ButtonPressed(int code) const {
    if (code < 0) return false;
    return Current(code, currentButtons, currentAxes) >= buttonThreshold &&
           Current(code, previousButtons, previousAxes) < buttonThreshold;
}

bool CGamepad::ButtonReleased(int code) const {
    if (code < 0) return false;
    return Current(code, currentButtons, currentAxes) < buttonThreshold &&
           Current(code, previousButtons, previousAxes) >= buttonThreshold;
}

float CGamepad::ButtonValue(int code) const { return Current(code, currentButtons, currentAxes); }

float CGamepad::AxisValue(int code) const {
    if (code < 0) return 0.0f;
    code = Gamepad_AxisCode(code);
    if (code & kAxisAsButton) {
        // Here the low bits name a button slot: 0x100C reads slot 12. The value is returned
        // without applying the axis dead zone.
        int slot = code & ~(kAxisAsButton | kNegateAxis);
        return slot < buttonCount ? currentButtons[slot] : 0.0f;
    }
    float s = (code & kNegateAxis) ? -1.0f : 1.0f;
    int axis = code & ~kNegateAxis;
    if (axis >= axisCount) return 0.0f;
    float a = currentAxes[axis];
    float d = axisDeadZone;
    // Without a dead zone the raw value goes out, with only the sign flag applied.
    if (d <= 0.0f) return a * s;
    if (std::fabs(a) < d) return 0.0f;
    float sign = a < 0.0f ? -1.0f : 1.0f;
    // Rescaling makes the value start from 0 at the dead zone's edge and still reach 1 at full
    // tilt: with dead zone 0.2, a reading of 0.6 gives 0.4 / 0.8 = 0.5.
    return ((std::fabs(a) - d) / (1.0f - d)) * sign * s;
}

// Just stores the strengths; the next Gamepad_PollAll sends them. Clamping to 0..1 keeps the later
// scaling by 65535 within 16 bits.
void CGamepad::SetVibration(float left, float right) {
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    vibrationLeft = clamp01(left);
    vibrationRight = clamp01(right);
}

void CGamepad::Connect() { connected = true; }

// Previous and current values are cleared together, so a button held when the pad vanishes does
// not report a release.
void CGamepad::Disconnect() {
    connected = false;
    std::memset(previousButtons, 0, sizeof previousButtons);
    std::memset(currentButtons, 0, sizeof currentButtons);
    std::memset(previousAxes, 0, sizeof previousAxes);
    std::memset(currentAxes, 0, sizeof currentAxes);
}

void CGamepad::Store(const float buttons[kGamepadButtons], const float axes[kGamepadAxes]) {
    // The current values must be saved before the new ones overwrite them, or the edge tests would
    // compare a reading with itself.
    std::memcpy(previousButtons, currentButtons, sizeof currentButtons);
    std::memcpy(previousAxes, currentAxes, sizeof currentAxes);
    std::memcpy(currentButtons, buttons, sizeof currentButtons);
    std::memcpy(currentAxes, axes, sizeof currentAxes);
}

CGamepad* Gamepad_Get(int index) { return index >= 0 && index < GamepadCount ? Gamepads[index] : nullptr; }

// Constants count from 0x8001, so 0x8001 gives slot 12 and 0x8005 gives slot 8. A constant outside
// the table falls back to slot 0.
int Gamepad_ButtonSlot(int code) {
    static constexpr int kSlots[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    if (code < 0x8000) return code;
    int n = code - 0x8001;
    return n >= 0 && n < int(std::size(kSlots)) ? kSlots[n] : 0;
}

// Constants count from 32785: 32786 gives axis 1 with the negate flag, so a y axis stored with up
// positive is read with down positive. Unknown constants give axis 0.
int Gamepad_AxisCode(int code) {
    static constexpr int kCodes[] = {0, kNegateAxis | 1, 2, kNegateAxis | 3};
    if (code < 0x8000) return code;
    int n = code - 32785;
    return n >= 0 && n < int(std::size(kCodes)) ? kCodes[n] : 0;
}

void Gamepad_InitDevices() {
    HostGamepad::Load();
    // Frees an earlier table first, so calling this again does not leak; on the first call the
    // table is empty and nothing happens.
    Gamepad_FreeDevices();
    GamepadCount = HostGamepad::kSlots;
    Gamepads = new CGamepad*[GamepadCount];
    for (int i = 0; i < GamepadCount; ++i) Gamepads[i] = new CGamepad();
    Gamepad_Enumerate();
}

void Gamepad_Enumerate() {
    if (!PadsEnabled()) return;
    HostGamepad::Rescan();
    for (int i = 0; i < GamepadCount; ++i) {
        CGamepad& pad = *Gamepads[i];
        HostGamepad::State state;
        if (!HostGamepad::GetState(i, &state)) {
            if (pad.connected) {
                SetDescription(pad, "");
                pad.Disconnect();
            }
            continue;
        }
        // A pad that stays connected keeps its values and description; just a new connection looks
        // up the subtype.
        if (pad.connected) continue;
        pad.Connect();
        int subtype = 0;
        if (HostGamepad::GetSubtype(i, &subtype)) {
            if (const char* text = Description(subtype)) SetDescription(pad, text);
        }
    }
}

// Drops pads that stopped answering but never connects one; a newly plugged pad is skipped until
// Gamepad_Enumerate has seen it.
void Gamepad_PollAll() {
    if (!PadsEnabled()) return;
    HostGamepad::Update();
    for (int i = 0; i < GamepadCount; ++i) {
        CGamepad& pad = *Gamepads[i];
        if (!pad.connected) continue;
        HostGamepad::State state;
        if (!HostGamepad::GetState(i, &state)) {
            SetDescription(pad, "");
            pad.Disconnect();
            continue;
        }
        float buttons[kGamepadButtons];
        for (int b = 0; b < kGamepadButtons; ++b) buttons[b] = (state.buttons >> b) & 1 ? 1.0f : 0.0f;
        // The triggers replace whatever bits 10 and 11 gave. The factor is 1/256, so a reading of
        // 128 becomes 0.5 and just meets the default threshold.
        buttons[10] = float(state.leftTrigger) * 0.00390625f;
        buttons[11] = float(state.rightTrigger) * 0.00390625f;
        // This is 1/32768: -32768 becomes -1 and 16384 becomes 0.5.
        const float kAxisScale = 3.0517578125e-5f;
        float axes[kGamepadAxes] = {state.leftX * kAxisScale, state.leftY * kAxisScale, state.rightX * kAxisScale,
                                    state.rightY * kAxisScale};
        pad.Store(buttons, axes);
        // Sent with each poll of a connected pad; a strength of 0.5 becomes 32767 after
        // truncation.
        HostGamepad::SetVibration(i, uint16_t(pad.vibrationLeft * 65535.0f), uint16_t(pad.vibrationRight * 65535.0f));
    }
}

void Gamepad_FreeDevices() {
    for (int i = 0; i < GamepadCount; ++i) delete Gamepads[i];
    delete[] Gamepads;
    // Resetting pointer and count makes Gamepad_Get return null afterwards and lets this function
    // run again without deleting twice.
    Gamepads = nullptr;
    GamepadCount = 0;
}
