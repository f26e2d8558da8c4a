/*
 * Turns a checked syntax tree into the machine's instruction words, together with a table that
 * pairs code offsets with source positions. Program generates statements and Expression a single
 * value; both use the same recursive walk, which writes to m_code. A stack of types mirrors at
 * compile time what the machine's stack will hold, so that conversions and instructions name the
 * right operand types. Jumps go through labels, which patch earlier branches once their place is
 * known. References to strings, functions and variables are recorded with their offsets. Finish
 * hands over both buffers and must come last.
 */
#include "Files/Code/Code_Generate.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Token.h"
#include "Files/Variable/Variable_Global.h"
#include "Platform/MemoryManager.h"

struct CodeGenLabel {
    const char* name;  // for diagnostics
    uint32_t position = 0;
    std::vector<uint32_t> pending;  // branch words waiting for the position
    bool placed = false;
    // Counted by break statements; With uses it to see whether its extra exit code is needed.
    int32_t breakCount = 0;
};

VMWriteBuffer::VMWriteBuffer(int32_t capacity) : m_capacity(capacity) {
    m_data = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(capacity), __FILE__, __LINE__, true));
}

VMWriteBuffer::~VMWriteBuffer() { MemoryManager::Free(m_data); }

void VMWriteBuffer::Write(uint32_t word) {
    // Doubling needs a capacity above 0; both buffers of CodeGen start with 16 bytes, room for
    // four words.
    while (m_capacity - m_size < 4) {
        m_capacity *= 2;
        MemoryManager::ReallocInPlace(m_data, size_t(m_capacity), __FILE__, __LINE__);
    }
    WriteU32(m_data + m_size, word);
    m_size += 4;
}

void VMWriteBuffer::Write64(uint64_t value) {
    // Low half first: 0x0000000100000002 is written as the words 2 and 1.
    Write(uint32_t(value));
    Write(uint32_t(value >> 32));
}

void VMWriteBuffer::Patch(uint32_t offset, uint32_t word) { WriteU32(m_data + offset, word); }
uint32_t VMWriteBuffer::Read(uint32_t offset) const { return ReadU32(m_data + offset); }

namespace {

constexpr int kNoType = VMType_Empty;

// Size in bytes by which Binary picks the wider operand's type for its result; types not named
// here count as 4.
int TypeSize(int type) {
    switch (type) {
    case VMType_Double:
    case VMType_Long: return 8;
    case VMType_Variable: return 16;
    default: return 4;
    }
}

uint32_t Word(uint8_t opcode, int first, int second = 0, uint16_t low = 0) {
    return VM_MakeWord(opcode, first, second, low);
}

uint8_t BinaryOpcode(int32_t op) {
    switch (op) {
    // A single = inside an expression is a comparison; assignments are statements of their own.
    case TOKEN_ASSIGN:
    case TOKEN_EQUAL: return VMOp_Seq;
    case TOKEN_LESS: return VMOp_Slt;
    case TOKEN_LESS_EQUAL: return VMOp_Sle;
    case TOKEN_NOT_EQUAL: return VMOp_Sne;
    case TOKEN_GREATER_EQUAL: return VMOp_Sge;
    case TOKEN_GREATER: return VMOp_Sgt;
    // The logical and the bitwise operator share an opcode; Binary tells them apart by converting
    // the operands to Bool or to Int.
    case TOKEN_AND:
    case TOKEN_BIT_AND: return VMOp_And;
    case TOKEN_OR:
    case TOKEN_BIT_OR: return VMOp_Or;
    case TOKEN_XOR:
    case TOKEN_BIT_XOR: return VMOp_Xor;
    case TOKEN_PLUS: return VMOp_Add;
    case TOKEN_MINUS: return VMOp_Sub;
    case TOKEN_TIMES: return VMOp_Mul;
    case TOKEN_DIVIDE: return VMOp_Div;
    case TOKEN_INT_DIVIDE: return VMOp_Rem;
    case TOKEN_MODULO: return VMOp_Mod;
    case TOKEN_SHIFT_LEFT: return VMOp_Shl;
    default: return VMOp_Shr;
    }
}

bool IsComparison(uint8_t opcode) { return opcode >= VMOp_Slt && opcode <= VMOp_Sgt; }

}  // namespace

