#pragma once
// A time line: moments, each a step number with an action, kept in ascending order of their
// steps. An action is either an owned event (code read from the game file) or a script given
// at run time, stored as the script index times 2 plus 1 (the low bit marks it).
#include <cstdint>

#include "Files/Platform/cARRAY.h"

class CEvent;
class GameImage;

// A moment's action: a CEvent pointer, a script reference (low bit set) or 0 for none.
using TimeLineAction = uintptr_t;

constexpr bool TimeLineAction_IsScript(TimeLineAction action) { return (action & 1) != 0; }
constexpr int32_t TimeLineAction_Script(TimeLineAction action) { return int32_t(action >> 1); }

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Reads the entry at offset: {name, n, then per moment its step and its action list}. False
    // (damage reported on the image) when the entry or an action list lies outside the image.
    bool LoadFromChunk(GameImage& image, uint32_t offset);

    int32_t GetCount() const { return m_times.Count(); }
    // The action of moment i; 0 outside 0 .. count - 1.
    TimeLineAction GetEvent(int32_t i) const;
    // The step of moment i; 0 outside 0 .. count - 1.
    int32_t GetTime(int32_t i) const;
    // The moment with exactly that step, or -1.
    int32_t FindMoment(int32_t time) const;
    // The first moment whose step is position or more (the count when none).
    int32_t FindNext(double position) const;
    // The last moment whose step is position or less (-1 when none).
    int32_t FindPrevious(double position) const;

    // Compiles every event of the moments, the current event set to each moment in turn; false
    // at the first failure.
    bool Compile();

    // Inserts a moment running the script after every moment with a lower step; nothing when
    // a moment with that step exists.
    void AddMomentScript(int32_t time, int32_t script);
    // The moment with that step runs the script instead of its former action.
    void SetMomentScript(int32_t time, int32_t script);
    // Removes the moment with exactly that step.
    void ClearMoment(int32_t time);
    // Removes every moment.
    void Clear();

private:
    void Insert(int32_t time, TimeLineAction action);
    static void Release(TimeLineAction action);

    cARRAY_STRUCTURE<TimeLineAction> m_actions;
    cARRAY_STRUCTURE<int32_t> m_times;
};
