/*
 * Finds the instances a target names, then hands each access to the built-in table or to the
 * instance's own variable list, depending on the id. A read by target uses the first suitable
 * instance, while a write goes to every one it finds. The by-target functions pass on only
 * instances they have found, but the by-id functions can also be called with a null instance.
 */
#include "Files/Variable/Variable_Access.h"

#include <initializer_list>


#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

constexpr int32_t kBuiltinIdLimit = 10000;

bool Live(const CInstance* instance) { return !instance->i_marked && !instance->i_deactivated; }

// The built-in variables' side of reading and writing by id, apart from the instance variables'
// side so that the common case (an instance variable) saves no registers.
[[gnu::noinline]] bool GetBuiltIn(CInstance* instance, int32_t id, int32_t index, ScriptValue& result) {
    const SBuiltinVariable* builtin = Variable_GetBuiltIn(id);
    // An id without an entry, or an entry without a getter, makes the read fail and leaves the
    // result untouched.
    return builtin && builtin->getter && builtin->getter(instance, index, &result);
}

[[gnu::noinline]] bool SetBuiltIn(CInstance* instance, int32_t id, int32_t index, ScriptValue& value) {
    const SBuiltinVariable* builtin = Variable_GetBuiltIn(id);
    // Only the writable flag is tested before the call, so every entry marked writable must have a
    // setter.
    return builtin && builtin->writable && builtin->setter(instance, index, &value);
}

// The first live instance of the object (descendants included), then of the re-link queue, then
// of the activation queue.
CInstance* FirstOfObject(int32_t object) {
    // An index without an object is no failure yet, as the queues are still searched.
    if (CObject* found = Object_FindByIndex(object)) {
        for (auto* node = found->instances_recursive.Head(); node; node = node->next)
            if (Live(node->item)) return node->item;
    }
    for (const SInstanceArray* queue : {&RelinkQueue, &ActivationQueue}) {
        for (int32_t i = 0; i < queue->count; ++i) {
            CInstance* instance = queue->items[i];
            // Compares the instance's own object index, so a queued instance of a descendant does
            // not match here, unlike in the recursive list above.
            if (Live(instance) && instance->i_objindex == object) return instance;
        }
    }
    return nullptr;
}

}  // namespace

bool Variable_GetById(CInstance* instance, int32_t id, int32_t index, ScriptValue& result) {
    // The instance is passed on even when null, so a getter has to cope with having none.
    if (id < kBuiltinIdLimit) return GetBuiltIn(instance, id, index, result);
    return instance && instance->i_variables->Get(id, index, result);
}

bool Variable_SetById(CInstance* instance, int32_t id, int32_t index, ScriptValue& value) {
    if (id < kBuiltinIdLimit) return SetBuiltIn(instance, id, index, value);
    // For a user variable a null instance is skipped and the write still counts as done; the
    // outcome of the list's Set is not passed on.
    if (instance) instance->i_variables->Set(id, index, value);
    return true;
}

bool Variable_GetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& result) {
    CInstance* instance = nullptr;
    // Reading from all instances means reading from the first live one in the room's active list;
    // without a room there is none.
    if (target == -3) {
        for (instance = Run_Room ? Run_Room->active.head : nullptr; instance && !Live(instance);)
            instance = instance->i_next;
    } else if (target >= 100000) {
        instance = Instance_FindById(target);
        // Only the mark is tested here, not deactivation, so a deactivated instance can still be
        // reached by its id when the lookup returns it.
        if (instance && instance->i_marked) instance = nullptr;
    } else if (target >= 0) {
        instance = FirstOfObject(target);
    }
    // Any negative target other than -3 arrives here with no instance and fails, as does a target
    // that matched nothing.
    return instance && Variable_GetById(instance, id, index, result);
}

bool Variable_SetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& value) {
    // A write that reaches no instance still reports success. When several are written, the last
    // one decides the result.
    bool result = true;
    if (target == -3) {
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance)) result = Variable_SetById(instance, id, index, value);
    } else if (target >= 100000) {
        CInstance* instance = Instance_FindById(target);
        if (instance && !instance->i_marked) result = Variable_SetById(instance, id, index, value);
    } else if (target >= 0) {
        // Target 5 is an object and writes to all its live instances; 100,005 would have been
        // taken as an instance id above.
        if (CObject* object = Object_FindByIndex(target)) {
            for (auto* node = object->instances_recursive.Head(); node; node = node->next)
                if (Live(node->item)) result = Variable_SetById(node->item, id, index, value);
        }
        // Writes go to the re-link queue even when the object was found, whereas a read turns to
        // the queues only if the object gave no live instance. The activation queue is not written
        // to.
        for (int32_t i = 0; i < RelinkQueue.count; ++i) {
            CInstance* instance = RelinkQueue.items[i];
            if (Live(instance) && instance->i_objindex == target) result = Variable_SetById(instance, id, index, value);
        }
    } else {
        result = false;
    }
    return result;
}