CodeGen::CodeGen(const CodeText& code)
    : m_source(code), m_code(new VMWriteBuffer(16)), m_debug(new VMWriteBuffer(16)) {}

CodeGen::~CodeGen() {
    delete m_code;
    delete m_debug;
    for (CodeGenLabel* label : m_labels) delete label;
}

void CodeGen::Finish(VMWriteBuffer** code, VMWriteBuffer** debugInfo) {
    // Code that produced no instruction is handed over as null; the debug buffer is handed over
    // even when empty.
    if (m_code->Size() == 0) {
        delete m_code;
        m_code = nullptr;
    }
    *code = m_code;
    *debugInfo = m_debug;
    // Cleared so that the destructor does not delete buffers the caller now owns.
    m_code = nullptr;
    m_debug = nullptr;
}

void CodeGen::PushType(int type) {
    if (m_depth == CODEGEN_TYPE_STACK) {
        // The first place where the stack ran full is kept for the message. From here the mirror
        // is incomplete, but Program and Expression then answer false.
        if (!m_overflow) m_overflowPosition = m_position;
        m_overflow = true;
        return;
    }
    m_types[m_depth++] = type;
}

int CodeGen::PopType() { return m_depth > 0 ? m_types[--m_depth] : kNoType; }
int CodeGen::TopType() const { return m_depth > 0 ? m_types[m_depth - 1] : kNoType; }

// Works on the top of the stack only, so an operand must be converted before the next one is
// pushed over it.
void CodeGen::Convert(int wanted) {
    int type = TopType();
    if (type == wanted) return;
    PopType();
    Emit(Word(VMOp_Conv, type, wanted));
    PushType(wanted);
}

CodeGenLabel* CodeGen::NewLabel(const char* name) {
    // Labels are allocated one by one so that pointers to them stay valid while the list grows;
    // the destructor frees them.
    m_labels.push_back(new CodeGenLabel{name, 0, {}, false, 0});
    return m_labels.back();
}

void CodeGen::Branch(uint8_t opcode, CodeGenLabel* label) {
    uint32_t at = Here();
    if (label->placed) {
        // Distances count words from the branch itself: from offset 40 back to a label at 16 gives
        // (16 - 40) / 4 = -6.
        Emit(VM_MakeBranch(opcode, (int32_t(label->position) - int32_t(at)) / 4));
    } else {
        Emit(VM_MakeBranch(opcode, 0));
        label->pending.push_back(at);
    }
}

void CodeGen::Place(CodeGenLabel* label) {
    label->position = Here();
    label->placed = true;
    for (uint32_t at : label->pending) {
        uint32_t word = m_code->Read(at);
        int32_t offset = (int32_t(label->position) - int32_t(at)) / 4;
        // Keeps the opcode in the top byte and fills the low 24 bits: a branch at 8 to a label
        // placed at 32 gets 6.
        m_code->Patch(at, (word & 0xFF000000u) | (uint32_t(offset) & 0xFFFFFFu));
    }
    label->pending.clear();
}

// ---- expressions ----

void CodeGen::Constant(const ScriptValue& value) {
    switch (value.Kind()) {
    case VALUE_STRING:
        // Recorded before the instruction is written, so the offset is that of the instruction and
        // the word to resolve follows it.
        m_references.push_back({Here(), CodeReferenceKind::String, 0, value.str ? value.str : ""});
        Emit(Word(VMOp_Push, VMType_String));
        Emit(uint32_t(Code_AddRuntimeString(value.str ? value.str : "")));
        PushType(VMType_String);
        return;
    case VALUE_INT64:
        Emit(Word(VMOp_Push, VMType_Long));
        m_code->Write64(uint64_t(value.v64));
        PushType(VMType_Long);
        return;
    case VALUE_REAL:
    case VALUE_INT32: break;
    default:
        // A constant the machine has no push for stands for real 0, so the stack stays whole.
        Emit(0xC00F0000u);
        PushType(VMType_Int);
        return;
    }
    double number = value.Kind() == VALUE_INT32 ? double(value.v32) : value.real;
    // Whole numbers leave the double form here; the upper bound is exclusive because 2^63 does not
    // fit in an int64_t. NaN fails the first test and infinities the range, so both are pushed as
    // doubles.
    if (number == std::trunc(number) && number >= -9223372036854775808.0 && number < 9223372036854775808.0) {
        int64_t integer = int64_t(number);
        // The shortest form that fits is chosen: -5 becomes the single word 0xC00FFFFB, 100000 a
        // push and one more word, 3000000000 a push and two more.
        if (integer >= -32768 && integer <= 32767) {
            Emit(0xC00F0000u | (uint32_t(integer) & 0xFFFFu));
            PushType(VMType_Int);
        } else if (integer >= INT32_MIN && integer <= INT32_MAX) {
            Emit(Word(VMOp_Push, VMType_Int));
            Emit(uint32_t(int32_t(integer)));
            PushType(VMType_Int);
        } else {
            Emit(Word(VMOp_Push, VMType_Long));
            m_code->Write64(uint64_t(integer));
            PushType(VMType_Long);
        }
        return;
    }
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    Emit(Word(VMOp_Push, VMType_Double));
    m_code->Write64(bits);
    PushType(VMType_Double);
}

