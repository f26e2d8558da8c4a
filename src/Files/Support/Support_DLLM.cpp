// x86-64 Linux has one C calling convention, so cdecl and stdcall functions are called alike:
// every shape is a direct call through a function-pointer type with exactly its parameter list,
// doubles and text pointers in order, generated from the shape's argument count and string bits.
#include "Files/Support/Support_DLLM.h"

#include <array>
#include <cstddef>
#include <utility>

#include "Files/Base/Common.h"
#include "Files/Variable/ScriptValue.h"

namespace {

template <bool IsString>
struct Param {
    using Type = double;
    static double Get(const ExternalArgument& argument) { return argument.real; }
};
template <>
struct Param<true> {
    using Type = const char*;
    static const char* Get(const ExternalArgument& argument) { return argument.text; }
};

template <uint32_t Mask, size_t I>
using ParamAt = Param<((Mask >> I) & 1u) != 0>;

using Shape = void (*)(void* entry, const ExternalArgument* args, bool resultIsString, ScriptValue& result);

template <uint32_t Mask, size_t... I>
void CallShape(void* entry, const ExternalArgument* args, bool resultIsString, ScriptValue& result,
               std::index_sequence<I...>) {
    if (resultIsString) {
        using Function = const char* (*)(typename ParamAt<Mask, I>::Type...);
        const char* text = reinterpret_cast<Function>(entry)(ParamAt<Mask, I>::Get(args[I])...);
        ScriptValue_SetString(result, text ? String_Duplicate(text) : nullptr);
    } else {
        using Function = double (*)(typename ParamAt<Mask, I>::Type...);
        ScriptValue_SetReal(result, reinterpret_cast<Function>(entry)(ParamAt<Mask, I>::Get(args[I])...));
    }
}

template <size_t Count, uint32_t Mask>
void Call(void* entry, const ExternalArgument* args, bool resultIsString, ScriptValue& result) {
    CallShape<Mask>(entry, args, resultIsString, result, std::make_index_sequence<Count>{});
}

// Mixed shapes of 0 to 4 arguments lie at (2^count - 1) + string bits.
constexpr int32_t kMixedMax = 4;
constexpr size_t CountAt(size_t position) {
    size_t count = 0;
    while ((size_t(2) << count) <= position + 1) ++count;
    return count;
}
constexpr uint32_t MaskAt(size_t position) { return uint32_t(position + 1 - (size_t(1) << CountAt(position))); }

template <size_t... P>
constexpr std::array<Shape, sizeof...(P)> MixedShapes(std::index_sequence<P...>) {
    return {&Call<CountAt(P), MaskAt(P)>...};
}
template <size_t... C>
constexpr std::array<Shape, sizeof...(C)> RealShapes(std::index_sequence<C...>) {
    return {&Call<C + kMixedMax + 1, 0>...};
}

constexpr auto kMixedShapes = MixedShapes(std::make_index_sequence<(1u << (kMixedMax + 1)) - 1>{});
constexpr auto kRealShapes = RealShapes(std::make_index_sequence<16 - kMixedMax>{});

}  // namespace

void External_Invoke(void* entry, int32_t argCount, uint32_t stringMask, bool resultIsString,
                     const ExternalArgument* args, ScriptValue& result) {
    Shape shape = argCount <= kMixedMax ? kMixedShapes[(size_t(1) << argCount) - 1 + stringMask]
                                        : kRealShapes[size_t(argCount - kMixedMax - 1)];
    shape(entry, args, resultIsString, result);
}
