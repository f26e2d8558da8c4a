#pragma once
// The code of one object event or time-line moment: an owned code object and the event's source
// text, borrowed from the game file image (the empty text in games with compiled code).
#include <cstdint>

class CCode;
class CInstance;
class GameImage;

class CEvent {
public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads the event's first action record from the action list at offset {u32 count, u32
    // offsets...}: the CODE index at byte 32 (compiled games) or the source text whose offset
    // stands at byte 60. False (damage reported on the image) when the list or record lies
    // outside the image.
    bool LoadFromChunk(GameImage& image, uint32_t actionList);
    // Compiles the source under "Object.<object>.<event>.<action>" for the current event; a
    // failure is reported as fatal. True at once for compiled games.
    bool Compile();
    // Runs the code with self and other, the relative flag of actions cleared meanwhile.
    bool Run(CInstance* self, CInstance* other);

    CCode* code = nullptr;
    const char* text = nullptr;
};

// The relative flag of the drag-and-drop actions (argument_relative).
extern uint8_t Argument_Relative;
