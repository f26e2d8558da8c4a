// Variables whose names are only known at run time: the globals and the variables of self.
#include <cstdint>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_World.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Value.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"

namespace {

using Args = ScriptValue*;

// The variable id of the name argument; false when the argument is not a text.
bool NameId(const ScriptValue& name, int32_t& id) {
    const char* text = Value_Text(name);
    if (!text) return false;
    id = Variable_GetId(text);
    return true;
}

// The element index of the index arguments (none: the whole value); false, after the report,
// for an index of 32000 or more.
bool ElementIndex(const Args args, int32_t count, int32_t& index) {
    if (count == 0) {
        // Without index arguments the access is to the variable as a whole, which this marker
        // tells the getter and setter.
        index = ARRAY_NO_INDEX;
        return true;
    }
    // Added up in 64 bits, so multiplying by the stride cannot overflow.
    int64_t element = 0;
    for (int32_t k = 0; k < count; ++k) {
        // The name sits in args[0], so the indices start at args[1].
        int32_t part = Real_RoundToInt32(Value_Number(args[1 + k]));
        if (part >= ARRAY_ROW_STRIDE) {
            Function_ReportError(false, "Array index >= 32000");
            return false;
        }
        // Flattens two indices into one number, the first counting whole rows: (2, 5) becomes 2 *
        // 32000 + 5 = 64005. One index passes through unchanged. The highest pair, 31999 twice,
        // gives 1023999999, which fits 32 bits.
        element = element * ARRAY_ROW_STRIDE + part;
    }
    index = static_cast<int32_t>(static_cast<uint32_t>(element));
    return true;
}

// Where the variables live: the global list or self's variables.
struct Scope {
    // When set, self is not looked at and may be null.
    bool global;
    CInstance* self;

    bool Exists(int32_t id) const {
        if (global) return Variable_GlobalList && Variable_GlobalList->Contains(id);
        if (!self) return false;
        // Ids below the limit belong to the built-in variables, which every instance has, so they
        // are not looked up in its own list.
        if (id < VARIABLE_BUILTIN_LIMIT) return true;
        CVariableList* variables = VM_World.instanceVariables(self);
        // An instance may have no list, which counts as not having the variable.
        return variables && variables->Contains(id);
    }
    // Without a global list or an instance, result stays as it came in.
    void Get(int32_t id, int32_t index, ScriptValue& result) const {
        if (global) {
            if (Variable_GlobalList) Variable_GetGlobal(id, index, result);
        } else if (self) {
            VM_World.getVariable(self, id, index, result);
        }
    }
    // Without a global list or an instance, the value is dropped with no report.
    void Set(int32_t id, int32_t index, ScriptValue& value) const {
        if (global) {
            if (Variable_GlobalList) Variable_SetGlobal(id, index, value);
        } else if (self) {
            VM_World.setVariable(self, id, index, value);
        }
    }
};

// The scope is a template argument, so one body serves both families and each still registers as a
// plain function.
template <bool Global>
void F_VariableExists(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    int32_t id;
    if (NameId(args[0], id)) ScriptValue_SetReal(result, Scope{Global, self}.Exists(id) ? 1 : 0);
}

// (name, indices...) into the result.
template <bool Global, int Indices>
void F_VariableGet(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    int32_t id, index;
    // The order matters: id and index start out unset and are read only after both helpers have
    // succeeded. A name that is not a text ends the call before any index is looked at.
    if (NameId(args[0], id) && ElementIndex(args, Indices, index)) Scope{Global, self}.Get(id, index, result);
}

// (name, indices..., value).
template <bool Global, int Indices>
void F_VariableSet(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    int32_t id, index;
    // The value follows the name and the indices, so with two indices it is args[3].
    if (NameId(args[0], id) && ElementIndex(args, Indices, index))
        Scope{Global, self}.Set(id, index, args[1 + Indices]);
}

// The argument counts must match the templates: a getter takes the name and its indices, a setter
// one more for the value.
template <bool Global>
void RegisterScope(const char* exists, const char* get, const char* arrayGet, const char* array2Get,
                   const char* set, const char* arraySet, const char* array2Set) {
    Function_Register(exists, F_VariableExists<Global>, 1);
    Function_Register(get, F_VariableGet<Global, 0>, 1);
    Function_Register(arrayGet, F_VariableGet<Global, 1>, 2);
    Function_Register(array2Get, F_VariableGet<Global, 2>, 3);
    Function_Register(set, F_VariableSet<Global, 0>, 2);
    Function_Register(arraySet, F_VariableSet<Global, 1>, 3);
    Function_Register(array2Set, F_VariableSet<Global, 2>, 4);
}

}  // namespace

// The names with "local" reach the variables of self, not those declared inside a script.
void RegisterVariableFunctions() {
    RegisterScope<true>("variable_global_exists", "variable_global_get", "variable_global_array_get",
                        "variable_global_array2_get", "variable_global_set", "variable_global_array_set",
                        "variable_global_array2_set");
    RegisterScope<false>("variable_local_exists", "variable_local_get", "variable_local_array_get",
                         "variable_local_array2_get", "variable_local_set", "variable_local_array_set",
                         "variable_local_array2_set");
}
