/*
 * Writes the state of a stopped run into a debugger reply as bare fields without tags, so the
 * order of the writes is the format, and a change here needs the same change in the reader.
 * Debug_WriteVMState calls the other writers in turn, and a list that is not asked for still sends
 * a count to hold its place. The console text and the pending error are emptied as they are
 * written, so each goes out in one reply only.
 */
#include "Files/Debug/Debug_VMState.h"

#include <algorithm>

#include "Files/Code/VM.h"
#include "Files/Code/VM_CodeIdentity.h"
#include "Files/Code/VM_Frame.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Debug/Debug_Values.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_Global.h"

namespace {

void WriteInstanceId(DebugReply* reply, const CInstance* instance) { reply->U32(instance ? uint32_t(instance->i_id) : 0xFFFFFFFFu); }

// u32 count, then count values (slots past the saved ones are empty).
void WriteArguments(DebugReply* reply, int32_t count, const uint8_t* saved, int32_t savedCount) {
    // A negative count goes out as 0 and an excessive one as the slot limit, so the loop and the
    // count sent agree.
    count = std::clamp(count, 0, SCRIPT_ARGUMENT_SLOTS);
    reply->U32(uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue value{};
        // Saved values lie 16 bytes apart. With count 3 and savedCount 2, those at offsets 0 and
        // 16 are loaded and the third goes out as the zeroed value.
        if (i < savedCount) value = VM_Load<ScriptValue>(saved + 16 * i);
        Debug_WriteValue(reply, value);
    }
}

}  // namespace

void Debug_WriteCallStack(DebugReply* reply, const VMRunState* run) {
    WriteArguments(reply, ScriptArgumentCount, reinterpret_cast<const uint8_t*>(ScriptArguments),
                   SCRIPT_ARGUMENT_SLOTS);
    // Filled in after the walk, because a bad frame can end it before callDepth frames are
    // written.
    size_t count = reply->Reserve();
    uint32_t frames = 0;
    const uint8_t* frame = run->frame;
    const uint8_t* stackEnd = run->stackBase + run->stackSize;
    for (int32_t depth = run->callDepth; depth > 0; --depth) {
        // The whole frame header must lie inside the stack before anything is read from it;
        // otherwise the walk stops and the frames written so far stand.
        if (frame < run->stackBase || frame + VM_FRAME_SIZE > stackEnd) break;
        VMBuffer* code = VM_FRAME_LOAD(frame, codeBlock);
        if (!code) break;
        reply->U64(VM_CodeIdentityOf(code));
        reply->U32(VM_FrameReturnPc(frame));
        WriteInstanceId(reply, VM_FRAME_LOAD(frame, self));
        WriteInstanceId(reply, VM_FRAME_LOAD(frame, other));
        WriteArguments(reply, VM_FRAME_LOAD(frame, argumentCount),
                       reinterpret_cast<const uint8_t*>(VM_FRAME_LOAD(frame, callerArguments)),
                       std::clamp(VM_FRAME_LOAD(frame, argumentsSaved), 0, SCRIPT_ARGUMENT_SLOTS));
        Debug_WriteVariableList(reply, VM_FRAME_LOAD(frame, locals));
        ++frames;
        frame += VM_FRAME_LOAD(frame, callerFrameDistance);
    }
    reply->Patch(count, frames);
}

void Debug_WriteContainerCounts(DebugReply* reply) {
    for (int32_t count : {DsLists.count, DsStacks.count, DsMaps.count, DsQueues.count, DsPriorities.count, DsGrids.count})
        reply->U32(uint32_t(count));
}

void Debug_WriteInstanceList(DebugReply* reply, bool listed) {
    size_t count = reply->Reserve();
    if (!listed || !Run_Room) return;
    uint32_t written = 0;
    for (const CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next) {
        reply->U32(uint32_t(instance->i_id));
        reply->U32(uint32_t(instance->i_objindex));
        ++written;
    }
    reply->Patch(count, written);
}

void Debug_WriteGraphicsState(DebugReply* reply, bool listed) {
    if (!listed) {
        reply->U32(0);
        return;
    }
    // 32 render states, then the colour, the alpha and the 3D mode: 32 + 3 = 35 words follow.
    reply->U32(35);
    for (int state = 1; state <= 32; ++state) reply->U32(g_RenderStateCache.GetRenderState(state));
    float alpha = GR_Draw_Get_Alpha();
    reply->U32(Colour_BGRToARGB(int32_t(GR_Draw_Get_Colour() & 0xFFFFFFu), Colour_AlphaByte(alpha)));
    reply->F32(alpha);
    reply->U32(g_3D.mode ? 1 : 0);
}

void Debug_WriteSurfaceList(DebugReply* reply, bool listed) {
    if (!listed) {
        reply->U32(0);
        return;
    }
    int32_t slots = GR_Texture_Slot_Count();
    reply->U32(uint32_t(slots));
    // Without slots the section ends at this count, with neither the application surface nor the
    // id count after it.
    if (slots <= 0) return;
    reply->U32(uint32_t(GR_Surface_Get_Application_Surface()));
    std::vector<int32_t> ids = GR_Surface_Ids();
    reply->U32(uint32_t(ids.size()));
    for (int32_t id : ids) reply->U32(uint32_t(id));
}

void Debug_WriteVMState(DebugReply* reply, uint32_t flags) {
    const VMRunState* run = VM_CurrentState;
    if (run) {
        reply->U64(VM_CodeIdentityOf(run->codeBlock));
        reply->U32(run->pc);
        WriteInstanceId(reply, run->self);
        WriteInstanceId(reply, run->other);
        Debug_WriteVariableList(reply, run->locals);
        // A record starts with the instance's id, so the all-ones word stands where the id would
        // be and nothing else of the record follows.
        if (run->self) Debug_WriteInstance(reply, run->self);
        else reply->U32(0xFFFFFFFFu);
        Debug_WriteCallStack(reply, run);
    } else {
        // Takes the place of the code identity when no code is running; the globals come straight
        // after it.
        reply->U64(~uint64_t(0));
    }
    Debug_WriteVariableList(reply, Variable_GlobalList);
    Debug_WriteConsoleText(reply);
    Debug_WriteContainerCounts(reply);
    Debug_WriteInstanceList(reply, flags & 1);
    Debug_WriteGraphicsState(reply, flags & 2);
    Debug_WriteSurfaceList(reply, flags & 4);
    Debug_WriteLastError(reply);
}
