/*
 * Collects window messages into g_raw and, once per step, folds them into InputStep, which most
 * queries read. Handlers set held flags and one-shot edge flags in g_raw; IO_PollWindow copies the
 * held values, ORs the edges in and then empties the raw edges. IO_UpdateStep clears the old step
 * edges first, takes input either from a playback frame or from the window, gamepads and virtual
 * keys, and records last. A setter whose value must outlast the next poll writes both copies,
 * because polling overwrites much of InputStep from g_raw.
 */
#include "Files/IO/IO_Input.h"

#include <algorithm>
#include <cstring>

#include "Files/Base/UTF8.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_Joystick.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Host/Window/HostWindow.h"
#include "Zorvex.h"

SPointerEvent PointerEventsLive[kPointerEventCount];
SPointerEvent PointerEventsSnapshot[kPointerEventCount];
SInputStep InputStep;
uint32_t KeyboardStringLength;

namespace {

// What the message handlers write between polls (device 0 only).
struct SInputRaw {
    uint8_t keyDown[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    uint32_t key;
    uint32_t lastKey;
    uint16_t lastChar;
    uint16_t keyboardString[kKeyboardStringMax + 1];
    uint32_t mouseButton;
    uint32_t mouseLastButton;
    uint8_t buttonDown[kMouseButtons];
    uint8_t buttonPressed[kMouseButtons];
    uint8_t buttonReleased[kMouseButtons];
    uint8_t wheelUp;
    uint8_t wheelDown;
    int32_t mouseX;
    int32_t mouseY;
};

SInputRaw g_raw;
// Indexed by the incoming key code. Entries are stored unchecked, so MappedKey tests the range on
// each use.
uint32_t g_keyMap[kInputKeys];
bool g_firstPoll = true;
// keyboard_string as UTF-8: at most three bytes a character and the terminator.
char g_keyboardStringUtf8[kKeyboardStringMax * 3 + 1];

bool ValidKey(int key) { return key >= 0 && key < kInputKeys; }
bool ValidDevice(int device) { return device >= 0 && device < kMouseDevices; }
bool ValidButton(int button) { return button >= 1 && button <= kMouseButtons; }

// The key a message names after the key map; -1 when the map sends it out of range.
int MappedKey(int key) {
    // The unsigned type lets one comparison reject both ends: a map entry of 300 fails the test
    // below, and so does -1, which becomes 4294967295. Both give -1, and the key handlers then
    // drop the message.
    uint32_t mapped = ValidKey(key) ? g_keyMap[key] : uint32_t(key);
    return mapped < kInputKeys ? int(mapped) : -1;
}

void WritePointerRecord(uint32_t flags, int x, int y) {
    PointerEventsLive[0].flags = flags;
    PointerEventsLive[0].x = x;
    PointerEventsLive[0].y = y;
    PointerEventsLive[0].last = 0;
}

// Values game code set before the first step survive the first poll.
void CopyStepIntoRaw() {
    // Copies the whole array, terminator included, so the text still agrees with
    // KeyboardStringLength, which both copies share. The mouse position is not carried over; it
    // comes from move messages alone.
    std::memcpy(g_raw.keyboardString, InputStep.keyboardString, sizeof g_raw.keyboardString);
    g_raw.key = InputStep.key;
    g_raw.lastKey = InputStep.lastKey;
    g_raw.lastChar = InputStep.lastChar;
    std::memcpy(g_raw.keyDown, InputStep.keyDown, kInputKeys);
    std::memcpy(g_raw.keyPressed, InputStep.keyPressed, kInputKeys);
    std::memcpy(g_raw.keyReleased, InputStep.keyReleased, kInputKeys);
    g_raw.mouseButton = InputStep.mouseButton[0];
    g_raw.mouseLastButton = InputStep.mouseLastButton[0];
    std::memcpy(g_raw.buttonDown, InputStep.buttonDown[0], kMouseButtons);
    std::memcpy(g_raw.buttonPressed, InputStep.buttonPressed[0], kMouseButtons);
    std::memcpy(g_raw.buttonReleased, InputStep.buttonReleased[0], kMouseButtons);
    g_raw.wheelUp = InputStep.wheelUp[0];
    g_raw.wheelDown = InputStep.wheelDown[0];
}

}  // namespace

void IO_ClearPointerEvents() { std::memset(PointerEventsLive, 0, sizeof PointerEventsLive); }

void IO_SnapshotPointerEvents() {
    std::memcpy(PointerEventsSnapshot, PointerEventsLive, sizeof PointerEventsSnapshot);
}

// ---- Message handlers ----

void IO_OnKeyDown(int key, int /*modifiers*/, int repeat) {
    int k = MappedKey(key);
    if (k < 0) return;
    // Auto-repeat messages get this far too, so a held key keeps refreshing key and lastKey.
    g_raw.lastKey = g_raw.key = uint32_t(k);
    // A press edge needs the key to be up and the message not to be a repeat. If IO_ClearKey runs
    // while a key is held, the next repeat marks it down again but yields no second press.
    if (!g_raw.keyDown[k] && !repeat) g_raw.keyPressed[k] = 1;
    g_raw.keyDown[k] = 1;
}

void IO_OnKeyUp(int key, int /*modifiers*/) {
    int k = MappedKey(key);
    if (k < 0) return;
    // Releasing an older key leaves the current one alone: press A, press B, release A, and key is
    // still B.
    if (g_raw.key == uint32_t(k)) g_raw.key = 0;
    g_raw.keyDown[k] = 0;
    // keyPressed is left as it was, so a tap that begins and ends between two polls still reports
    // both its press and its release.
    g_raw.keyReleased[k] = 1;
}

void IO_OnChar(uint16_t character) {
    g_raw.lastChar = character;
    uint32_t& length = KeyboardStringLength;
    // At 1023 characters the text restarts with its last character in slot 0 and length 1, and the
    // new character is then handled as usual. This keeps both writes below inside the array.
    if (length >= kKeyboardStringMax - 1) {
        g_raw.keyboardString[0] = g_raw.keyboardString[length - 1];
        length = 1;
        g_raw.keyboardString[1] = 0;
    }
    // Backspace shortens the text by one. On empty text it falls through to the control character
    // test and changes nothing but lastChar.
    if (character == 8 && length > 0) {
        g_raw.keyboardString[--length] = 0;
        return;
    }
    if (character < 32) return;
    g_raw.keyboardString[length++] = character;
    g_raw.keyboardString[length] = 0;
}

void IO_OnMouseDown(int button, int x, int y) {
    if (!ValidButton(button)) return;
    g_raw.mouseLastButton = g_raw.mouseButton = uint32_t(button);
    // Buttons are numbered from 1 in messages and from 0 in the arrays.
    int b = button - 1;
    if (!g_raw.buttonDown[b]) g_raw.buttonPressed[b] = 1;
    g_raw.buttonDown[b] = 1;
    // Bit 31 is the one the virtual key hit test checks. A release rewrites the record with flags
    // 0, so the pointer stops counting as down.
    if (button == 1) WritePointerRecord(0x80000003u, x, y);
}

void IO_OnMouseUp(int button, int x, int y) {
    if (!ValidButton(button)) return;
    g_raw.mouseButton = 0;
    int b = button - 1;
    g_raw.buttonDown[b] = 0;
    // Drops a press that has not been polled yet, so a click that fits between two polls reports
    // its release without a press.
    g_raw.buttonPressed[b] = 0;
    g_raw.buttonReleased[b] = 1;
    if (button == 1) WritePointerRecord(0, x, y);
}

void IO_OnMouseMove(int x, int y) {
    g_raw.mouseX = x;
    g_raw.mouseY = y;
}

void IO_OnWheelUp(int /*keyState*/, int /*x*/, int /*y*/, bool* handled) {
    g_raw.wheelUp = 1;
    if (handled) *handled = true;
}

void IO_OnWheelDown(int /*keyState*/, int /*x*/, int /*y*/, bool* handled) {
    g_raw.wheelDown = 1;
    if (handled) *handled = true;
}

// ---- Per step ----

void IO_UpdateStep() {
    // Edges last one step, so they are emptied before any source adds new ones. Held keys and
    // buttons are not cleared here; the source chosen below replaces them.
    std::memset(InputStep.keyPressed, 0, kInputKeys);
    std::memset(InputStep.keyReleased, 0, kInputKeys);
    std::memset(InputStep.wheelUp, 0, kMouseDevices);
    std::memset(InputStep.wheelDown, 0, kMouseDevices);
    std::memset(InputStep.buttonPressed, 0, sizeof InputStep.buttonPressed);
    std::memset(InputStep.buttonReleased, 0, sizeof InputStep.buttonReleased);
    if (Switches.playback) {
        // A frame replaces the recorded fields outright, so the live sources are not consulted
        // during playback. Handlers still write g_raw meanwhile.
        IO_ReadFrame();
    } else {
        IO_PollWindow();
        Gamepad_PollAll();
        // Has to follow IO_PollWindow, which overwrites keyDown and buttonDown; held flags set by
        // virtual keys earlier would be lost.
        IO_HitTestVirtualKeys();
    }
    // Comes last so the frame includes what gamepads and virtual keys added, which playback does
    // not compute again.
    if (Switches.record) IO_WriteFrame();
}

void IO_PollWindow() {
    if (g_firstPoll) {
        g_firstPoll = false;
        CopyStepIntoRaw();
    }
    HostWindow::GetCursorPos(&InputStep.cursor[0], &InputStep.cursor[1]);
    // Also moves the live pointer record, so a virtual key can follow a drag although move
    // messages write no record themselves.
    InputStep.mouseX = InputStep.deviceX[0] = PointerEventsLive[0].x = g_raw.mouseX;
    InputStep.mouseY = InputStep.deviceY[0] = PointerEventsLive[0].y = g_raw.mouseY;
    PointerEventsLive[0].last = 0;

    InputStep.key = g_raw.key;
    InputStep.lastKey = g_raw.lastKey;
    InputStep.lastChar = g_raw.lastChar;
    std::memcpy(InputStep.keyboardString, g_raw.keyboardString, sizeof InputStep.keyboardString);
    std::memcpy(InputStep.keyDown, g_raw.keyDown, kInputKeys);
    for (int k = 0; k < kInputKeys; ++k) {
        // ORed rather than copied, so a second poll within one step keeps the edges found by the
        // first.
        InputStep.keyPressed[k] |= g_raw.keyPressed[k];
        InputStep.keyReleased[k] |= g_raw.keyReleased[k];
    }

    InputStep.mouseButton[0] = g_raw.mouseButton;
    InputStep.mouseLastButton[0] = g_raw.mouseLastButton;
    std::memcpy(InputStep.buttonDown[0], g_raw.buttonDown, kMouseButtons);
    InputStep.wheelUp[0] = g_raw.wheelUp;
    InputStep.wheelDown[0] = g_raw.wheelDown;
    for (int b = 0; b < kMouseButtons; ++b) {
        InputStep.buttonPressed[0][b] |= g_raw.buttonPressed[b];
        InputStep.buttonReleased[0][b] |= g_raw.buttonReleased[b];
    }

    // Each raw edge is handed over once. Held flags stay, since no new message arrives to restate
    // a button that is simply kept down.
    std::memset(g_raw.keyPressed, 0, kInputKeys);
    std::memset(g_raw.keyReleased, 0, kInputKeys);
    g_raw.wheelUp = g_raw.wheelDown = 0;
    std::memset(g_raw.buttonPressed, 0, kMouseButtons);
    std::memset(g_raw.buttonReleased, 0, kMouseButtons);
}

// ---- Start-up and shutdown ----

void IO_Init() {
    // Makes the next poll start from InputStep, so values set between this call and the first step
    // are kept.
    g_firstPoll = true;
    std::memset(PointerEventsSnapshot, 0, sizeof PointerEventsSnapshot);
    IO_Clear();
    IO_ResetKeyMap();
    IO_OpenRecording();
    IO_CreateVirtualKeys();
}

void IO_Shutdown() {
    Gamepad_FreeDevices();
    Joystick_Close();
    IO_CloseRecording();
    IO_FreeVirtualKeys();
}

// ---- Queries and setters ----

bool IO_CheckKey(int key) { return ValidKey(key) && InputStep.keyDown[key]; }
bool IO_CheckKeyPressed(int key) { return ValidKey(key) && InputStep.keyPressed[key]; }
bool IO_CheckKeyReleased(int key) { return ValidKey(key) && InputStep.keyReleased[key]; }

int IO_GetKey() { return int(InputStep.key); }

void IO_SetKey(int key) {
    // Changes the step copy alone, so the next window poll replaces it with the raw key.
    if (ValidKey(key)) InputStep.key = uint32_t(key);
}

int IO_GetLastKey() { return int(InputStep.lastKey); }

int IO_RawLastKey() { return int(g_raw.lastKey); }

// Takes the zero-based index directly, unlike IO_ButtonDown, which subtracts 1.
bool IO_RawButtonDown(int button) { return button >= 0 && button < kMouseButtons && g_raw.buttonDown[button]; }

void IO_RawMousePosition(int* x, int* y) {
    *x = g_raw.mouseX;
    *y = g_raw.mouseY;
}

// Looks at edges not yet polled, so a press shows here before the step state has it and disappears
// once IO_PollWindow has run.
bool IO_RawAnyButtonPressed() {
    return std::any_of(std::begin(g_raw.buttonPressed), std::end(g_raw.buttonPressed), [](uint8_t b) { return b != 0; });
}

void IO_SetLastKey(int key) {
    InputStep.lastKey = g_raw.lastKey = uint32_t(key);
    // The step's own key keeps its value until the next poll brings this 0 across.
    g_raw.key = 0;
}

int IO_GetLastChar() { return InputStep.lastChar; }

void IO_SetLastChar(int character) { InputStep.lastChar = g_raw.lastChar = uint16_t(character); }

const char* IO_GetKeyboardString() {
    char* out = g_keyboardStringUtf8;
    // Every 16-bit unit is encoded separately, up to the terminating 0.
    for (const uint16_t* c = InputStep.keyboardString; *c; ++c) utf8_encode_char(out, *c);
    *out = 0;
    return g_keyboardStringUtf8;
}

void IO_SetKeyboardString(const char* text) {
    uint32_t count = 0;
    if (text) {
        // Counts characters, not bytes, and cuts longer text at 1024. The terminator then lands at
        // index 1024, the last slot of the array.
        count = std::min<uint32_t>(uint32_t(utf8_char_count(text)), kKeyboardStringMax);
        for (uint32_t i = 0; i < count; ++i) InputStep.keyboardString[i] = utf8_decode_char(text);
    }
    InputStep.keyboardString[count] = 0;
    KeyboardStringLength = count;
    // Without this copy the next poll would bring the old text back while the shared length
    // described the new one.
    std::memcpy(g_raw.keyboardString, InputStep.keyboardString, sizeof g_raw.keyboardString);
}

int IO_GetMouseButton(int device) { return ValidDevice(device) ? int(InputStep.mouseButton[device]) : 0; }

int IO_GetMouseLastButton(int device) {
    return ValidDevice(device) ? int(InputStep.mouseLastButton[device]) : 0;
}

void IO_SetMouseButton(int button, int device) {
    // Button 0 fails the check, so this cannot reset the value to none.
    if (ValidButton(button) && ValidDevice(device)) InputStep.mouseButton[device] = uint32_t(button);
}

void IO_SetMouseLastButton(int button, int device) {
    if (ValidButton(button) && ValidDevice(device)) InputStep.mouseLastButton[device] = uint32_t(button);
}

bool IO_ButtonDown(int button, int device) {
    return ValidButton(button) && ValidDevice(device) && InputStep.buttonDown[device][button - 1];
}

bool IO_ButtonPressed(int button, int device) {
    return ValidButton(button) && ValidDevice(device) && InputStep.buttonPressed[device][button - 1];
}

bool IO_ButtonReleased(int button, int device) {
    return ValidButton(button) && ValidDevice(device) && InputStep.buttonReleased[device][button - 1];
}

bool IO_WheelUp(int device) { return ValidDevice(device) && InputStep.wheelUp[device]; }
bool IO_WheelDown(int device) { return ValidDevice(device) && InputStep.wheelDown[device]; }

int IO_GetKeyMap(int key) { return ValidKey(key) ? int(g_keyMap[key]) : key; }

void IO_SetKeyMap(int key, int code) {
    // The code is stored as given. Mapping a key to -1 makes the handlers ignore it, because
    // MappedKey rejects the result.
    if (ValidKey(key)) g_keyMap[key] = uint32_t(code);
}

void IO_ResetKeyMap() {
    for (int k = 0; k < kInputKeys; ++k) g_keyMap[k] = uint32_t(k);
}

void IO_ClearKey(int key) {
    if (!ValidKey(key)) return;
    InputStep.keyDown[key] = InputStep.keyPressed[key] = InputStep.keyReleased[key] = 0;
    // The raw flags must go too, or the next poll would copy a held key straight back as down.
    g_raw.keyDown[key] = g_raw.keyPressed[key] = g_raw.keyReleased[key] = 0;
}

void IO_ClearKeyboard() {
    InputStep.key = InputStep.lastKey = g_raw.key = g_raw.lastKey = 0;
    InputStep.lastChar = g_raw.lastChar = 0;
    for (int k = 0; k < kInputKeys; ++k) IO_ClearKey(k);
}

void IO_ClearButton(int button, int device) {
    if (!ValidButton(button) || !ValidDevice(device)) return;
    int b = button - 1;
    InputStep.buttonDown[device][b] = InputStep.buttonPressed[device][b] = 0;
    InputStep.buttonReleased[device][b] = 0;
    // g_raw holds device 0 alone, so other devices have just their step flags to clear.
    if (device == 0) g_raw.buttonDown[b] = g_raw.buttonPressed[b] = g_raw.buttonReleased[b] = 0;
}

void IO_Clear() {
    // A null text empties both copies and sets the shared length to 0. IO_ClearKeyboard does not
    // touch the text, so this call is needed as well.
    IO_SetKeyboardString(nullptr);
    IO_ClearKeyboard();
    InputStep.mouseButton[0] = InputStep.mouseLastButton[0] = 0;
    g_raw.mouseButton = g_raw.mouseLastButton = 0;
    InputStep.wheelUp[0] = InputStep.wheelDown[0] = g_raw.wheelUp = g_raw.wheelDown = 0;
    for (int button = 1; button <= kMouseButtons; ++button) IO_ClearButton(button, 0);
}
