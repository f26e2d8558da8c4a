// The script benchmark's programs (bench/script, each with a Lua 5.4 twin): packed with our
// compiler and run on the virtual machine. bench/script-bench compares them with Lua.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/VM_World.h"
#include "Files/Runner/Runner.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"
#include "Packer.h"
#include "Platform/MemoryManager.h"

namespace {

// The world of the programs: instances are variable lists, every variable (x, y and speed
// included) one of the list's. The programs run for the first; all of them make the room that
// with (all) visits. argument0 to argument15 are the built-in variables that read the script's
// argument slots.
constexpr int kInstances = 1000;
CVariableList* g_instances[kInstances] = {};
int32_t g_firstArgument = -1;

CVariableList* VariablesOf(CInstance* instance) { return reinterpret_cast<CVariableList*>(instance); }

bool NoAccess(CInstance*, int32_t, ScriptValue*) { return false; }

bool Get(CInstance* instance, int32_t id, int32_t index, ScriptValue& result) {
    if (id >= g_firstArgument && id < g_firstArgument + SCRIPT_ARGUMENT_SLOTS)
        return ScriptValue_GetArrayElement(result, ScriptArguments[id - g_firstArgument], index);
    return VariablesOf(instance)->Get(id, index, result);
}

bool Set(CInstance* instance, int32_t id, int32_t index, ScriptValue& value) {
    VariablesOf(instance)->Set(id, index, value);
    return !ArrayAccessError.failed;
}

bool CollectAll(int32_t target, void (*visit)(CInstance* instance, void* context), void* context) {
    if (target != -3) return false;
    for (CVariableList* instance : g_instances) visit(reinterpret_cast<CInstance*>(instance), context);
    return true;
}

// Packs and loads bench/script once; false when it does not pack.
bool LoadPrograms() {
    static int loaded = -1;
    if (loaded >= 0) return loaded == 1;
    loaded = 0;
    Pack_RegisterRunnerNames();
    for (int i = 0; i < SCRIPT_ARGUMENT_SLOTS; ++i) {
        std::string name = "argument" + std::to_string(i);
        if (Variable_FindBuiltIn(name.c_str()) < 0) Variable_AddBuiltIn(name.c_str(), NoAccess, nullptr);
        if (i == 0) g_firstArgument = Variable_FindBuiltIn(name.c_str());
    }
    for (CVariableList*& instance : g_instances) instance = new CVariableList();
    VM_World.getVariable = Get;
    VM_World.setVariable = Set;
    VM_World.collectInstances = CollectAll;

    Project project;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!Project_Read(ZORVEX_SCRIPT_BENCH, &project, &error) || !Pack(project, PackOptions{}, &bytes, &error)) {
        std::fprintf(stderr, "script bench: %s\n", error.c_str());
        return false;
    }
    auto* image = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
    std::memcpy(image, bytes.data(), bytes.size());
    if (!ScanGameData(image, uint32_t(bytes.size())) || !LoadGameData() || !Script_Prepare()) return false;
    loaded = 1;
    return true;
}

void BM_Script(benchmark::State& state, const char* name) {
    if (!LoadPrograms()) {
        state.SkipWithError("the benchmark programs do not load");
        return;
    }
    int32_t index = Script_Find(name);
    auto* self = reinterpret_cast<CInstance*>(g_instances[0]);
    // A program may come with NAME_setup, run once before it is timed.
    int32_t setup = Script_Find((std::string(name) + "_setup").c_str());
    if (setup >= 0) {
        ScriptValue ignored{};
        Script_Execute(setup, self, self, 0, &ignored, nullptr);
        ScriptValue_Free(ignored);
    }
    for (auto _ : state) {
        ScriptValue result{};
        Script_Execute(index, self, self, 0, &result, nullptr);
        benchmark::DoNotOptimize(result);
        ScriptValue_Free(result);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Script, fib, "fib")->Name("Script/fib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, loops, "loops")->Name("Script/loops")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, strings, "strings")->Name("Script/strings")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, arrays, "arrays")->Name("Script/arrays")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, calls, "calls")->Name("Script/calls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, game, "game")->Name("Script/game")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, buffers, "buffers")->Name("Script/buffers")->Unit(benchmark::kMillisecond);