void CodeGen::Call(const SyntaxNode& node) {
    // Arguments are pushed last to first, which leaves the first on top, each as a Variable.
    for (int32_t i = node.childCount - 1; i >= 0; --i) {
        Value(node.children[i]);
        Convert(VMType_Variable);
    }
    for (int32_t i = 0; i < node.childCount; ++i) PopType();
    m_references.push_back({Here(), CodeReferenceKind::Function, node.index, {}});
    Emit(Word(VMOp_Call, VMType_Int, 0, uint16_t(node.childCount)));
    Emit(uint32_t(node.index));
    PushType(VMType_Variable);
}

// A read pushes the value (type v); a store pops a value of valueType into the variable.
void CodeGen::VariableAccess(const SyntaxNode& node, bool store, int valueType) {
    uint32_t reference = uint32_t(node.index) & kVarRefIdMask;
    if (node.kind == NODE_SIMPLE_VARIABLE) {
        int32_t instance = node.instance;
        reference |= kVarRefPlain | kVarRefInstanceInWord;
        // The instance field has 16 bits, so an id from 100000 up is stored as its excess with a
        // flag: 100005 becomes 5 and kVarRefInstanceId.
        if (instance >= 100000) {
            instance -= 100000;
            reference |= kVarRefInstanceId;
        }
        m_references.push_back({Here(), CodeReferenceKind::Variable, node.index, {}});
        if (store) {
            Emit(Word(VMOp_Pop, VMType_Variable, valueType, uint16_t(instance)));
            PopType();
        } else {
            Emit(Word(VMOp_Push, VMType_Variable, 0, uint16_t(instance)));
            PushType(VMType_Variable);
        }
        Emit(reference);
        return;
    }
    const SyntaxNode& instance = node.children[0];
    uint32_t instanceWord = CodeReference::kNoInstanceWord;
    // Remembers where a default instance is pushed, so that the reference records that push as
    // well as the access itself.
    if (instance.kind == NODE_CONSTANT && instance.value.Kind() == VALUE_REAL && instance.value.real == INSTANCE_DEFAULT)
        instanceWord = Here();
    Value(instance);
    Convert(VMType_Int);
    if (node.childCount == 2) {
        Value(node.children[1]);
        Convert(VMType_Int);
    } else if (node.childCount == 3) {
        // Two indexes are joined into one as first * 32000 + second: [2, 5] becomes 64005.
        Value(node.children[1]);
        Convert(VMType_Int);
        Emit(Word(VMOp_Push, VMType_Int));
        Emit(32000);
        PushType(VMType_Int);
        Emit(Word(VMOp_Mul, VMType_Int, VMType_Int));
        PopType();
        Value(node.children[2]);
        Convert(VMType_Int);
        Emit(Word(VMOp_Add, VMType_Int, VMType_Int));
        PopType();
    } else {
        reference |= kVarRefPlain;
    }
    // One type for the instance and, for an array, one for the index, which is a single value by
    // now even with two subscripts.
    for (int32_t i = 0; i < (node.childCount == 1 ? 1 : 2); ++i) PopType();
    m_references.push_back({Here(), CodeReferenceKind::Variable, node.index, {}, instanceWord});
    if (store) {
        Emit(Word(VMOp_Pop, VMType_Variable, valueType));
        PopType();
    } else {
        Emit(Word(VMOp_Push, VMType_Variable));
        PushType(VMType_Variable);
    }
    Emit(reference);
}

