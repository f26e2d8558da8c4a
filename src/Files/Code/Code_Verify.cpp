#include "Files/Code/Code_Verify.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Load.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_Names.h"

namespace {

// What an item on the value stack is: a VMType of the items instructions name (d, f, i, l, b, v,
// s), or the record a with-block keeps under its body, which no instruction but popenv may touch.
using Item = uint8_t;
constexpr Item kWithRecord = 16;

// A deeper stack than this is refused: code from our compiler stays far below it, and it bounds
// the verifier's own work.
constexpr size_t kMaxDepth = 1024;

bool IsItemType(int type) { return type <= VMType_String; }

const char* ItemName(Item item) {
    static const char* const kNames[] = {"d", "f", "i", "l", "b", "v", "s"};
    return item == kWithRecord ? "a with-block record" : kNames[item];
}

// What follows an instruction on a path.
enum class Flow { Next, Stops };

class Verifier {
public:
    Verifier(const uint8_t* code, uint32_t size, CodeVerifyFailure* failure)
        : m_code(code), m_size(size), m_failure(failure) {}

    bool Run() {
        if (!Decode()) return false;
        if (!Reach(0, {})) return false;
        while (!m_pending.empty()) {
            uint32_t pc = m_pending.back();
            m_pending.pop_back();
            if (!Walk(pc)) return false;
        }
        return true;
    }

private:
    // Finds where every instruction starts; a word or operand cut by the block's end is refused.
    bool Decode() {
        if (m_size % 4 != 0) return Fail(m_size & ~3u, "the block does not end on a word boundary");
        m_starts.assign(m_size / 4 + 1, false);
        m_meets.assign(m_size / 4 + 1, false);
        std::vector<uint32_t> branches;
        for (uint32_t pc = 0; pc < m_size;) {
            VMInstruction instruction;
            if (!VM_DecodeInstruction(m_code, m_size, pc, &instruction))
                return Fail(pc, "an instruction runs past the end of the block");
            m_starts[pc / 4] = true;
            if (VM_IsBranch(instruction.word)) branches.push_back(pc);
            pc += instruction.size;
        }
        m_starts[m_size / 4] = true;
        // Where a branch may land, paths can meet: the walk that falls through there checks it.
        for (uint32_t pc : branches) {
            int64_t to = int64_t(pc) + 4 * int64_t(VM_BranchOffset(ReadU32(m_code + pc)));
            if (to >= 0 && to <= int64_t(m_size) && m_starts[size_t(to) / 4]) m_meets[size_t(to) / 4] = true;
        }
        return true;
    }

    bool Fail(uint32_t offset, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        m_failure->offset = offset;
        va_list args;
        va_start(args, format);
        std::vsnprintf(m_failure->reason, sizeof m_failure->reason, format, args);
        va_end(args);
        return false;
    }

    // Records the stack a path brings to pc: the first path queues pc, later ones must agree.
    bool Reach(uint32_t pc, const std::vector<Item>& stack) {
        auto [known, fresh] = m_states.try_emplace(pc, stack);
        if (fresh) {
            m_pending.push_back(pc);
            return true;
        }
        if (known->second.size() != stack.size())
            return Fail(pc, "paths meet with %zu and %zu stack items", known->second.size(), stack.size());
        if (known->second != stack) return Fail(pc, "paths meet with stack items of different types");
        return true;
    }

    // Follows one path from pc until it stops or reaches an instruction another path reaches.
    bool Walk(uint32_t pc) {
        m_stack = m_states[pc];
        for (;;) {
            if (pc == m_size) return End(pc);
            VMInstruction instruction;
            VM_DecodeInstruction(m_code, m_size, pc, &instruction);
            Flow flow;
            if (!Step(instruction, &flow)) return false;
            if (m_stack.size() > kMaxDepth) return Fail(pc, "the stack grows deeper than %zu items", kMaxDepth);
            if (flow == Flow::Stops) return true;
            pc += instruction.size;
            if (m_meets[pc / 4]) return Reach(pc, m_stack);
        }
    }

    // The block's end: at the outermost level what is left on top becomes the code's result.
    bool End(uint32_t pc) {
        if (!m_stack.empty() && m_stack.back() != VMType_Variable)
            return Fail(pc, "the block ends with %s on top of the stack, not a value", ItemName(m_stack.back()));
        return true;
    }

    // Takes the top item, which must be of the type the instruction names.
    bool Take(uint32_t pc, Item expected, const char* what) {
        if (m_stack.empty()) return Fail(pc, "%s: the stack is empty", what);
        if (m_stack.back() != expected)
            return Fail(pc, "%s: expects %s, the stack holds %s", what, ItemName(expected), ItemName(m_stack.back()));
        m_stack.pop_back();
        return true;
    }

