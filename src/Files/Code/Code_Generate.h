#pragma once
// The bytecode generator: lowers a checked syntax tree into the instruction format of the
// virtual machine, tracking the type every value leaves on the stack.
#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Syntax.h"

// A growing block of code words; the generator hands it to the code object.
class VMWriteBuffer {
public:
    explicit VMWriteBuffer(int32_t capacity);
    virtual ~VMWriteBuffer();
    VMWriteBuffer(const VMWriteBuffer&) = delete;
    VMWriteBuffer& operator=(const VMWriteBuffer&) = delete;

    void Write(uint32_t word);
    void Write64(uint64_t value);
    void Patch(uint32_t offset, uint32_t word);
    uint32_t Read(uint32_t offset) const;
    int32_t Size() const { return m_size; }
    uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
};

// Where the code names something the game file links by name.
enum class CodeReferenceKind { Variable, Function, String };
struct CodeReference {
    uint32_t offset;     // byte offset of the referencing instruction's word
    CodeReferenceKind kind;
    int32_t id;          // variable id or function index
    std::string text;    // the string constant's text
    // For an element of a variable named without an instance: the word that pushes the default
    // instance (-6), which a linker may turn into global (-5); kNoInstanceWord otherwise.
    uint32_t instanceWord = kNoInstanceWord;
    static constexpr uint32_t kNoInstanceWord = 0xFFFFFFFFu;
};

// Entries of the compile-time type stack.
constexpr int32_t CODEGEN_TYPE_STACK = 1024;

struct CodeGenLabel;

// An entry of the enclosing statements' stack items: the record of a with-block.
constexpr int CODEGEN_WITH_RECORD = -1;

class CodeGen {
public:
    explicit CodeGen(const CodeText& code);
    ~CodeGen();
    CodeGen(const CodeGen&) = delete;
    CodeGen& operator=(const CodeGen&) = delete;

    // False when the code is too deeply nested for the type stack (recorded as a compile error).
    bool Program(const SyntaxNode& root);
    bool Expression(const SyntaxNode& root);
    // Pairs {code offset, source position} go into the debug table where statements start.
    void SetLineTable(bool on) { m_lines = on; }
    // Hands over the code (null when empty) and the debug table (empty unless asked for).
    void Finish(VMWriteBuffer** code, VMWriteBuffer** debugInfo);

    const std::vector<CodeReference>& References() const { return m_references; }

private:
    void Emit(uint32_t word) { m_code->Write(word); }
    uint32_t Here() const { return uint32_t(m_code->Size()); }
    void PushType(int type);
    int PopType();
    int TopType() const;
    void Convert(int wanted);

    void Constant(const ScriptValue& value);
    void Call(const SyntaxNode& node);
    void VariableAccess(const SyntaxNode& node, bool store, int valueType);
    void ReadVariable(const SyntaxNode& node) { VariableAccess(node, false, 0); }
    void StoreVariable(const SyntaxNode& node, int valueType) { VariableAccess(node, true, valueType); }
    void Value(const SyntaxNode& node);
    void Unary(const SyntaxNode& node);
    void Binary(const SyntaxNode& node);

    void Statement(const SyntaxNode& node);
    // The condition as a truth word that the branch to the label consumes.
    void Test(const SyntaxNode& condition, uint8_t opcode, CodeGenLabel* label);
    void Assignment(const SyntaxNode& node);
    void If(const SyntaxNode& node);
    void While(const SyntaxNode& node);
    void Do(const SyntaxNode& node);
    void For(const SyntaxNode& node);
    void Repeat(const SyntaxNode& node);
    void With(const SyntaxNode& node);
    void Switch(const SyntaxNode& node);
    void Continue();
    void Exit();

    CodeGenLabel* NewLabel(const char* name);
    void Branch(uint8_t opcode, CodeGenLabel* label);
    void Place(CodeGenLabel* label);

    const CodeText& m_source;
    VMWriteBuffer* m_code;
    VMWriteBuffer* m_debug;
    int m_types[CODEGEN_TYPE_STACK];
    int32_t m_depth = 0;
    bool m_overflow = false;
    int32_t m_overflowPosition = 0;
    int32_t m_position = 0;  // of the node being lowered, for the overflow error
    bool m_lines = false;
    uint32_t m_lastLineOffset = 0xFFFFFFFFu;
    CodeGenLabel* m_break = nullptr;
    CodeGenLabel* m_continue = nullptr;
    // Types of the switch values on the stack since the continue label was set: a continue
    // discards them before it jumps.
    std::vector<int> m_switchValues;
    // What the enclosing statements keep on the stack, outermost first: the type of a switch
    // value or repeat count, or CODEGEN_WITH_RECORD for a with-block. exit discards them.
    std::vector<int> m_enclosing;
    std::vector<CodeGenLabel*> m_labels;
    std::vector<CodeReference> m_references;
};