void CodeGen::Value(const SyntaxNode& node) {
    m_position = node.position;
    switch (node.kind) {
    case NODE_CONSTANT: Constant(node.value); break;
    case NODE_CALL: Call(node); break;
    case NODE_VARIABLE:
    case NODE_SIMPLE_VARIABLE: ReadVariable(node); break;
    case NODE_UNARY: Unary(node); break;
    case NODE_BINARY: Binary(node); break;
    default:
        // The checked tree has no other expressions; keep the stack whole all the same.
        Emit(0xC00F0000u);
        PushType(VMType_Int);
        break;
    }
}

void CodeGen::Unary(const SyntaxNode& node) {
    Value(node.children[0]);
    int type = TopType();
    switch (node.index) {
    case TOKEN_MINUS: Emit(Word(VMOp_Neg, type)); break;
    case TOKEN_NOT:
        if (type == VMType_Double || type == VMType_Float || type == VMType_Int || type == VMType_Long ||
            type == VMType_Variable)
            Convert(VMType_Bool);
        Emit(Word(VMOp_Not, TopType()));
        break;
    case TOKEN_BIT_NOT:
        if (type == VMType_Double || type == VMType_Float || type == VMType_Variable) Convert(VMType_Int);
        Emit(Word(VMOp_Not, TopType()));
        break;
    default: break;  // plus
    }
}

void CodeGen::Binary(const SyntaxNode& node) {
    int32_t op = node.index;
    uint8_t opcode = BinaryOpcode(op);
    auto convertOperand = [&]() {
        switch (op) {
        case TOKEN_AND:
        case TOKEN_OR:
        case TOKEN_XOR: Convert(VMType_Bool); break;
        case TOKEN_PLUS:
        case TOKEN_MINUS:
        case TOKEN_TIMES:
        case TOKEN_DIVIDE:
        case TOKEN_INT_DIVIDE:
        case TOKEN_MODULO:
            // Arithmetic runs on Int where an operand is Bool, as the result of a comparison is;
            // other types go in unconverted.
            if (TopType() == VMType_Bool) Convert(VMType_Int);
            break;
        case TOKEN_BIT_OR:
        case TOKEN_BIT_AND:
        case TOKEN_BIT_XOR:
        case TOKEN_SHIFT_LEFT:
        case TOKEN_SHIFT_RIGHT: Convert(VMType_Int); break;
        default: break;
        }
    };
    Value(node.children[0]);
    // Done before the right operand is generated, while the left one is still on top.
    convertOperand();
    Value(node.children[1]);
    convertOperand();
    int right = PopType();
    int left = PopType();
    Emit(Word(opcode, right, left));
    // A comparison yields Bool; otherwise the larger type wins and equal sizes keep the left one:
    // Int (4) with Variable (16) gives Variable.
    if (IsComparison(opcode)) PushType(VMType_Bool);
    else PushType(TypeSize(right) > TypeSize(left) ? right : left);
}

// ---- statements ----

void CodeGen::Statement(const SyntaxNode& node) {
    m_position = node.position;
    // The table holds pairs of code offset and source position, so its last word is the position
    // to replace. For example, the initial assignment of a for begins at the loop's own offset and
    // takes over its entry. Blocks make no entry of their own.
    if (m_lines && node.kind != NODE_BLOCK) {
        // A statement whose code starts where the previous one's did names that place.
        if (Here() == m_lastLineOffset) m_debug->Patch(uint32_t(m_debug->Size() - 4), uint32_t(node.position));
        else {
            m_debug->Write(Here());
            m_debug->Write(uint32_t(node.position));
            m_lastLineOffset = Here();
        }
    }
    switch (node.kind) {
    case NODE_BLOCK:
        for (int32_t i = 0; i < node.childCount; ++i) Statement(node.children[i]);
        break;
    case NODE_CALL:
        Call(node);
        // A call used as a statement leaves its result on the stack, which must be dropped.
        Emit(Word(VMOp_Popz, PopType()));
        break;
    case NODE_ASSIGN: Assignment(node); break;
    case NODE_IF: If(node); break;
    case NODE_WHILE: While(node); break;
    case NODE_DO: Do(node); break;
    case NODE_FOR: For(node); break;
    case NODE_REPEAT: Repeat(node); break;
    case NODE_WITH: With(node); break;
    case NODE_SWITCH: Switch(node); break;
    case NODE_BREAK:
        if (m_break) {
            Branch(VMOp_B, m_break);
            ++m_break->breakCount;
        }
        break;
    case NODE_CONTINUE: Continue(); break;
    case NODE_EXIT: Exit(); break;
    case NODE_RETURN:
        Value(node.children[0]);
        Convert(VMType_Variable);
        PopType();
        Emit(0x9D050000u);
        break;
    case NODE_GLOBALVAR:
        for (int32_t i = 0; i < node.childCount; ++i) Variable_DeclareGlobal(node.children[i].index);
        break;
    default: break;  // empty statements, var, labels outside a switch
    }
}

