#pragma once
// The game pads' platform side: four slots, each read as one state in the classic pad shape.
// A pad keeps its slot while it stays connected; a new pad takes the lowest free slot.
#include <cstdint>

namespace HostGamepad {

constexpr int kSlots = 4;

// Bits of State::buttons.
enum : uint16_t {
    PadUp = 0x0001,
    PadDown = 0x0002,
    PadLeft = 0x0004,
    PadRight = 0x0008,
    Start = 0x0010,
    Back = 0x0020,
    LeftStick = 0x0040,
    RightStick = 0x0080,
    LeftShoulder = 0x0100,
    RightShoulder = 0x0200,
    FaceA = 0x1000,
    FaceB = 0x2000,
    FaceX = 0x4000,
    FaceY = 0x8000,
};

struct State {
    uint16_t buttons;
    uint8_t leftTrigger;   // 0 to 255
    uint8_t rightTrigger;
    int16_t leftX, leftY;  // -32767 to 32767, y up positive
    int16_t rightX, rightY;
};

// The one kind of pad this platform reports: a standard game pad.
constexpr int kSubtypeGamepad = 1;

// Starts pad support; false when it is not available.
bool Load();
bool Loaded();
// Stops pad support and closes every pad.
void Unload();
// Gives newly connected pads their slots.
void Rescan();
// Brings every open pad's state up to date.
void Update();
// False when the slot holds no connected pad (a pad that went away frees its slot).
bool GetState(int slot, State* state);
// The pad's subtype; false for an empty slot.
bool GetSubtype(int slot, int* subtype);
// Motor strengths 0 to 65535, held a little longer than a frame.
void SetVibration(int slot, uint16_t left, uint16_t right);

}  // namespace HostGamepad
