/*
 * Measures where frame time goes. Between Profiler_FrameBegin and Profiler_FrameEnd,
 * Profiler_Begin and Profiler_End push and pop timers on a stack, and a finished timer adds its
 * time to a node of the call tree in g_profiler. Begin and End must pair up in stack order, since
 * End closes the newest timer whatever it was opened for. The totals leave as binary words through
 * Profiler_WriteToBuffer, which then resets them, or as a text table through Profiler_DumpToFile,
 * which keeps them, so a dump covers the time since Profiler_Init or the last reset.
 */
#include "Files/Debug/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Load.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/IO/File_Write.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Files/IO/LoadSave.h"
#include "Files/Runner/GameFile.h"
#include "Win32/SaveFolders.h"

uint8_t ProfilerActive;
uint64_t ProfilerLastOverhead;

namespace {

// One node per call path: the same key under two parents has two nodes. Links are indexes into
// CProfiler::nodes, -1 for none, because the vector may move its elements as it grows.
struct ProfileNode {
    uint32_t key;
    uint64_t calls = 0;
    uint64_t time = 0;
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    uint32_t frameTime = 0;
};

struct ProfileTimer {
    uint32_t kind, id, node;
    uint64_t start;
};

struct CProfiler {
    uint64_t overhead = 0;
    std::vector<ProfileTimer> timers;
    std::vector<ProfileNode> nodes;
    bool initialised = false, enabled = false, paused = false, inFrame = false, keepHistory = false,
         hasFile = false;
    std::string fileName;
    bool inSaveArea = false;  // a name without a folder lives in the save area
    int32_t interval = 0;
    uint64_t lastDump = 0;
    int32_t codeNameCount = -1;  // code entries named in dumps, fixed at the first dump
    uint32_t frameCount = 0;
    uint64_t frameStart = 0;
    uint64_t totalFrame = 0, totalWall = 0;
    uint64_t stepStart = 0, totalStep = 0, lastStep = 0;
    int32_t current = 0;
    std::vector<uint32_t> history;
};

CProfiler g_profiler;

constexpr uint32_t kMaxLine = 1022;

// Indexed by section id, so the order must match ProfileSection. Ids 18, 19 and 22 to 24 have a
// name here but no enumerator there.
const char* const kSectionNames[PROF_SectionCount] = {
    "HandleCollision",  "Collision_Instance", "Compute_BoundingBox",    "PreciseCollision",
    "HandleStep",       "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm",      "HandleMouse",        "HandleOther",            "ParticleSystem_UpdateAll",
    "DrawRoom",         "DrawTheRoom",        "GraphicsFlush",          "SpriteDraw",
    "SpriteDrawSimple", "SoundTick",          "ProcessMessages",        "Mainloop_Process",
    "RoomSpeedSync",    "DoAStep",            "RoundTrip",              "ProfileCode",
    "TickDebugger",     "Start_Frame",        "End_Frame"};

const char* const kOSNames[] = {"Win32",   "MacOSX", "PSP",    "iOS",  "Android", "Symbian",
                                "Linux",   "WindowsPhone", "Tizen", "Windows8Native", "WiiU",
                                "3DS",     "PSVita", "BB10",   "PS4",  "XboxOne"};

uint64_t Now() { return uint64_t(Timing_GetTime()); }

// Packs the kind into the top 4 bits and the id into the lower 28: section 21 becomes 0x60000015.
uint32_t Key(uint32_t kind, uint32_t id) { return (kind & 0xF) << 28 | (id & 0x0FFFFFFF); }
uint32_t KeyKind(uint32_t key) { return key >> 28; }
uint32_t KeyId(uint32_t key) { return key & 0x0FFFFFFF; }

// Node 0 is the root and stands for no call. Its key of 0 is also the key of built-in 0, so the
// root has to be told apart by its index.
void AddRoot() {
    g_profiler.nodes.clear();
    g_profiler.nodes.push_back(ProfileNode{0});
    g_profiler.current = 0;
}

// Searches the current node's children and appends a new one after the last, so siblings stay in
// order of first call.
int32_t FindOrAddChild(uint32_t kind, uint32_t id) {
    std::vector<ProfileNode>& nodes = g_profiler.nodes;
    uint32_t key = Key(kind, id);
    int32_t last = -1;
    for (int32_t child = nodes[size_t(g_profiler.current)].firstChild; child != -1;
         child = nodes[size_t(child)].nextSibling) {
        if (nodes[size_t(child)].key == key) return child;
        last = child;
    }
    // The links are set by index after the push, since push_back may move the nodes and would
    // leave a reference to one dangling.
    int32_t added = int32_t(nodes.size());
    nodes.push_back(ProfileNode{key});
    if (last == -1)
        nodes[size_t(g_profiler.current)].firstChild = added;
    else
        nodes[size_t(last)].nextSibling = added;
    return added;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
void AppendF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendU32(out, bits);
}

// One dump line, cut to the longest line the dump writes.
void Line(std::string& text, const char* format, ...) ZX_PRINTF(2, 3);
void Line(std::string& text, const char* format, ...) {
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
    text += '\n';
}

// Only a section's name is written into the caller's buffer, and it lasts until the next call with
// that buffer. DumpText prints each row at once, so one buffer serves them all.
const char* RowName(uint32_t key, char* section, size_t size) {
    uint32_t id = KeyId(key);
    switch (KeyKind(key)) {
    case PROFILE_SECTION:
        if (id >= PROF_SectionCount) break;
        std::snprintf(section, size, "[%s]", kSectionNames[id]);
        return section;
    case PROFILE_CODE: {
        const char* name = nullptr;
        uint8_t* code;
        uint32_t length;
        if (int32_t(id) < g_profiler.codeNameCount && Code_GetEntry(int32_t(id), &name, &code, &length) && name)
            return name;
        break;
    }
    case PROFILE_BUILTIN:
        if (int32_t(id) < BuiltinFunctions.count) return BuiltinFunctions.entries[id].name;
        break;
    default:
        break;
    }
    return "<?>";
}

struct MergedRow {
    uint32_t key;
    uint64_t calls, time;
};

std::string DumpText() {
    CProfiler& p = g_profiler;
    std::vector<MergedRow> rows;
    // Starts past the root. Nodes with the same key on different call paths become one row, so 3
    // and 5 calls show as 8. A node's time includes the calls nested in it, so the rows can add up
    // to more than the frame.
    for (size_t i = 1; i < p.nodes.size(); ++i) {
        const ProfileNode& node = p.nodes[i];
        auto row = std::find_if(rows.begin(), rows.end(), [&](const MergedRow& r) { return r.key == node.key; });
        if (row == rows.end())
            rows.push_back(MergedRow{node.key, node.calls, node.time});
        else
            row->calls += node.calls, row->time += node.time;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const MergedRow& a, const MergedRow& b) { return a.time > b.time; });

