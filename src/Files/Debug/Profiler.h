#pragma once
// The call-tree profiler: timed nodes opened around built-in calls, code runs and the runner's
// named sections, kept as one call tree per run with call counts and microsecond totals, net
// of the profiler's own bookkeeping. It reports to the debugger's status reply (with a
// per-frame history) or to a text file written every few seconds and at the game's end.
// Callers test ProfilerActive before calling in, so a profiler that is off costs one test.
#include <cstdint>
#include <vector>

enum ProfileKind : uint32_t {
    PROFILE_BUILTIN = 0,  // id: the built-in's index
    PROFILE_CODE = 1,     // id: the code entry's index
    PROFILE_SECTION = 6,  // id: a runner section below
};

// Runner sections, by id (their names are in the dump).
enum ProfileSection : uint32_t {
    PROF_HandleCollision = 0,
    PROF_Collision_Instance = 1,
    PROF_Compute_BoundingBox = 2,
    PROF_PreciseCollision = 3,
    PROF_HandleStep = 4,
    PROF_HandleInstanceMovement = 5,
    PROF_PhysicsWorldUpdate = 6,
    PROF_UpdateActiveLists = 7,
    PROF_HandleAlarm = 8,
    PROF_HandleMouse = 9,
    PROF_HandleOther = 10,
    PROF_ParticleSystem_UpdateAll = 11,
    PROF_DrawRoom = 12,
    PROF_DrawTheRoom = 13,
    PROF_GraphicsFlush = 14,
    PROF_SpriteDraw = 15,
    PROF_SpriteDrawSimple = 16,
    PROF_SoundTick = 17,
    PROF_RoomSpeedSync = 20,
    PROF_DoAStep = 21,
    PROF_Start_Frame = 25,
    PROF_End_Frame = 26,
    PROF_SectionCount = 27,
};

extern uint8_t ProfilerActive;
// The overhead (µs) of the frame that just ended, published at each frame start.
extern uint64_t ProfilerLastOverhead;

// file null: debugger mode (off until enabled, history kept); otherwise file mode, enabled from
// the first frame, dumping every interval seconds (0: only at the game's end).
void Profiler_Init(const char* file, int32_t interval);
void Profiler_Begin(uint32_t kind, uint32_t id);
void Profiler_End();
void Profiler_FrameBegin();
void Profiler_FrameEnd();
void Profiler_StepBegin();
void Profiler_StepEnd();
void Profiler_SetEnabled(bool flag);
void Profiler_SetPaused(bool flag);
void Profiler_Reset();
// Appends the profile since the previous call to a status reply (little-endian), then resets.
void Profiler_WriteToBuffer(std::vector<uint8_t>& buffer);
void Profiler_DumpToFile();
// The dump at the game's end, when the profiler runs with a file.
void Profiler_DumpIfEnabled();
void Profiler_Free();
// The name a dump row shows for a node key's kind and id.
const char* Profiler_SectionName(uint32_t id);

// A runner section timed for the life of the scope, while profiling is on.
class ProfileScope {
public:
    explicit ProfileScope(uint32_t id) : open_(ProfilerActive != 0) {
        if (open_) Profiler_Begin(PROFILE_SECTION, id);
    }
    ~ProfileScope() {
        if (open_ && ProfilerActive) Profiler_End();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool open_;
};
