// Defining and calling functions of shared libraries from game code.
#include <cstdint>
#include <cstdio>
#include <utility>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Value.h"
#include "Files/Support/Support_DLL.h"

namespace {

using Args = ScriptValue*;

constexpr int32_t kTypeString = 1;  // ty_string; every other type is a real
constexpr int32_t kStdcall = 1;     // dll_stdcall; every other convention is cdecl

int32_t KindOf(const ScriptValue& type) { return Value_Rounded(type) == kTypeString ? EXTERNAL_KIND_STRING : EXTERNAL_KIND_REAL; }

// Defines through the external-call layer; a library or function name that is not a text defines
// nothing. Reports a failed definition; the index, or -1.
int32_t Define(const Args args, int32_t convention, int32_t count, const int32_t* kinds, const ScriptValue& resultType) {
    const char* library = Value_Text(args[0]);
    const char* name = Value_Text(args[1]);
    int32_t index = library && name ? External_Define(library, name, convention, count, kinds, KindOf(resultType) == EXTERNAL_KIND_STRING)
                                    : -1;
    if (index == -1) Function_ReportError(false, "Error defining an external function.");
    return index;
}

// (library, name, call type, result type, n, n argument types).
void F_ExternalDefine(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    int32_t n = argc >= 5 ? Value_Rounded(args[4]) : -1;
    if (argc < 5 || argc - 5 != n) return Function_ReportError(false, "Wrong number of arguments to external_define()");
    if (n > EXTERNAL_MAX_ARGUMENTS) return Function_ReportError(false, "DLL functions can have at most 16 arguments");
    int32_t kinds[EXTERNAL_MAX_ARGUMENTS] = {};
    for (int32_t i = 0; i < n; ++i) {
        if (n > 4 && Value_Rounded(args[5 + i]) != 0)
            return Function_ReportError(false, "DLL functions with more than 4 arguments cannot have string arguments");
        kinds[i] = KindOf(args[5 + i]);
    }
    int32_t convention = Value_Rounded(args[2]) == kStdcall ? kStdcall : 0;
    ScriptValue_SetReal(result, Define(args, convention, n, kinds, args[3]));
}

// (library, name, K argument types, result type) for K up to 4; (library, name, result type)
// with K real arguments above that. Always cdecl.
template <int32_t K>
void F_ExternalDefineK(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t kinds[EXTERNAL_MAX_ARGUMENTS] = {};
    const bool typed = K <= 4;
    if (typed)
        for (int32_t i = 0; i < K; ++i) kinds[i] = KindOf(args[2 + i]);
    ScriptValue_SetReal(result, Define(args, 0, K, kinds, args[typed ? 2 + K : 2]));
}

void F_ExternalCall(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc < 1 || argc - 1 > EXTERNAL_MAX_ARGUMENTS) return;
    External_Call(Value_Rounded(args[0]), argc - 1, args + 1, result);
}

template <int32_t K>
void F_ExternalCallK(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    External_Call(Value_Rounded(args[0]), K, args + 1, result);
}

void F_ExternalFree(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (const char* library = Value_Text(args[0])) External_Free(library);
}

template <int32_t K>
void RegisterPair() {
    char define[32], call[32];
    std::snprintf(define, sizeof define, "external_define%d", K);
    std::snprintf(call, sizeof call, "external_call%d", K);
    Function_Register(define, F_ExternalDefineK<K>, K <= 4 ? 3 + K : 3);
    Function_Register(call, F_ExternalCallK<K>, 1 + K);
}

template <int32_t... K>
void RegisterPairs(std::integer_sequence<int32_t, K...>) {
    (RegisterPair<K>(), ...);
}

}  // namespace

void RegisterExternalFunctions() {
    Function_Register("external_define", F_ExternalDefine, -1);
    Function_Register("external_call", F_ExternalCall, -1);
    Function_Register("external_free", F_ExternalFree, 1);
    RegisterPairs(std::make_integer_sequence<int32_t, 9>{});
}
