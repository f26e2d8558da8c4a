#include "Files/Variable/ScriptArguments.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kChunkSlots = SCRIPT_ARGUMENT_CHUNK / sizeof(ScriptValue);
// Every chunk in order.
std::vector<ScriptValue*> g_Chunks;

// A chunk of empty windows (all bytes zero) on a boundary of its size, added to the list.
ScriptValue* NewChunk() {
    auto* chunk = static_cast<ScriptValue*>(std::aligned_alloc(SCRIPT_ARGUMENT_CHUNK, SCRIPT_ARGUMENT_CHUNK));
    std::memset(static_cast<void*>(chunk), 0, SCRIPT_ARGUMENT_CHUNK);
    g_Chunks.push_back(chunk);
    return chunk;
}

}  // namespace

ScriptValue* ScriptArguments = NewChunk();
int32_t ScriptArgumentCount = 0;
int32_t ScriptArgumentsInUse = 0;

ScriptValue* ScriptArguments_NextChunk(const ScriptValue* last) {
    size_t i = 0;
    while (g_Chunks[i] + kChunkSlots != last + SCRIPT_ARGUMENT_SLOTS) ++i;
    return i + 1 < g_Chunks.size() ? g_Chunks[i + 1] : NewChunk();
}

void Arguments_Free() {
    ScriptArguments_Release(ScriptArguments, SCRIPT_ARGUMENT_SLOTS);
    ScriptArgumentsInUse = 0;
    for (size_t i = 1; i < g_Chunks.size(); ++i) std::free(g_Chunks[i]);
    g_Chunks.resize(1);
}
