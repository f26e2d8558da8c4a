#pragma once
// What the virtual machine asks of the world: variables of instances and of targets (an object
// index, all instances, an instance id), and the instances a with-block runs for. The world
// fills this table when it starts; until then there are no instances, so instance reads fail,
// writes to targets change nothing and with-blocks over instances run no pass. Tests put a small
// world of their own in its place.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;
class CVariableList;

struct VMWorldOps {
    // The read and write of one instance's variable (built-in ids through their getter and
    // setter): false when the read fails or the variable may not be written.
    bool (*getVariable)(CInstance* instance, int32_t id, int32_t index, ScriptValue& result);
    bool (*setVariable)(CInstance* instance, int32_t id, int32_t index, ScriptValue& value);
    // The same by target: -3 all, 0 to 99,999 an object index, 100,000 and above an instance id.
    bool (*getByTarget)(int32_t target, int32_t id, int32_t index, ScriptValue& result);
    bool (*setByTarget)(int32_t target, int32_t id, int32_t index, ScriptValue& value);
    // The live instance (neither marked for removal nor deactivated) with that id, or null.
    CInstance* (*findLiveInstance)(int32_t id);
    // Calls visit for every instance a with-block over all (-3) or an object index runs for, in
    // collection order, skipping marked and deactivated ones. False when the object index names
    // no object.
    bool (*collectInstances)(int32_t target, void (*visit)(CInstance* instance, void* context), void* context);
    // Whether a collected instance is still live (a with-block's body may have destroyed or
    // deactivated it before its turn).
    bool (*instanceLives)(const CInstance* instance);

    // For error reports: the current event (type, number, the object or time line that owns the
    // running event, action number), the event's description, object and time-line names, and
    // an instance's own variables (null when it has none).
    void (*currentEvent)(int32_t* type, int32_t* number, int32_t* object, int32_t* action);
    const char* (*eventDescription)(int32_t type, int32_t number);
    const char* (*objectName)(int32_t index);
    const char* (*timeLineName)(int32_t index);
    CVariableList* (*instanceVariables)(CInstance* instance);
    // A fatal error stops the game: the pending room change becomes -400 (stop).
    void (*stopGame)();
};

extern VMWorldOps VM_World;
// The table of a runner without a world.
extern const VMWorldOps VM_NoWorld;
