#pragma once
// The item a value instruction pushes: a plain item of the computed type, or a variable of the
// computed kind when an operand was a variable.
#include <cstdint>

#include "Files/Code/VM.h"
#include "Files/Code/VM_Strings.h"

struct VMResult {
    int type = VMType_Double;
    union {
        double d;
        float f;
        int32_t i;
        int64_t l;
    };
    char* s = nullptr;  // owned text of a string result

    VMResult() : l(0) {}
    void SetDouble(double v) { type = VMType_Double; d = v; }
    void SetFloat(float v) { type = VMType_Float; f = v; }
    void SetInt(int32_t v) { type = VMType_Int; i = v; }
    void SetLong(int64_t v) { type = VMType_Long; l = v; }
    void SetBool(bool v) { type = VMType_Bool; i = v ? 1 : 0; }
    void SetString(char* text) { type = VMType_String; s = text; }

    // The result as a value: reals for doubles, floats and booleans.
    ScriptValue AsValue() const {
        ScriptValue value{};
        switch (type) {
        case VMType_Double: ScriptValue_SetReal(value, d); break;
        case VMType_Float: ScriptValue_SetReal(value, f); break;
        case VMType_Int: value.kind = VALUE_INT32; value.v32 = i; break;
        case VMType_Long: value.kind = VALUE_INT64; value.v64 = l; break;
        case VMType_Bool: ScriptValue_SetReal(value, i); break;
        default: value.kind = VALUE_STRING; value.str = s; break;
        }
        return value;
    }

    // Pushes the result below top; returns the new top.
    uint8_t* Push(uint8_t* top, bool asVariable) const {
        if (asVariable) {
            top -= sizeof(ScriptValue);
            VM_Store(top, AsValue());
            return top;
        }
        switch (type) {
        case VMType_Double: top -= 8; VM_Store(top, d); break;
        case VMType_Long: top -= 8; VM_Store(top, l); break;
        case VMType_Float: top -= 4; VM_Store(top, f); break;
        case VMType_String: top -= 4; VM_Store(top, VMString_Add(s)); break;
        default: top -= 4; VM_Store(top, i); break;
        }
        return top;
    }
};
