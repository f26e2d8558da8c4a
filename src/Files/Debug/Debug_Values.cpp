/*
 * Turns script values, variable lists and instances into reply fields. Arrays and pointers are
 * entered in g_sent and go out as their place in it plus one, and Debug_ArrayOfHandle turns such a
 * number back into the array. The table holds bare pointers and keeps nothing alive, so
 * Debug_ForgetHandles has to run between game code and the next use of a handle.
 */
#include "Files/Debug/Debug_Values.h"

#include <vector>

#include <box2d/box2d.h>

#include "Files/Code/Code_Error.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

// The flag is part of the identity, and it keeps a plain pointer from being handed back as an
// array.
struct Sent {
    const void* pointer;
    bool array;
};
// Handle k names entry k - 1.
std::vector<Sent> g_sent;

uint64_t HandleOf(const void* pointer, bool array) {
    if (!pointer) return 0;
    // Something already sent keeps its number: sending A, B and A again gives 1, 2 and 1.
    for (size_t i = 0; i < g_sent.size(); ++i)
        if (g_sent[i].pointer == pointer && g_sent[i].array == array) return i + 1;
    g_sent.push_back(Sent{pointer, array});
    return g_sent.size();
}

// The value a built-in variable's getter gives, as f32; 0 when it fails.
float BuiltInValue(CInstance* instance, const char* name) {
    const SBuiltinVariable* variable = Variable_GetBuiltIn(Variable_FindBuiltIn(name));
    ScriptValue value{};
    // A getter that fails (no physics world) reports nothing here.
    bool quiet = Code_QuietErrors, flagged = Code_ErrorFlag;
    // Both globals are put back after the call, so looking at an instance leaves the game's own
    // error state unchanged.
    Code_QuietErrors = true;
    bool read = variable && variable->getter && variable->getter(instance, ARRAY_NO_INDEX, &value) && !Code_ErrorFlag;
    Code_QuietErrors = quiet;
    Code_ErrorFlag = flagged;
    float result = read && value.Kind() == VALUE_REAL ? float(value.real) : 0.0f;
    ScriptValue_Free(value);
    return result;
}

// The divisor is pi rounded to a float, so a float angle of pi comes out as 180.
float Degrees(float radians) { return float(double(radians) * 180.0 / 3.1415927410125732); }

// Words 42 to 59: the instance's body, or zeros.
void WritePhysics(DebugReply* reply, CInstance* instance) {
    const b2Body* body = instance->i_physicsobject ? instance->i_physicsobject->body : nullptr;
    if (!body) {
        // As many words as the branch below writes, so the timeline fields after them keep their
        // place in the record.
        for (int i = 0; i < 18; ++i) reply->U32(0);
        return;
    }
    reply->U32(body->IsEnabled() ? 1 : 0);
    reply->U32(body->IsFixedRotation() ? 1 : 0);
    reply->F32(Degrees(body->GetAngularVelocity()));
    for (const char* name : {"phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
                             "phy_position_x", "phy_position_y"})
        reply->F32(BuiltInValue(instance, name));
    reply->F32(Degrees(body->GetAngle()));
    reply->U32(body->IsBullet() ? 1 : 0);
    reply->F32(BuiltInValue(instance, "phy_com_x"));
    reply->F32(BuiltInValue(instance, "phy_com_y"));
    reply->U32(body->GetType() == b2_dynamicBody ? 1 : 0);
    reply->U32(body->GetType() == b2_kinematicBody ? 1 : 0);
    reply->F32(body->GetInertia());
    reply->F32(body->GetMass());
    // Sent the other way round: 1 means asleep.
    reply->U32(body->IsAwake() ? 0 : 1);
}

}  // namespace

void Debug_WriteValue(DebugReply* reply, const ScriptValue& value) {
    reply->U32(value.kind);
    // The top four bits are flags; they go out in the kind word but must not affect which payload
    // follows.
    switch (value.kind & 0x0FFFFFFFu) {
    case VALUE_REAL: reply->F64(value.real); break;
    case VALUE_STRING: reply->Text(value.str); break;
    case VALUE_ARRAY: reply->U64(HandleOf(value.arr, true)); break;
    case VALUE_INT64: reply->U64(uint64_t(value.v64)); break;
    case VALUE_INT32: reply->U32(uint32_t(value.v32)); break;
    case VALUE_PTR: reply->U64(HandleOf(value.ptr, false)); break;
    default: break;
    }
}

void Debug_WriteVariableList(DebugReply* reply, const CVariableList* list) {
    size_t count = reply->Reserve();
    if (!list) return;
    uint32_t written = 0;
    for (int bucket = 0; bucket < CVariableList::kBucketCount; ++bucket)
        for (const SVariableNode* node = list->Bucket(bucket); node; node = node->bucketNext) {
            reply->U32(uint32_t(node->id));
            Debug_WriteValue(reply, node->value);
            ++written;
        }
    reply->Patch(count, written);
}

// The part before the variables has a fixed length: 41 words up to the path fields, 18 of physics
// and 5 of the timeline, which makes 64 words or 256 bytes. A field added or dropped moves
// everything behind it.
void Debug_WriteInstance(DebugReply* reply, CInstance* instance) {
    CInstance& i = *instance;
    reply->U32(uint32_t(i.i_id));
    reply->U32(uint32_t(i.i_objindex));
    for (float value : {i.i_x, i.i_y, i.i_direction, i.i_friction, i.i_gravity, i.i_gravitydir, i.i_hspeed,
                        i.i_vspeed, i.i_speed, i.i_xprevious, i.i_yprevious})
        reply->F32(value);
    reply->U32(uint32_t(i.i_spriteindex));
    reply->F32(i.i_imagealpha);
    reply->F32(i.i_imageangle);
    reply->U32(uint32_t(i.i_imageblend));
    reply->F32(i.i_imageindex);
    reply->U32(uint32_t(i.GetImageNumber()));
    for (float value : {i.i_imagespeed, i.i_imagescalex, i.i_imagescaley}) reply->F32(value);
    for (int alarm = 0; alarm < 12; ++alarm) reply->U32(uint32_t(i.GetAlarm(alarm)));
    reply->U32(uint32_t(i.i_pathindex));
    reply->F32(i.i_pathposition);
    reply->F32(i.i_pathpositionprevious);
    reply->U32(uint32_t(i.i_pathend));
    for (float value : {i.i_pathscale, i.i_pathspeed, i.i_pathorientation}) reply->F32(value);
    WritePhysics(reply, instance);
    reply->U32(uint32_t(i.i_timelineindex));
    reply->U32(i.i_timelinerunning ? 1 : 0);
    reply->F32(i.i_timelinespeed);
    reply->F32(i.i_timelineposition);
    reply->U32(i.i_timelineloop ? 1 : 0);
    Debug_WriteVariableList(reply, i.i_variables);
}

ScriptArray* Debug_ArrayOfHandle(uint64_t handle) {
    // The first two tests keep handle - 1 inside the table: with two entries, 1 and 2 pass, while
    // 0 and 3 give null.
    if (handle == 0 || handle > g_sent.size() || !g_sent[handle - 1].array) return nullptr;
    return static_cast<ScriptArray*>(const_cast<void*>(g_sent[handle - 1].pointer));
}

// Numbering starts at 1 again, so a number from an earlier reply may later stand for something
// else.
void Debug_ForgetHandles() { g_sent.clear(); }
