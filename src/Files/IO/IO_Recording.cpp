// Input recording ("-record") and playback ("-playback"): one frame of the step state per step,
// field by field, little-endian, with no header. Playback files come from outside: a frame cut
// short ends playback unapplied, and every value read is kept within the step state's ranges.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/IO/IO_Input.h"
#include "Zorvex.h"

namespace {

std::FILE* g_file = nullptr;

// Appends and takes fields in frame order; the same walk writes and reads.
struct Frame {
    // Sized for exactly one frame: 2 + 2050 + 8 + 768 + 80 + 90 + 20 + 16 = 3034 bytes. Put and
    // Take do no bounds check, so a new field needs a matching kInputFrameSize.
    uint8_t bytes[kInputFrameSize];
    size_t at = 0;

    template <typename T>
    void Put(T value) {
        // Lowest byte first, whatever the machine's own order: 0x0141 is stored as 0x41, 0x01. A
        // negative value is widened with its sign, and its low bytes are the ones kept.
        for (size_t i = 0; i < sizeof(T); ++i) bytes[at++] = uint8_t(uint64_t(value) >> (8 * i));
    }
    template <typename T>
    T Take() {
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(bytes[at++]) << (8 * i);
        return T(value);
    }
    void PutBytes(const uint8_t* data, size_t n) {
        std::memcpy(bytes + at, data, n);
        at += n;
    }
    // Flags read as 0 or 1.
    void TakeFlags(uint8_t* data, size_t n) {
        for (size_t i = 0; i < n; ++i) data[i] = bytes[at++] != 0;
    }
};

// Out-of-range values become 0 rather than the nearest limit: 300 with a maximum of 255 gives 0.
uint32_t InRange(uint32_t value, uint32_t max) { return value <= max ? value : 0; }

void Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

}  // namespace

void IO_OpenRecording() {
    if (!(Switches.record || Switches.playback) || !Switches.recordFile) return;
    // Playback wins when both switches are set, so the file being read is not opened for writing
    // and truncated.
    if (Switches.playback) Switches.record = false;
    Close();
    g_file = std::fopen(Switches.recordFile, Switches.playback ? "rb" : "w+b");
    // Without buffering each frame is passed on as it is written, not held back until the file
    // closes.
    if (g_file) std::setvbuf(g_file, nullptr, _IONBF, 0);
}

void IO_CloseRecording() { Close(); }

void IO_WriteFrame() {
    if (!g_file || !Switches.record) return;
    const SInputStep& s = InputStep;
    Frame f;
    f.Put(s.lastChar);
    // All 1025 units are written whatever the text length, which keeps every frame the same size.
    for (uint16_t c : s.keyboardString) f.Put(c);
    f.Put(s.lastKey);
    f.Put(s.key);
    f.PutBytes(s.keyDown, kInputKeys);
    f.PutBytes(s.keyReleased, kInputKeys);
    f.PutBytes(s.keyPressed, kInputKeys);
    for (uint32_t b : s.mouseLastButton) f.Put(b);
    for (uint32_t b : s.mouseButton) f.Put(b);
    f.PutBytes(&s.buttonDown[0][0], sizeof s.buttonDown);
    f.PutBytes(&s.buttonReleased[0][0], sizeof s.buttonReleased);
    f.PutBytes(&s.buttonPressed[0][0], sizeof s.buttonPressed);
    f.PutBytes(s.wheelUp, kMouseDevices);
    f.PutBytes(s.wheelDown, kMouseDevices);
    f.Put(s.cursor[0]);
    f.Put(s.cursor[1]);
    f.Put(s.mouseX);
    f.Put(s.mouseY);
    // A failed write ends recording for good. A partial frame left at the end of the file is
    // rejected by the size test in IO_ReadFrame.
    if (std::fwrite(f.bytes, 1, f.at, g_file) != f.at || std::fflush(g_file) != 0) {
        DebugConsole->Output("Input recording stopped: the file \"%s\" could not be written\n", Switches.recordFile);
        Close();
        Switches.record = false;
    }
}

void IO_ReadFrame() {
    if (!g_file) return;
    Frame f;
    // The whole frame is read before any field is assigned, so a short one leaves the step state
    // as it was.
    if (std::fread(f.bytes, 1, kInputFrameSize, g_file) != size_t(kInputFrameSize)) {
        Close();  // the end, or a frame cut short: playback supplies nothing more
        return;
    }
    SInputStep& s = InputStep;
    // Takes must follow the order of the Puts in IO_WriteFrame, since nothing in the data marks
    // where a field starts.
    s.lastChar = f.Take<uint16_t>();
    for (uint16_t& c : s.keyboardString) c = f.Take<uint16_t>();
    // Forces a terminator so the length count below stops at 1024 at the latest, even if the frame
    // holds no 0.
    s.keyboardString[kKeyboardStringMax] = 0;
    KeyboardStringLength = 0;
    while (s.keyboardString[KeyboardStringLength] != 0) ++KeyboardStringLength;
    s.lastKey = InRange(f.Take<uint32_t>(), kInputKeys - 1);
    s.key = InRange(f.Take<uint32_t>(), kInputKeys - 1);
    f.TakeFlags(s.keyDown, kInputKeys);
    f.TakeFlags(s.keyReleased, kInputKeys);
    f.TakeFlags(s.keyPressed, kInputKeys);
    // Here the maximum itself is a valid button, and 0 means none.
    for (uint32_t& b : s.mouseLastButton) b = InRange(f.Take<uint32_t>(), kMouseButtons);
    for (uint32_t& b : s.mouseButton) b = InRange(f.Take<uint32_t>(), kMouseButtons);
    f.TakeFlags(&s.buttonDown[0][0], sizeof s.buttonDown);
    f.TakeFlags(&s.buttonReleased[0][0], sizeof s.buttonReleased);
    f.TakeFlags(&s.buttonPressed[0][0], sizeof s.buttonPressed);
    f.TakeFlags(s.wheelUp, kMouseDevices);
    f.TakeFlags(s.wheelDown, kMouseDevices);
    s.cursor[0] = f.Take<int32_t>();
    s.cursor[1] = f.Take<int32_t>();
    // Device positions are not in the frame, so device 0 is filled from the recorded mouse
    // position.
    s.mouseX = s.deviceX[0] = f.Take<int32_t>();
    s.mouseY = s.deviceY[0] = f.Take<int32_t>();
}