    bool TakeTruth(uint32_t pc) {
        if (!m_stack.empty() && m_stack.back() == VMType_Bool) {
            m_stack.pop_back();
            return true;
        }
        return Take(pc, VMType_Int, "the branch's truth word");
    }

    // The target of a branch word at pc: an instruction of the block or its end.
    bool Target(const VMInstruction& instruction, uint32_t* target) {
        int64_t to = int64_t(instruction.pc) + 4 * int64_t(VM_BranchOffset(instruction.word));
        if (to < 0 || to > int64_t(m_size)) return Fail(instruction.pc, "a branch leaves the block");
        if (!m_starts[size_t(to) / 4]) return Fail(instruction.pc, "a branch lands inside an instruction");
        *target = uint32_t(to);
        return true;
    }

    bool Branch(const VMInstruction& instruction) {
        uint32_t target;
        return Target(instruction, &target) && Reach(target, m_stack);
    }

    bool Step(const VMInstruction& in, Flow* flow) {
        *flow = Flow::Next;
        const uint32_t pc = in.pc;
        const uint32_t word = in.word;
        const int first = VM_FirstType(word), second = VM_SecondType(word);
        const uint8_t opcode = VM_Opcode(word);
        switch (opcode) {
        case VMOp_Conv:
            if (!IsItemType(first) || !IsItemType(second)) return Stops(flow);
            if (!Take(pc, Item(first), "conv")) return false;
            m_stack.push_back(Item(second));
            return true;
        case VMOp_Mul: case VMOp_Div: case VMOp_Rem: case VMOp_Mod: case VMOp_Add: case VMOp_Sub:
        case VMOp_And: case VMOp_Or: case VMOp_Xor: case VMOp_Shl: case VMOp_Shr: {
            if (!IsItemType(first) || !IsItemType(second)) return Stops(flow);
            if (!Take(pc, Item(first), VM_Mnemonic(opcode)) || !Take(pc, Item(second), VM_Mnemonic(opcode)))
                return false;
            int result = BinaryResult(opcode, second, first);
            if (result < 0) return Stops(flow);
            m_stack.push_back(Item(result));
            return true;
        }
        case VMOp_Neg:
        case VMOp_Not:
            // The item changes in place; any other type leaves the stack as it is.
            if (IsItemType(first) && !Take(pc, Item(first), VM_Mnemonic(opcode))) return false;
            if (IsItemType(first)) m_stack.push_back(Item(first));
            return true;
        case VMOp_Slt: case VMOp_Sle: case VMOp_Seq: case VMOp_Sne: case VMOp_Sge: case VMOp_Sgt:
            if (!IsItemType(first) || !IsItemType(second)) return Stops(flow);
            if (!Take(pc, Item(first), "a comparison") || !Take(pc, Item(second), "a comparison")) return false;
            m_stack.push_back(VMType_Bool);
            return true;
        case VMOp_Push: return Push(in);
        case VMOp_Pop: return Pop(in, flow);
        case VMOp_Dup: return Dup(in);
        case VMOp_Popz:
            if (IsItemType(first)) return Take(pc, Item(first), "popz");
            return true;
        case VMOp_Ret:
            // The returned item is a value: at the outermost level it is the code's result as it lies.
            if (first != VMType_Variable) return Fail(pc, "ret returns a %s item, not a value", VM_TypeSuffix(first));
            if (!Take(pc, VMType_Variable, "ret")) return false;
            return Stops(flow);
        case VMOp_Exit: return End(pc) && Stops(flow);
        case VMOp_B:
            if (!Branch(in)) return false;
            return Stops(flow);
        case VMOp_Bt:
        case VMOp_Bf: return TakeTruth(pc) && Branch(in);
        case VMOp_PushEnv:
            if (!Take(pc, VMType_Int, "pushenv's instance")) return false;
            m_stack.push_back(kWithRecord);
            return Branch(in);
        case VMOp_PopEnv: {
            if (m_stack.empty() || m_stack.back() != kWithRecord)
                return Fail(pc, "popenv without the record of a pushenv on top of the stack");
            bool leaves = ((word >> 16) & 0xFF) == kPopEnvExitType;
            if (!leaves && !Branch(in)) return false;
            m_stack.pop_back();
            return true;
        }
        case VMOp_Call: return Call(in, flow);
        case VMOp_Break:
            // The array-index check reads the index on top and leaves it there.
            if ((word & 0xFFFF) == 0xFFFF && (m_stack.empty() || m_stack.back() != VMType_Int))
                return Fail(pc, "the array-index check finds no index on top of the stack");
            return true;
        default: return Fail(pc, "unknown instruction 0x%08x", word);
        }
    }

