#pragma once
// Keyboard and mouse state. The window's message handlers write a raw state as messages
// arrive; once per step IO_UpdateStep turns it into the step state that every built-in,
// built-in variable and event pass reads for the whole step. Presses and releases are edges
// that hold for exactly one step. Key codes are virtual-key codes after the key map (0 to 255);
// mouse buttons are 1 left, 2 right, 3 middle; mouse devices are 0 to 9, and only device 0
// receives input on this platform.
#include <cstdint>

constexpr int kInputKeys = 256;
constexpr int kMouseDevices = 10;
constexpr int kMouseButtons = 3;
constexpr int kKeyboardStringMax = 1024;
constexpr int kPointerEventCount = 128;

// One pointer event: flags bit 31 is set while the button is down.
struct SPointerEvent {
    uint32_t flags;
    int32_t x;  // window client coordinates
    int32_t y;
    uint32_t reserved;
    uint32_t last;  // 0 after every write
};
static_assert(sizeof(SPointerEvent) == 20);

// The live block the handlers write (only record 0, for the left button) and the snapshot the
// step's virtual keys read, copied from it before every frame.
extern SPointerEvent PointerEventsLive[kPointerEventCount];
extern SPointerEvent PointerEventsSnapshot[kPointerEventCount];
void IO_ClearPointerEvents();
void IO_SnapshotPointerEvents();

// The step state; input recording writes and reads the fields up to mouseY in this order.
struct SInputStep {
    uint16_t lastChar;
    uint16_t keyboardString[kKeyboardStringMax + 1];
    uint32_t lastKey;
    uint32_t key;
    uint8_t keyDown[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint32_t mouseLastButton[kMouseDevices];
    uint32_t mouseButton[kMouseDevices];
    uint8_t buttonDown[kMouseDevices][kMouseButtons];
    uint8_t buttonReleased[kMouseDevices][kMouseButtons];
    uint8_t buttonPressed[kMouseDevices][kMouseButtons];
    uint8_t wheelUp[kMouseDevices];
    uint8_t wheelDown[kMouseDevices];
    int32_t cursor[2];  // screen coordinates
    int32_t mouseX;     // device 0, window client coordinates
    int32_t mouseY;
    // Not recorded: each device's window position, from which the room position is computed.
    int32_t deviceX[kMouseDevices];
    int32_t deviceY[kMouseDevices];
};
extern SInputStep InputStep;
// Bytes of one recorded step.
constexpr int kInputFrameSize = 3034;
// Characters in keyboard_string; one counter for the raw and the step copy.
extern uint32_t KeyboardStringLength;

// Message handlers.
void IO_OnKeyDown(int key, int modifiers, int repeat);
void IO_OnKeyUp(int key, int modifiers);
void IO_OnChar(uint16_t character);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnMouseMove(int x, int y);
// Both report the wheel message as handled.
void IO_OnWheelUp(int keyState, int x, int y, bool* handled);
void IO_OnWheelDown(int keyState, int x, int y, bool* handled);

// Per step.
void IO_UpdateStep();
void IO_PollWindow();

// Input recording and playback: the "-record" or "-playback" file is opened by IO_Init and
// closed by IO_Shutdown; each step writes or reads one frame of the step state.
void IO_OpenRecording();
void IO_CloseRecording();
void IO_WriteFrame();
void IO_ReadFrame();

// Start-up ("IO Init") and the game-side shutdown.
void IO_Init();
void IO_Shutdown();

// Queries and setters; keys outside 0 to 255 and devices outside 0 to 9 read as 0 and are ignored.
bool IO_CheckKey(int key);
bool IO_CheckKeyPressed(int key);
bool IO_CheckKeyReleased(int key);
int IO_GetKey();
void IO_SetKey(int key);
int IO_GetLastKey();
void IO_SetLastKey(int key);
int IO_GetLastChar();
void IO_SetLastChar(int character);
// The step's keyboard_string as UTF-8, in a buffer the input state reuses on the next call.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
int IO_GetMouseButton(int device);
int IO_GetMouseLastButton(int device);
void IO_SetMouseButton(int button, int device);
void IO_SetMouseLastButton(int button, int device);
bool IO_ButtonDown(int button, int device);
bool IO_ButtonPressed(int button, int device);
bool IO_ButtonReleased(int button, int device);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);
int IO_GetKeyMap(int key);
void IO_SetKeyMap(int key, int code);
void IO_ResetKeyMap();
void IO_ClearKey(int key);
void IO_ClearKeyboard();
void IO_ClearButton(int button, int device);
void IO_Clear();
// What the window's messages have written since the step began (keyboard_wait, mouse_wait).
int IO_RawLastKey();
bool IO_RawAnyButtonPressed();
// Device 0 as the messages left it: a button (0 left, 1 right, 2 middle) and the pointer's window
// position.
bool IO_RawButtonDown(int button);
void IO_RawMousePosition(int* x, int* y);