    // Averages over no frame are 0 rather than a division by zero.
    double frames = p.frameCount;
    auto PerFrame = [frames](double value) { return frames > 0 ? value / frames : 0.0; };
    double frameMs = double(p.totalFrame) / 1000.0;
    int32_t os = Platform_GetOSType();
    const char* path = GetGamePath();
    std::string text;
    Line(text, "%s (%s)", path ? path : "", os >= 0 && os < 16 ? kOSNames[os] : "?");
    Line(text, "%-30s %d", "Frame Count:", int32_t(p.frameCount));
    Line(text, "%-30s %d", "Frame total ms:", int32_t(frameMs));
    Line(text, "%-30s %.2f", "Average frame time(ms):", PerFrame(frameMs));
    Line(text, "%-30s %.2f", "Average step time(ms):", PerFrame(double(p.totalStep) / 1000.0));
    Line(text, "%s", "");
    Line(text, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    char section[64];
    for (const MergedRow& row : rows) {
        // Times are in microseconds: 6000 over 3 frames and 12 calls give 2.000 ms a frame, 0.500
        // ms a call and 4.000 calls a frame.
        float msPerFrame = float(PerFrame(double(row.time)) / 1000.0);
        float msPerCall = float(row.calls ? double(row.time) / double(row.calls) / 1000.0 : 0.0);
        float callsPerFrame = float(PerFrame(double(row.calls)));
        Line(text, "%-50s %-12.3f %-12.3f %.3f", RowName(row.key, section, sizeof section), double(msPerFrame),
             double(msPerCall), double(callsPerFrame));
    }
    return text;
}

}  // namespace

