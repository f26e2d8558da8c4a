/*
 * Holds the global list and fills it in two passes: loading reads the chunk's offset table and
 * builds a time line for each used slot, then preparing compiles them in index order. The other
 * functions pass straight through to the list.
 */
#include "Files/Timeline/TimeLine_Main.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameFile.h"

ResourceList<CTimeLine> TimeLines;

void TimeLine_Init() { TimeLines.Clear(); }

void TimeLine_FreeData() { TimeLines.Clear(); }

void TimeLine_Free() { TimeLines.Clear(); }

bool TimeLine_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("TMLN"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the time line table runs past its chunk");
    if (!entries) return false;
    TimeLines.Reset(count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // The slot stays empty but keeps its index, so later time lines keep the numbers scripts
        // use.
        if (entry == 0) continue;
        uint32_t nameOffset;
        if (!image.Word(entry, &nameOffset, "a time line entry lies outside the file")) return false;
        auto* timeLine = new CTimeLine();
        // Put in the list before loading, so a failed load leaves it where TimeLines.Clear can
        // reach it.
        TimeLines.items[i] = timeLine;
        if (!timeLine->LoadFromChunk(image, entry)) return false;
        const char* name = image.Text(nameOffset, "a time line's name lies outside the file");
        // A null name fails the load only when the image reports damage; otherwise the slot's name
        // is left as it was.
        if (name) TimeLines.names[i] = String_Duplicate(name);
        else if (image.Damaged()) return false;
    }
    return true;
}

bool TimeLine_Prepare() {
    for (int32_t i = 0; i < TimeLines.count; ++i) {
        if (!TimeLines.items[i]) continue;
        // Must come before Compile, which itself sets only the event type and number.
        Event_Object = i;
        if (!TimeLines.items[i]->Compile()) return false;
    }
    return true;
}

int32_t TimeLine_Count() { return TimeLines.count; }

bool TimeLine_Exists(int32_t index) { return TimeLines.Exists(index); }

CTimeLine* TimeLine_Get(int32_t index) { return TimeLines.Get(index); }

const char* TimeLine_GetName(int32_t index) { return TimeLines.GetName(index); }

int32_t TimeLine_Find(const char* name) { return TimeLines.Find(name); }

int32_t TimeLine_Add() { return TimeLines.Append(new CTimeLine(), "__newtimeline"); }

bool TimeLine_Delete(int32_t index) { return TimeLines.Remove(index); }