    static bool Stops(Flow* flow) {
        *flow = Flow::Stops;
        return true;
    }

    // The type a binary instruction leaves for items of these types, or -1 when the virtual
    // machine refuses the pair (the run stops there). A value among the operands gives a value.
    static int BinaryResult(uint8_t opcode, int left, int right) {
        if (left == VMType_Variable || right == VMType_Variable) return VMType_Variable;
        if (opcode == VMOp_Add && left == VMType_String && right == VMType_String) return VMType_String;
        if (opcode == VMOp_Mul && right == VMType_String && (left == VMType_Double || left == VMType_Int))
            return VMType_String;
        bool bitwise = opcode == VMOp_And || opcode == VMOp_Or || opcode == VMOp_Xor;
        if (bitwise && left == VMType_Bool && right == VMType_Bool) return VMType_Bool;
        auto integer = [](int t) { return t == VMType_Int || t == VMType_Long; };
        if ((left == VMType_Double && (right == VMType_Double || integer(right))) ||
            (right == VMType_Double && integer(left)))
            return VMType_Double;
        if (left == VMType_Int && right == VMType_Int) return VMType_Int;
        if (integer(left) && integer(right)) return VMType_Long;
        return -1;
    }

    // The index and instance code a variable reference takes from the stack (index on top).
    bool TakeReference(uint32_t pc, uint32_t ref) {
        if (!Variable_Exists(int32_t(ref & kVarRefIdMask)))
            return Fail(pc, "variable %d does not exist", int32_t(ref & kVarRefIdMask));
        if (!(ref & kVarRefPlain) && !Take(pc, VMType_Int, "the array index")) return false;
        if (!(ref & kVarRefInstanceInWord) && !Take(pc, VMType_Int, "the instance code")) return false;
        return true;
    }

    bool Push(const VMInstruction& in) {
        int type = VM_FirstType(in.word);
        switch (type) {
        case VMType_Empty: m_stack.push_back(VMType_Int); return true;
        case VMType_String: {
            int32_t index = int32_t(ReadU32(in.operand));
            if (!Code_StringExists(index)) return Fail(in.pc, "string %d does not exist", index);
            m_stack.push_back(VMType_String);
            return true;
        }
        case VMType_Variable:
            if (!TakeReference(in.pc, ReadU32(in.operand))) return false;
            m_stack.push_back(VMType_Variable);
            return true;
        case VMType_Watch:
            // A text of the debugger's watch table (an index outside it pushes "").
            m_stack.push_back(VMType_String);
            return true;
        default:
            // Any other type pushes nothing.
            if (IsItemType(type)) m_stack.push_back(Item(type));
            return true;
        }
    }

    bool Pop(const VMInstruction& in, Flow* flow) {
        int order = VM_FirstType(in.word), type = VM_SecondType(in.word);
        if (order == VMType_Empty) return Rearrange(in);
        // Other orders and the float and typeless values stop the run there.
        if ((order != VMType_Int && order != VMType_Variable) || !IsItemType(type) || type == VMType_Float)
            return Stops(flow);
        uint32_t ref = ReadU32(in.operand);
        if (order == VMType_Int) return Take(in.pc, Item(type), "pop's value") && TakeReference(in.pc, ref);
        return TakeReference(in.pc, ref) && Take(in.pc, Item(type), "pop's value");
    }

    // pop.e moves the top item beneath the items that fill the next 4 * low byte bytes. Only
    // whole items move, and nothing is dropped from the stack.
    bool Rearrange(const VMInstruction& in) {
        int type = VM_SecondType(in.word);
        int below = 4 * int8_t(in.word & 0xFF), drop = int8_t((in.word >> 8) & 0xFF);
        if (!IsItemType(type)) return Fail(in.pc, "pop.e moves an item without a type");
        if (drop != 0) return Fail(in.pc, "pop.e drops items from the stack");
        if (!Take(in.pc, Item(type), "pop.e")) return false;
        size_t first = m_stack.size();
        int moved = 0;
        for (; moved < below; moved += ItemBytes(m_stack[--first]))
            if (first == 0 || m_stack[first - 1] == kWithRecord)
                return Fail(in.pc, "pop.e moves an item below what the stack holds");
        if (moved != below) return Fail(in.pc, "pop.e splits an item");
        m_stack.insert(m_stack.begin() + std::ptrdiff_t(first), Item(type));
        return true;
    }