void CodeGen::Assignment(const SyntaxNode& node) {
    const SyntaxNode& target = node.children[0];
    if (node.index == TOKEN_ASSIGN) {
        // The value goes on the stack first; the target's instance and index, if it needs them, go
        // above it.
        Value(node.children[1]);
        StoreVariable(target, TopType());
        return;
    }
    ReadVariable(target);
    Value(node.children[1]);
    int op = node.index;
    if (TopType() == VMType_Bool) Convert(VMType_Int);
    // Bitwise forms need a whole number, so a Variable or Double is made Int, while a Long keeps
    // its width.
    if ((op == TOKEN_OR_ASSIGN || op == TOKEN_AND_ASSIGN || op == TOKEN_XOR_ASSIGN) && TopType() != VMType_Int &&
        TopType() != VMType_Long)
        Convert(VMType_Int);
    uint8_t opcode = op == TOKEN_ADD_ASSIGN   ? VMOp_Add
                     : op == TOKEN_SUB_ASSIGN ? VMOp_Sub
                     : op == TOKEN_MUL_ASSIGN ? VMOp_Mul
                     : op == TOKEN_DIV_ASSIGN ? VMOp_Div
                     : op == TOKEN_OR_ASSIGN  ? VMOp_Or
                     : op == TOKEN_AND_ASSIGN ? VMOp_And
                                              : VMOp_Xor;
    int value = PopType();
    PopType();
    Emit(Word(opcode, value, VMType_Variable));
    PushType(VMType_Variable);
    StoreVariable(target, VMType_Variable);
}

void CodeGen::Test(const SyntaxNode& condition, uint8_t opcode, CodeGenLabel* label) {
    Value(condition);
    Convert(VMType_Bool);
    PopType();
    Branch(opcode, label);
}

void CodeGen::If(const SyntaxNode& node) {
    Value(node.children[0]);
    Convert(VMType_Bool);
    PopType();
    CodeGenLabel* elseLabel = NewLabel("Else");
    Branch(VMOp_Bf, elseLabel);
    Statement(node.children[1]);
    if (node.childCount > 2) {
        CodeGenLabel* end = NewLabel("End");
        Branch(VMOp_B, end);
        Place(elseLabel);
        Statement(node.children[2]);
        Place(end);
    } else {
        Place(elseLabel);
    }
}

// Sets the loop's labels for its body and puts the enclosing ones back afterwards.
struct LoopScope {
    LoopScope(CodeGenLabel*& breakLabel, CodeGenLabel*& continueLabel, std::vector<int>& switchValues,
              CodeGenLabel* newBreak, CodeGenLabel* newContinue)
        : m_break(breakLabel), m_continue(continueLabel), m_switchValues(switchValues),
          m_oldBreak(breakLabel), m_oldContinue(continueLabel) {
        breakLabel = newBreak;
        if (newContinue) {
            continueLabel = newContinue;
            // The body starts with no pending switch values: a continue in an inner loop must not
            // discard the value of a switch that surrounds that loop.
            m_savedSwitchValues.swap(switchValues);
        }
        m_ownsContinue = newContinue != nullptr;
    }
    ~LoopScope() {
        m_break = m_oldBreak;
        m_continue = m_oldContinue;
        if (m_ownsContinue) m_switchValues.swap(m_savedSwitchValues);
    }
    CodeGenLabel*& m_break;
    CodeGenLabel*& m_continue;
    std::vector<int>& m_switchValues;
    CodeGenLabel* m_oldBreak;
    CodeGenLabel* m_oldContinue;
    std::vector<int> m_savedSwitchValues;
    bool m_ownsContinue = false;
};

