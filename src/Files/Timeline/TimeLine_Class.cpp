/*
 * Keeps moments in two parallel arrays, steps and actions, where one index names the same moment
 * in both, so every change resizes and shifts them together. Loading creates events that the list
 * owns, compiling walks those events, and edits at run time add or replace entries with script
 * references. Release tells the two kinds apart, so only events are deleted.
 */
#include "Files/Timeline/TimeLine_Class.h"

#include <cstring>

#include "Files/Object/Event_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameImage.h"

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Release(TimeLineAction action) {
    if (action && !TimeLineAction_IsScript(action)) delete reinterpret_cast<CEvent*>(action);
}

bool CTimeLine::LoadFromChunk(GameImage& image, uint32_t offset) {
    Clear();
    uint32_t count;
    if (!image.Word(offset + 4, &count, "a time line entry lies outside the file")) return false;
    // The read above shows that the 8 header bytes fit, so the subtraction cannot wrap. With 48
    // bytes from offset to the end, (48 - 8) / 8 allows 5 moments; the bound also keeps count * 8
    // below from overflowing.
    if (count > (image.Size() - offset - 8) / 8) {
        image.Damage(offset + 4, "a time line's moments run past the end of the file");
        return false;
    }
    const uint8_t* moments = image.At(offset + 8, count * 8, "a time line's moments lie outside the file");
    if (!moments) return false;
    m_times.SetLength(int(count));
    m_actions.SetLength(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t time, actionList;
        std::memcpy(&time, moments + 8 * i, 4);
        std::memcpy(&actionList, moments + 8 * i + 4, 4);
        auto* event = new CEvent();
        m_times[int(i)] = int32_t(time);
        // Stored before loading, so that Clear still finds and deletes the event when its action
        // list fails.
        m_actions[int(i)] = reinterpret_cast<TimeLineAction>(event);
        if (!event->LoadFromChunk(image, actionList)) return false;
    }
    return true;
}

TimeLineAction CTimeLine::GetEvent(int32_t i) const { return i >= 0 && i < GetCount() ? m_actions[i] : 0; }

int32_t CTimeLine::GetTime(int32_t i) const { return i >= 0 && i < GetCount() ? m_times[i] : 0; }

int32_t CTimeLine::FindMoment(int32_t time) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_times[i] == time) return i;
    return -1;
}

int32_t CTimeLine::FindNext(double position) const {
    int32_t i = 0;
    while (i < GetCount() && m_times[i] < position) ++i;
    return i;
}

int32_t CTimeLine::FindPrevious(double position) const {
    int32_t i = GetCount() - 1;
    while (i >= 0 && m_times[i] > position) --i;
    return i;
}

bool CTimeLine::Compile() {
    for (int32_t i = 0; i < GetCount(); ++i) {
        TimeLineAction action = m_actions[i];
        if (!action || TimeLineAction_IsScript(action)) continue;
        // The event compiles under the current type and number, so both are set first; the object
        // index comes from TimeLine_Prepare.
        Event_Type = EV_TIMELINE;
        Event_Number = m_times[i];
        if (!reinterpret_cast<CEvent*>(action)->Compile()) return false;
    }
    return true;
}

void CTimeLine::Insert(int32_t time, TimeLineAction action) {
    int32_t at = FindNext(time);
    int32_t count = GetCount();
    m_times.SetLength(count + 1);
    m_actions.SetLength(count + 1);
    // With steps 10, 20, 30 and a new 15, at is 1 and two entries move up. The arrays grow first
    // so the last entry has room.
    std::memmove(m_times.Items() + at + 1, m_times.Items() + at, sizeof(int32_t) * size_t(count - at));
    std::memmove(m_actions.Items() + at + 1, m_actions.Items() + at, sizeof(TimeLineAction) * size_t(count - at));
    m_times[at] = time;
    m_actions[at] = action;
}

void CTimeLine::AddMomentScript(int32_t time, int32_t script) {
    // Script 5 is stored as 11, and shifting right by one gives 5 back.
    if (FindMoment(time) < 0) Insert(time, TimeLineAction(uint32_t(script)) * 2 + 1);
}

void CTimeLine::SetMomentScript(int32_t time, int32_t script) {
    int32_t i = FindMoment(time);
    if (i < 0) return;
    Release(m_actions[i]);
    m_actions[i] = TimeLineAction(uint32_t(script)) * 2 + 1;
}

void CTimeLine::ClearMoment(int32_t time) {
    int32_t i = FindMoment(time);
    if (i < 0) return;
    // An owned event has to be deleted before the shift below overwrites its pointer.
    Release(m_actions[i]);
    int32_t count = GetCount();
    std::memmove(m_times.Items() + i, m_times.Items() + i + 1, sizeof(int32_t) * size_t(count - i - 1));
    std::memmove(m_actions.Items() + i, m_actions.Items() + i + 1, sizeof(TimeLineAction) * size_t(count - i - 1));
    m_times.SetLength(count - 1);
    m_actions.SetLength(count - 1);
}

void CTimeLine::Clear() {
    for (int32_t i = 0; i < GetCount(); ++i) Release(m_actions[i]);
    m_times.SetLength(0);
    m_actions.SetLength(0);
}