    static int ItemBytes(Item item) {
        static constexpr int kBytes[] = {8, 4, 4, 8, 4, 16, 4};
        return kBytes[item];
    }

    bool Dup(const VMInstruction& in) {
        int type = VM_FirstType(in.word);
        // A second type or a type without items makes it do nothing.
        if (VM_SecondType(in.word) != 0 || !IsItemType(type)) return true;
        size_t count = (in.word & 0xFFFF) + 1;
        if (count > kMaxDepth) return Fail(in.pc, "the stack grows deeper than %zu items", kMaxDepth);
        if (type == VMType_Variable || type == VMType_String) {
            // Copies of the top item.
            if (m_stack.empty() || m_stack.back() != type) return Take(in.pc, Item(type), "dup");
            m_stack.insert(m_stack.end(), count, Item(type));
            return true;
        }
        // The top count items, as they lie.
        if (m_stack.size() < count) return Fail(in.pc, "dup copies %zu items, the stack holds %zu", count, m_stack.size());
        for (size_t k = m_stack.size() - count; k < m_stack.size(); ++k)
            if (m_stack[k] != type)
                return Fail(in.pc, "dup: expects %s, the stack holds %s", ItemName(Item(type)), ItemName(m_stack[k]));
        m_stack.insert(m_stack.end(), count, Item(type));
        return true;
    }

    bool Call(const VMInstruction& in, Flow* flow) {
        if (VM_FirstType(in.word) != VMType_Int) return Stops(flow);
        int32_t argc = int32_t(in.word & 0xFFFF);
        int32_t function = int32_t(ReadU32(in.operand));
        if (function >= 0 && function < FUNCTION_SCRIPT_BASE) {
            if (function >= BuiltinFunctions.count) return Fail(in.pc, "function %d does not exist", function);
            int32_t wanted = BuiltinFunctions.entries[function].argCount;
            if (wanted >= 0 && wanted != argc)
                return Fail(in.pc, "%s takes %d arguments, not %d", BuiltinFunctions.entries[function].name, wanted, argc);
        } else if (function >= FUNCTION_SCRIPT_BASE && function < FUNCTION_EXTENSION_BASE) {
            // An empty slot of the table is the machine's own error when the call runs.
            if (function - FUNCTION_SCRIPT_BASE >= Scripts.count)
                return Fail(in.pc, "script %d does not exist", function - FUNCTION_SCRIPT_BASE);
            if (argc > SCRIPT_ARGUMENT_SLOTS)
                return Fail(in.pc, "a script is called with %d arguments (at most %d)", argc, SCRIPT_ARGUMENT_SLOTS);
        } else if (function < FUNCTION_EXTENSION_BASE) {
            return Fail(in.pc, "function %d does not exist", function);
        }
        if (size_t(argc) > m_stack.size())
            return Fail(in.pc, "a call takes %d arguments, the stack holds %zu items", argc, m_stack.size());
        for (int32_t k = 0; k < argc; ++k)
            if (!Take(in.pc, VMType_Variable, "a call's argument")) return false;
        m_stack.push_back(VMType_Variable);
        return true;
    }

    const uint8_t* m_code;
    uint32_t m_size;
    CodeVerifyFailure* m_failure;
    std::vector<bool> m_starts;                                  // by word: an instruction starts there
    std::vector<bool> m_meets;                                   // by word: a branch may land there
    std::unordered_map<uint32_t, std::vector<Item>> m_states;    // the stack where paths meet
    std::vector<uint32_t> m_pending;                             // reached, not yet walked
    std::vector<Item> m_stack;                                   // the walked path's stack
};

}  // namespace

bool Code_Verify(const uint8_t* code, uint32_t size, CodeVerifyFailure* failure) {
    return Verifier(code, size, failure).Run();
}

bool Code_VerifyEntries() {
    for (int32_t i = 0; i < g_GameFile.codeCount; ++i) {
        const char* name;
        uint8_t* code;
        uint32_t length;
        if (!Code_GetEntry(i, &name, &code, &length)) continue;
        CodeVerifyFailure failure;
        if (Code_Verify(code, length, &failure)) continue;
        char text[512];
        std::snprintf(text, sizeof text, "Code %s (entry %d) is refused at offset %u: %s", name ? name : "<unnamed>",
                      i, failure.offset, failure.reason);
        ProgramConsole->Output("%s\n", text);
        ShowMessageBox(text);
        return false;
    }
    return true;
}
