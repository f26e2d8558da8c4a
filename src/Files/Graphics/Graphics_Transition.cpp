/*
 * Keeps a step count and a table, indexed by kind, of function indices and names. A definition
 * resolves the name first and records it only when the function is found. The table starts empty
 * and grows on demand, its two arrays always resized together.
 */
#include "Files/Graphics/Graphics_Transition.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kFirstSteps = 80;
constexpr int32_t kKindLimit = 1000000;
constexpr int32_t kLastBuiltInKind = 21;
constexpr int32_t kGrowth = 1000;

int g_steps = kFirstSteps;

// The script transition table, indexed by kind; it lives for the whole run.
int32_t* g_functions;
char** g_names;
int32_t g_capacity;

void Record(int32_t kind, int32_t function, const char* name) {
    if (kind <= 0 || kind >= kKindLimit) return;
    if (kind >= g_capacity) {
        int32_t capacity = kind + kGrowth;
        MemoryManager::ReallocInPlace(g_functions, sizeof(int32_t) * size_t(capacity), __FILE__, __LINE__);
        MemoryManager::ReallocInPlace(g_names, sizeof(char*) * size_t(capacity), __FILE__, __LINE__);
        // Slots skipped by the growth must read as unbound. Binding kind 5 first makes 1005 slots,
        // of which only slot 5 is then filled.
        for (int32_t i = g_capacity; i < capacity; ++i) {
            g_functions[i] = -1;
            g_names[i] = nullptr;
        }
        g_capacity = capacity;
    }
    g_functions[kind] = function;
    // The table owns its name copies, so rebinding a kind releases the previous one.
    MemoryManager::Free(g_names[kind]);
    g_names[kind] = name ? String_Duplicate(name) : nullptr;
}

}  // namespace

int GR_Transition_Get_Steps() { return g_steps; }

void GR_Transition_Set_Steps(int steps) { g_steps = steps < 1 ? 1 : steps; }

bool GR_Transition_Define(int32_t kind, const char* name) {
    int32_t function;
    if (!name || !Function_Find(name, &function)) return false;
    Record(kind, function, name);
    return true;
}

// Before the first definition the capacity is 0, so each kind gives -1 without the null table
// being read.
int32_t GR_Transition_Function(int32_t kind) { return kind > 0 && kind < g_capacity ? g_functions[kind] : -1; }

bool TransFunctionExists(int32_t kind) {
    if (kind >= 1 && kind <= kLastBuiltInKind) return true;
    DebugConsole->Output("TransFunctionExists()\n");
    return false;
}