const char* Profiler_SectionName(uint32_t id) { return id < PROF_SectionCount ? kSectionNames[id] : "<?>"; }

// ProfilerActive stays 0 here even in file mode. Profiler_FrameBegin raises it, so measuring
// starts on a frame boundary.
void Profiler_Init(const char* file, int32_t interval) {
    CProfiler& p = g_profiler;
    p = CProfiler{};
    p.hasFile = file != nullptr;
    p.keepHistory = file == nullptr;
    p.initialised = true;
    p.interval = interval;
    p.timers.reserve(10);
    p.nodes.reserve(128);
    ProfilerActive = 0;
    AddRoot();
    if (p.keepHistory) p.history.reserve(32768);
    if (file) {
        p.enabled = true;
        p.inSaveArea = !std::strchr(file, '/') && !std::strchr(file, '\\');
        p.fileName = p.inSaveArea ? LoadSave_ResolveSavePath(file) : std::string(file);
        if (p.fileName.size() > 1024) p.fileName.resize(1024);
    }
}

// The lookup and the push are timed from t0 to t1 and added to the overhead, which both ends of a
// timer subtract. What remains in the difference leaves out the bookkeeping of nested Begins: with
// t1 1000 and overhead 10, start is 990; closed at 1500 with overhead 30, the node gets 1470 - 990
// = 480.
void Profiler_Begin(uint32_t kind, uint32_t id) {
    CProfiler& p = g_profiler;
    uint64_t t0 = Now();
    int32_t node = FindOrAddChild(kind, id);
    p.current = node;
    p.timers.push_back(ProfileTimer{kind, id, uint32_t(node), 0});
    uint64_t t1 = Now();
    p.overhead += t1 - t0;
    p.timers.back().start = t1 - p.overhead;
}

void Profiler_End() {
    CProfiler& p = g_profiler;
    if (p.timers.empty()) return;
    uint64_t now = Now() - p.overhead;
    ProfileTimer timer = p.timers.back();
    p.timers.pop_back();
    uint64_t d = now - timer.start;
    ProfileNode& node = p.nodes[timer.node];
    node.calls += 1;
    node.time += d;
    node.frameTime += uint32_t(d);
    // Back to the enclosing timer's node, or to the root when no timer is open.
    p.current = p.timers.empty() ? 0 : int32_t(p.timers.back().node);
}

void Profiler_FrameBegin() {
    CProfiler& p = g_profiler;
    if (!p.enabled || p.paused) {
        ProfilerActive = 0;
        // With frameStart at 0 the next profiled frame adds nothing to totalWall, so time spent
        // off or paused is not counted as wall time between frames.
        p.frameStart = 0;
        return;
    }
    ProfilerActive = 1;
    p.inFrame = true;
    ProfilerLastOverhead = p.overhead;
    // Timers left open by an earlier frame are dropped along with the overhead: their start was
    // reduced by the old figure and would not compare with readings made after this reset.
    p.overhead = 0;
    p.timers.clear();
    p.current = 0;
    uint64_t now = Now();
    if (p.frameStart != 0) p.totalWall += now - p.frameStart;
    p.frameStart = now;
}

// The step is measured twice: through stepStart for the step totals, and as a DoAStep section,
// which gives the calls inside the step a common parent in the tree.
void Profiler_StepBegin() {
    CProfiler& p = g_profiler;
    p.stepStart = Now() - p.overhead;
    p.lastStep = 0;
    Profiler_Begin(PROFILE_SECTION, PROF_DoAStep);
}

void Profiler_StepEnd() {
    CProfiler& p = g_profiler;
    Profiler_End();
    uint64_t s = Now() - p.overhead - p.stepStart;
    p.totalStep += s;
    p.lastStep = s;
}