void CodeGen::Continue() {
    if (!m_continue) return;
    // Switch values between here and the loop are discarded first.
    for (size_t i = m_switchValues.size(); i-- > 0;) Emit(Word(VMOp_Popz, m_switchValues[i]));
    Branch(VMOp_B, m_continue);
}

// Walks m_enclosing from the innermost entry outwards: a with is closed by its own instruction,
// and a repeat count or switch value is popped by its type.
void CodeGen::Exit() {
    // The stack is left empty, so that code run on its own gives no result but its caller's.
    for (size_t i = m_enclosing.size(); i-- > 0;)
        Emit(m_enclosing[i] == CODEGEN_WITH_RECORD ? 0xBCF00000u : Word(VMOp_Popz, m_enclosing[i]));
    Emit(0x9E020000u);
}

void CodeGen::While(const SyntaxNode& node) {
    CodeGenLabel* end = NewLabel("End");
    CodeGenLabel* repeat = NewLabel("Repeat");
    LoopScope scope(m_break, m_continue, m_switchValues, end, repeat);
    Place(repeat);
    Test(node.children[0], VMOp_Bf, end);
    Statement(node.children[1]);
    Branch(VMOp_B, repeat);
    Place(end);
}

void CodeGen::Do(const SyntaxNode& node) {
    CodeGenLabel* end = NewLabel("End");
    CodeGenLabel* repeat = NewLabel("Repeat");
    CodeGenLabel* condition = NewLabel("Repeat");
    // Continue goes to the condition and not to the top of the body, so the test still decides
    // about the next round.
    LoopScope scope(m_break, m_continue, m_switchValues, end, condition);
    Place(repeat);
    Statement(node.children[0]);
    Place(condition);
    Test(node.children[1], VMOp_Bf, repeat);
    Place(end);
}

void CodeGen::For(const SyntaxNode& node) {
    Statement(node.children[0]);
    CodeGenLabel* end = NewLabel("End");
    CodeGenLabel* repeat = NewLabel("Repeat");
    CodeGenLabel* start = NewLabel("Start");
    LoopScope scope(m_break, m_continue, m_switchValues, end, repeat);
    Place(start);
    Test(node.children[1], VMOp_Bf, end);
    Statement(node.children[3]);
    // Continue lands here so that the step (child 2), generated after the body (child 3), still
    // runs.
    Place(repeat);
    Statement(node.children[2]);
    Branch(VMOp_B, start);
    Place(end);
}

void CodeGen::Repeat(const SyntaxNode& node) {
    Value(node.children[0]);
    Convert(VMType_Int);
    // The count stays on the stack through the loop and a copy is tested. A count of 0 or less
    // jumps to the end at once.
    Emit(Word(VMOp_Dup, VMType_Int));
    Emit(Word(VMOp_Push, VMType_Int));
    Emit(0);
    Emit(Word(VMOp_Sle, VMType_Int, VMType_Int));
    CodeGenLabel* end = NewLabel("End");
    CodeGenLabel* repeat = NewLabel("Repeat");
    CodeGenLabel* next = NewLabel("Repeat");
    Branch(VMOp_Bt, end);
    {
        LoopScope scope(m_break, m_continue, m_switchValues, end, next);
        Place(repeat);
        m_enclosing.push_back(VMType_Int);
        Statement(node.children[1]);
        m_enclosing.pop_back();
        Place(next);
        // Counts down and repeats while the copy is not 0: a count of 3 gives rounds with 3, 2 and
        // 1 on the stack.
        Emit(Word(VMOp_Push, VMType_Int));
        Emit(1);
        Emit(Word(VMOp_Sub, VMType_Int, VMType_Int));
        Emit(Word(VMOp_Dup, VMType_Int));
        Emit(Word(VMOp_Conv, VMType_Int, VMType_Bool));
        Branch(VMOp_Bt, repeat);
        Place(end);
    }
    // The count is still on the stack however the end was reached, 0 after a full run or what
    // remained after a break, and is dropped here.
    Emit(Word(VMOp_Popz, PopType()));
}

