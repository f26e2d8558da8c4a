/*
 * Decodes one operand from raw bytes into a VMOperand, replacing a variable's type with that of
 * the value it holds. Reading a string operand only looks its text up by index; VM_TakeString is a
 * separate, later step that replaces that pointer using the same bytes.
 */
#include "Files/Code/VM_Operand.h"

#include "Files/Code/VM_Strings.h"

bool VM_ReadOperand(int type, const uint8_t* at, const VMOperandErrors& errors, VMRunState* state,
                    VMOperand* out) {
    // The default case fills in only the type, so these resets keep a reused operand from carrying
    // old values.
    out->variable = false;
    out->s = nullptr;
    out->l = 0;
    switch (type) {
    case VMType_Double: out->type = type; out->d = VM_Load<double>(at); return true;
    case VMType_Float: out->type = type; out->f = VM_Load<float>(at); return true;
    case VMType_Int:
    case VMType_Bool: out->type = type; out->i = VM_Load<int32_t>(at); return true;
    case VMType_Long: out->type = type; out->l = VM_Load<int64_t>(at); return true;
    case VMType_String:
        if (errors.handler) break;
        out->type = VMType_String;
        out->s = const_cast<char*>(VMString_Get(VM_Load<uint32_t>(at)));
        return true;
    case VMType_Variable: {
        ScriptValue value = VM_Load<ScriptValue>(at);
        // Stays true after the type is rewritten: a VALUE_INT32 of 7 gives VMType_Int, i = 7,
        // variable = true.
        out->variable = true;
        // The whole kind word decides: a value with flag bits set is malformed here.
        switch (value.kind) {
        case VALUE_REAL: out->type = VMType_Double; out->d = value.real; return true;
        case VALUE_INT64: out->type = VMType_Long; out->l = value.v64; return true;
        case VALUE_INT32: out->type = VMType_Int; out->i = value.v32; return true;
        case VALUE_STRING:
            // Leaves the inner switch only; the break after it leads to the shared string error.
            if (errors.handler) break;
            out->type = VMType_String;
            out->s = value.str;
            return true;
        case VALUE_ARRAY: VMError(state, "%s", errors.arrayMessage); return false;
        case VALUE_UNDEFINED:
            VMError(state, "%s", errors.strictKinds ? errors.otherMessage : "undefined value");
            return false;
        case VALUE_PTR:
            VMError(state, "%s", errors.strictKinds ? errors.otherMessage : "illegal pointer use");
            return false;
        default: VMError(state, "%s", errors.otherMessage); return false;
        }
        break;
    }
    default:
        // Any other type goes to the instruction's own check of its combinations.
        out->type = type;
        return true;
    }
    // Both paths here tested errors.handler, so it is non-null for %s.
    VMError(state, "%s :: Execution Engine - Cannot operate on string type", errors.handler);
    return false;
}

// Pass the operand's encoded type, not operand->type: a variable holding text reads back as
// VMType_String, and its ScriptValue bytes would be taken as a string index.
void VM_TakeString(int type, const uint8_t* at, VMOperand* operand) {
    if (type == VMType_String) operand->s = VMString_Take(VM_Load<uint32_t>(at));
    // A variable's text moves out with the value, which is not released after this.
}
