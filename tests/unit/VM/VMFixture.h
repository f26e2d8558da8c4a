#pragma once
// Runs hand-assembled bytecode through game files made by the writer: every program is a CODE
// entry, scripts name entries, and a small world of fake instances stands in for rooms.
#include <map>
#include <string>
#include <vector>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Strings.h"
#include "Files/Code/VM_World.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "Packer.h"
#include "Zorvex.h"
#include "unit/Runner/GameFileFixture.h"

// An instance of the fake world: its id, object, flags and own variables.
struct FakeInstance {
    FakeInstance(int32_t instanceId, int32_t objectIndex) : id(instanceId), object(objectIndex) {}
    int32_t id;
    int32_t object;
    bool marked = false;
    bool deactivated = false;
    CVariableList variables;
    CInstance* Handle() { return reinterpret_cast<CInstance*>(this); }
    static FakeInstance* Of(CInstance* instance) { return reinterpret_cast<FakeInstance*>(instance); }
};

// The room's instances in list order; objects are their indices (object 7 does not exist).
struct FakeWorld {
    std::vector<FakeInstance*> room;
    int32_t eventType = 3, eventNumber = 0, eventObject = 0, eventAction = 0;
    int stops = 0;
    inline static FakeWorld* current = nullptr;

    static bool Live(FakeInstance* i) { return !i->marked && !i->deactivated; }
    static FakeInstance* Find(int32_t id) {
        for (FakeInstance* i : current->room) {
            if (i->id == id) return i;
        }
        return nullptr;
    }
    static bool Get(CInstance* instance, int32_t id, int32_t index, ScriptValue& result) {
        return FakeInstance::Of(instance)->variables.Get(id, index, result);
    }
    static bool Set(CInstance* instance, int32_t id, int32_t index, ScriptValue& value) {
        FakeInstance::Of(instance)->variables.Set(id, index, value);
        return !ArrayAccessError.failed;
    }
    static bool GetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& result) {
        for (FakeInstance* i : current->room) {
            if (Live(i) && (target == -3 || i->object == target || i->id == target)) return Get(i->Handle(), id, index, result);
        }
        return false;
    }
    static bool SetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& value) {
        if (target < -3 || target == -1 || target == -2) return false;
        bool ok = true;
        for (FakeInstance* i : current->room) {
            if (Live(i) && (target == -3 || i->object == target || i->id == target)) ok = Set(i->Handle(), id, index, value);
        }
        return ok;
    }
    static bool Lives(const CInstance* instance) {
        return Live(const_cast<FakeInstance*>(reinterpret_cast<const FakeInstance*>(instance)));
    }
    static CInstance* FindLive(int32_t id) {
        FakeInstance* i = Find(id);
        return i && Live(i) ? i->Handle() : nullptr;
    }
    static bool Collect(int32_t target, void (*visit)(CInstance*, void*), void* context) {
        if (target == 7) return false;
        for (FakeInstance* i : current->room) {
            if (Live(i) && (target == -3 || i->object == target)) visit(i->Handle(), context);
        }
        return true;
    }
    static void Event(int32_t* type, int32_t* number, int32_t* object, int32_t* action) {
        *type = current->eventType;
        *number = current->eventNumber;
        *object = current->eventObject;
        *action = current->eventAction;
    }
    static const char* Description(int32_t type, int32_t) { return type == 3 ? "Step Event" : "Other Event"; }
    static const char* ObjectName(int32_t) { return "obj_player"; }
    static const char* TimeLineName(int32_t) { return "tl_intro"; }
    static CVariableList* Variables(CInstance* instance) { return &FakeInstance::Of(instance)->variables; }
    static void Stop() { ++current->stops; }

    void Install() {
        current = this;
        VM_World = {Get, Set, GetByTarget, SetByTarget, FindLive, Collect, Lives, Event, Description, ObjectName,
                    TimeLineName, Variables, Stop};
    }
};

class VMTest : public GameFileTest {
public:
    void SetUp() override {
        Code_ErrorFlag = Code_ErrorsOff = Code_RunStopped = Code_QuietErrors = false;
        Code_ShowErrors = false;
        Variable_InitGlobals();
        world.Install();
    }
    void TearDown() override {
        for (CCode* code : m_codes) delete code;
        m_codes.clear();
        Script_DeleteAll();
        Arguments_Free();
        VM_World = VM_NoWorld;
        Code_ErrorFlag = Code_ErrorsOff = Code_RunStopped = Code_QuietErrors = false;
        Code_ShowErrors = true;
        GameFileTest::TearDown();
    }

