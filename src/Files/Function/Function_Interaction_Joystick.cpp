// The joystick built-ins: joystick 2 when the id is exactly 2, joystick 1 otherwise.
#include <cstdint>

#include "Files/Base/Common.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Host/Media/HostJoystick.h"

namespace {

using Args = ScriptValue*;

// Gives the host's zero-based index: id 2 becomes 1, while 1, 0, 2.5 or a negative id becomes 0,
// so no id is turned down here.
int Which(const ScriptValue& id) { return Value_Number(id) == 2.0 ? 1 : 0; }

// The callers read the filled-in structure only after a true return, and supply their own fallback
// otherwise.
bool Caps(const ScriptValue& id, HostMedia::JoystickCaps* caps) { return HostMedia::GetJoystickCaps(Which(id), caps); }

bool Position(const ScriptValue& id, HostMedia::JoystickPosition* position) {
    return HostMedia::GetJoystickPosition(Which(id), position);
}

// An axis from 0 to 65,535 as -1 to about 1; 0 when the joystick cannot be read.
void Axis(ScriptValue& result, const ScriptValue& id, int axis) {
    HostMedia::JoystickPosition position;
    // 0 becomes -1, 32,767 becomes 0, and 65,535 ends a hair above 1 because the divisor is
    // slightly less than half the range. An unreadable joystick therefore looks the same as a
    // centred axis.
    ScriptValue_SetReal(result, Position(id, &position) ? double(position.axes[axis]) / 32767.0 - 1.0 : 0.0);
}

// The keypad direction codes: 97 to 105 with 101 centred, 103 up and left.
constexpr uint32_t kLow = 20000, kHigh = 44000;
// The middle column 98 plus the middle row 3, as F_JoystickDirection adds them up.
constexpr int kCentred = 101;

}  // namespace

// A joystick exists when its position can be read at this moment; its capabilities are not
// consulted.
void F_JoystickExists(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickPosition position;
    ScriptValue_SetReal(result, Position(args[0], &position) ? 1 : 0);
}
void F_JoystickName(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickCaps caps;
    // caps ends with this function, so the result gets a duplicate of the name and not a pointer
    // into it.
    ScriptValue_SetString(result, String_Duplicate(Caps(args[0], &caps) ? caps.name.c_str() : ""));
}
void F_JoystickAxes(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickCaps caps;
    ScriptValue_SetReal(result, Caps(args[0], &caps) ? caps.axes : 0);
}
void F_JoystickButtons(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickCaps caps;
    ScriptValue_SetReal(result, Caps(args[0], &caps) ? caps.buttons : 0);
}
void F_JoystickHasPov(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickCaps caps;
    ScriptValue_SetReal(result, Caps(args[0], &caps) && caps.hasPov ? 1 : 0);
}
void F_JoystickCheckButton(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickPosition position;
    int button = Value_Rounded(args[1]);
    // The range test keeps the shift between 0 and 31, the widths a 32-bit mask allows. Button 3
    // shifts by 2, so a mask of binary 100 gives 1. The & binds tighter than the &&, so the lowest
    // bit is tested last, after the position has been read.
    bool down = button >= 1 && button <= 32 && Position(args[0], &position) && (position.buttons >> (button - 1)) & 1;
    ScriptValue_SetReal(result, down ? 1 : 0);
}
void F_JoystickXpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 0); }
void F_JoystickYpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 1); }
void F_JoystickZpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 2); }
void F_JoystickRpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 3); }
void F_JoystickUpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 4); }
void F_JoystickVpos(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { Axis(result, args[0], 5); }

void F_JoystickPov(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickPosition position;
    // Angles come in hundredths of a degree: 9000 gives 90. A value above 36000, such as 65,535,
    // counts as not pushed, and an unreadable joystick gives the same -1.
    bool pushed = Position(args[0], &position) && position.pov <= 36000;
    ScriptValue_SetReal(result, pushed ? double(position.pov) / 100.0 : -1.0);
}

void F_JoystickDirection(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    HostMedia::JoystickPosition position;
    // The id is cut to a whole number here, so 2.7 picks the second joystick, whereas Which would
    // pick the first.
    int joystick = int32_t(Value_Number(args[0])) == 2 ? 1 : 0;
    if (!HostMedia::GetJoystickPosition(joystick, &position)) {
        ScriptValue_SetReal(result, kCentred);
        return;
    }
    uint32_t x = position.axes[0], y = position.axes[1];
    // A small y is the upper row and adds the most, as on a keypad. Both limits belong to the
    // middle band. With x and y at 10,000 the sum is 97 + 6 = 103; with x at 50,000 and y at
    // 32,767 it is 99 + 3 = 102.
    int row = y < kLow ? 6 : y <= kHigh ? 3 : 0;
    int column = x < kLow ? 97 : x <= kHigh ? 98 : 99;
    ScriptValue_SetReal(result, row + column);
}