void CodeGen::With(const SyntaxNode& node) {
    Value(node.children[0]);
    Convert(VMType_Int);
    PopType();
    CodeGenLabel* end = NewLabel("End");
    CodeGenLabel* popEnv = NewLabel("PopEnv");
    CodeGenLabel* start = NewLabel("Start");
    {
        LoopScope scope(m_break, m_continue, m_switchValues, end, popEnv);
        Branch(VMOp_PushEnv, popEnv);
        Place(start);
        m_enclosing.push_back(CODEGEN_WITH_RECORD);
        Statement(node.children[1]);
        m_enclosing.pop_back();
        Place(popEnv);
        Branch(VMOp_PopEnv, start);
    }
    // A break skips PopEnv, so it needs an instruction of its own to drop the with record; the
    // normal way out jumps over it. Without a break the extra code is left out.
    if (end->breakCount > 0) {
        CodeGenLabel* cleanUp = NewLabel("CleanUpEnd");
        Branch(VMOp_B, cleanUp);
        Place(end);
        Emit(0xBCF00000u);
        Place(cleanUp);
    } else {
        Place(end);
    }
}

void CodeGen::Switch(const SyntaxNode& node) {
    Value(node.children[0]);
    int type = TopType();
    CodeGenLabel* end = NewLabel("End");
    // One slot per child, null for a statement that is not a label; slot 0, the switched value,
    // stays null.
    std::vector<CodeGenLabel*> clauses(size_t(node.childCount), nullptr);
    for (int32_t i = 1; i < node.childCount; ++i) {
        const SyntaxNode& label = node.children[i];
        if (label.kind == NODE_CASE || label.kind == NODE_CONSTANT_CASE) {
            // The tests run on copies, so the switched value is still there for the next label and
            // at the end.
            Emit(Word(VMOp_Dup, type));
            PushType(type);
            Value(label.children[0]);
            int labelType = PopType();
            PopType();
            Emit(Word(VMOp_Seq, labelType, type));
            clauses[size_t(i)] = NewLabel("Switch Clause");
            Branch(VMOp_Bt, clauses[size_t(i)]);
        } else if (label.kind == NODE_DEFAULT) {
            clauses[size_t(i)] = NewLabel("Switch Default");
            Branch(VMOp_B, clauses[size_t(i)]);
        }
    }
    Branch(VMOp_B, end);
    CodeGenLabel* outerBreak = m_break;
    // Only the break label changes: continue still belongs to the enclosing loop, which is why the
    // value is also listed in m_switchValues.
    m_break = end;
    m_switchValues.push_back(type);
    m_enclosing.push_back(type);
    int32_t firstUnplaced = 1;
    for (int32_t i = 1; i < node.childCount; ++i) {
        if (clauses[size_t(i)]) continue;
        // Labels just before a statement are all placed at its start, so case 1 and case 2 can
        // share a body. No jump is written between clauses, so control falls through to the next
        // one.
        for (; firstUnplaced < i; ++firstUnplaced)
            if (clauses[size_t(firstUnplaced)]) Place(clauses[size_t(firstUnplaced)]);
        firstUnplaced = i + 1;
        Statement(node.children[i]);
    }
    for (; firstUnplaced < node.childCount; ++firstUnplaced)
        if (clauses[size_t(firstUnplaced)]) Place(clauses[size_t(firstUnplaced)]);
    m_switchValues.pop_back();
    m_enclosing.pop_back();
    m_break = outerBreak;
    Place(end);
    // Reached by break, by falling through and when no label matched, with the value still on the
    // stack.
    Emit(Word(VMOp_Popz, PopType()));
}

bool CodeGen::Program(const SyntaxNode& root) {
    if (root.kind == NODE_BLOCK) Statement(root);
    if (m_overflow) Code_FormatCompileError(m_source, m_overflowPosition, "Expression too complex.");
    return !m_overflow;
}

bool CodeGen::Expression(const SyntaxNode& root) {
    Value(root);
    // Leaves the result on the stack as a Variable, whatever type the expression produced.
    Convert(VMType_Variable);
    if (m_overflow) Code_FormatCompileError(m_source, m_overflowPosition, "Expression too complex.");
    return !m_overflow;
}