void Profiler_FrameEnd() {
    CProfiler& p = g_profiler;
    // Cleared before the test below, because profiling may have been switched off in mid-frame and
    // Profiler_WriteToBuffer replies with a lone 0 while this is set.
    p.inFrame = false;
    if (!ProfilerActive) return;
    p.frameCount += 1;
    uint64_t now = Now();
    uint64_t f = now - p.overhead - p.frameStart;
    p.totalFrame += f;
    if (p.keepHistory) {
        uint32_t n = uint32_t(p.nodes.size());
        p.history.push_back(uint32_t(f));
        p.history.push_back(uint32_t(p.lastStep));
        p.history.push_back(n);
        if (n >= 2) {
            for (ProfileNode& node : p.nodes) {
                // Kind and id share one decimal number: section 21 is 600021.
                p.history.push_back(KeyKind(node.key) * 100000u + KeyId(node.key));
                p.history.push_back(node.frameTime);
                node.frameTime = 0;
                // Both links share a word, 16 bits each, so -1 becomes 0xFFFF: first child 2 and
                // no sibling give 0xFFFF0002.
                p.history.push_back(uint32_t(node.nextSibling) << 16 | (uint32_t(node.firstChild) & 0xFFFF));
            }
        }
    }
    if (p.hasFile && p.interval > 0) {
        // The first profiled frame only starts the clock. With an interval of 5, a dump follows at
        // the end of the first frame more than 5000000 microseconds later.
        if (p.lastDump == 0) {
            p.lastDump = now;
        } else if (now - p.lastDump > uint64_t(p.interval) * 1000000u) {
            Profiler_DumpToFile();
            p.lastDump = now;
        }
    }
}

// Switching off takes effect at once; switching on waits for the next Profiler_FrameBegin, which
// also needs the profiler not to be paused.
void Profiler_SetEnabled(bool flag) {
    g_profiler.enabled = flag;
    if (!flag) ProfilerActive = 0;
}

void Profiler_SetPaused(bool flag) {
    g_profiler.paused = flag;
    if (flag) ProfilerActive = 0;
}

// Keeps the mode, the flags and the history. The timers must go with the tree, as they hold
// indexes of nodes that AddRoot discards.
void Profiler_Reset() {
    CProfiler& p = g_profiler;
    p.frameCount = 0;
    p.totalFrame = p.totalWall = p.totalStep = 0;
    p.timers.clear();
    AddRoot();
}

void Profiler_WriteToBuffer(std::vector<uint8_t>& buffer) {
    CProfiler& p = g_profiler;
    // In mid-frame, or with no frame counted, the reply is a single 0 and nothing is reset.
    if (p.inFrame || p.frameCount == 0) {
        AppendU32(buffer, 0);
        return;
    }
    AppendU32(buffer, p.frameCount);
    AppendF32(buffer, float(double(p.totalFrame) / 1000.0));
    AppendF32(buffer, float(double(p.totalStep) / 1000.0));
    AppendF32(buffer, float(double(p.totalWall) / 1000.0));
    uint32_t n = uint32_t(p.nodes.size());
    AppendU32(buffer, n);
    if (n >= 2) {
        for (const ProfileNode& node : p.nodes) {
            AppendU32(buffer, KeyKind(node.key) * 100000u + KeyId(node.key));
            AppendU32(buffer, uint32_t(node.calls));
            AppendU32(buffer, uint32_t(node.time));
            AppendU32(buffer, uint32_t(node.firstChild));
            AppendU32(buffer, uint32_t(node.nextSibling));
        }
    }
    if (p.keepHistory) {
        AppendU32(buffer, 1);
        // No length is sent: each frame's record carries the node count that tells how far it
        // runs.
        for (uint32_t word : p.history) AppendU32(buffer, word);
        p.history.clear();
    } else {
        AppendU32(buffer, 0);
    }
    Profiler_Reset();
}

void Profiler_DumpToFile() {
    CProfiler& p = g_profiler;
    DebugConsole->Output("Dumping profile data to %s\n", p.fileName.c_str());
    if (p.codeNameCount < 0) p.codeNameCount = g_GameFile.codeCount;
    std::string text = DumpText();
    if (p.inSaveArea) File_CreateDirectoryForPath(p.fileName.c_str());
    if (p.fileName.empty() || !File_WriteWhole(p.fileName.c_str(), text.data(), text.size()))
        DebugConsole->Output("...FAILED to open file\n");
}

void Profiler_DumpIfEnabled() {
    // Looks at the file and not at the enabled flag, so times gathered before a switch-off are
    // still written.
    if (g_profiler.initialised && g_profiler.hasFile) Profiler_DumpToFile();
}

// The tree and the file name go too, so a final dump has to come before this.
void Profiler_Free() {
    if (!g_profiler.initialised) return;
    g_profiler = CProfiler{};
    ProfilerActive = 0;
}