    static Assembly Asm(const std::string& source) {
        Assembly code;
        std::string error;
        EXPECT_TRUE(Assemble(source, &code, &error)) << error;
        return code;
    }

    // Loads the programs as CODE entries 0, 1, ... and the scripts over them; false when the
    // loader refuses them (its words are in console).
    bool TryLoad(const std::vector<std::pair<std::string, std::string>>& programs,
                 const std::vector<ScriptSpec>& scripts = {}) {
        std::vector<std::pair<std::string, Assembly>> entries;
        for (const auto& [name, text] : programs) entries.push_back({name, Asm(text)});
        std::vector<uint8_t> bytes = MakeGame({}, [&](GameFileWriter& w) {
            if (!scripts.empty()) WriteScripts(w, scripts);
            w.WriteCode(entries);
            w.WriteVariables();
            w.WriteFunctions();
        });
        return GameFileTest::Load(bytes, &console) && (scripts.empty() || Script_Prepare());
    }
    void Load(const std::vector<std::pair<std::string, std::string>>& programs,
              const std::vector<ScriptSpec>& scripts = {}) {
        ASSERT_TRUE(TryLoad(programs, scripts)) << console;
    }

    // Packs the scripts (name, source) with our packer, as bytecode for the virtual machine or as
    // source text for the tree interpreter ("-oldexec"), loads the game and prepares the scripts.
    // With sourceText, the virtual machine runs source text compiled when the game loads.
    void LoadCompiled(const std::vector<std::pair<const char*, const char*>>& scripts, bool vm) {
        LoadCompiled(scripts, vm, !vm);
    }
    void LoadCompiled(const std::vector<std::pair<const char*, const char*>>& scripts, bool vm, bool sourceText) {
        Switches.useVM = vm;
        Project project;
        project.name = "Compiled";
        for (const auto& [name, text] : scripts) project.scripts.push_back({name, {text, name, "", true}});
        project.rooms.push_back(ProjectRoom{});
        project.rooms.back().name = "room_compiled";
        std::vector<uint8_t> bytes;
        std::string error;
        PackOptions options;
        options.sourceText = sourceText;
        EXPECT_TRUE(Pack(project, options, &bytes, &error)) << error;
        EXPECT_TRUE(GameFileTest::Load(bytes));
        EXPECT_TRUE(Script_Prepare()) << (Code_ErrorText ? Code_ErrorText : "");
    }

    // Packs the scripts as a game (see LoadCompiled), runs the first for an instance in the room
    // (its result into *real where asked, -12345 unless a real) and gives what it printed; the game
    // is freed again.
    std::string RunCompiledScripts(const std::vector<std::pair<const char*, const char*>>& scripts, bool vm,
                                   double* real = nullptr) {
        LoadCompiled(scripts, vm);
        ScriptValue result{};
        ::testing::internal::CaptureStdout();
        FakeInstance self(100001, 0);
        world.room.push_back(&self);
        Script_Execute(0, self.Handle(), self.Handle(), 0, &result, nullptr);
        world.room.clear();
        std::string printed = ::testing::internal::GetCapturedStdout();
        if (real) *real = Real(result);
        ScriptValue_Free(result);
        Script_DeleteAll();
        FreeGameData();
        return printed;
    }
    std::string RunCompiledScript(const char* source, bool vm) {
        return RunCompiledScripts({{"scr_main", source}}, vm);
    }

    // Runs entry i for self and other; the result starts as real -99 and the console is kept.
    ScriptValue Run(int32_t entry = 0, CInstance* self = nullptr, CInstance* other = nullptr) {
        auto* code = new CCode(entry, false);
        m_codes.push_back(code);
        ScriptValue result{};
        ScriptValue_SetReal(result, -99.0);
        ::testing::internal::CaptureStdout();
        Code_Execute(self, other, code, &result);
        console = ::testing::internal::GetCapturedStdout();
        return result;
    }
    // Runs a one-entry program and gives its result.
    ScriptValue RunProgram(const std::string& text) {
        Load({{"zxs_Script_test", text}});
        return Run();
    }

    static double Real(const ScriptValue& v) { return v.Kind() == VALUE_REAL ? v.real : -12345.0; }
    // The text of an error, from the console line.
    bool Errored(const std::string& message) const { return console.find(message) != std::string::npos; }

    FakeWorld world;
    std::string console;

private:
    std::vector<CCode*> m_codes;
};

// Registers a test built-in once and keeps its index stable across tests.
inline int32_t EnsureTestBuiltin(const char* name, BuiltinFunction function, int32_t argc) {
    int32_t index;
    if (!Function_Find(name, &index)) {
        Function_Register(name, function, argc);
        Function_Find(name, &index);
    }
    return index;
}
