/*
 * Gives the compiler tests their names to resolve against and turns compiler results into plain
 * text that a test can compare with one string. RegisterNames fills the global constant, function,
 * variable and script tables, and Compile and Listing call it first because name lookup depends on
 * them. Compile stops after the syntax tree and renders it through TreeText, while Listing goes on
 * through code generation, verification and disassembly. Both free the tree before they return, so
 * callers only work with the copied text.
 */
#include "CompilerFixture.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Verify.h"
#include "Files/Code/Code_Token.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace compiler_test {

namespace {

// Stands in as the body of the built-ins registered below, which need a name and an argument count
// to compile but no behaviour.
void Nothing(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue*) {}

// An operator without an entry comes out as "?", so a tree comparison fails with readable text.
const char* OperatorText(int32_t op) {
    switch (op) {
    case TOKEN_ASSIGN: return "=";
    case TOKEN_ADD_ASSIGN: return "+=";
    case TOKEN_SUB_ASSIGN: return "-=";
    case TOKEN_MUL_ASSIGN: return "*=";
    case TOKEN_DIV_ASSIGN: return "/=";
    case TOKEN_OR_ASSIGN: return "|=";
    case TOKEN_AND_ASSIGN: return "&=";
    case TOKEN_XOR_ASSIGN: return "^=";
    case TOKEN_AND: return "&&";
    case TOKEN_OR: return "||";
    case TOKEN_NOT: return "!";
    case TOKEN_LESS: return "<";
    case TOKEN_LESS_EQUAL: return "<=";
    case TOKEN_EQUAL: return "==";
    case TOKEN_NOT_EQUAL: return "!=";
    case TOKEN_GREATER_EQUAL: return ">=";
    case TOKEN_GREATER: return ">";
    case TOKEN_PLUS: return "+";
    case TOKEN_MINUS: return "-";
    case TOKEN_TIMES: return "*";
    case TOKEN_DIVIDE: return "/";
    case TOKEN_INT_DIVIDE: return "div";
    case TOKEN_MODULO: return "mod";
    case TOKEN_XOR: return "^^";
    case TOKEN_BIT_OR: return "|";
    case TOKEN_BIT_AND: return "&";
    case TOKEN_BIT_XOR: return "^";
    case TOKEN_BIT_NOT: return "~";
    case TOKEN_SHIFT_LEFT: return "<<";
    case TOKEN_SHIFT_RIGHT: return ">>";
    default: return "?";
    }
}

const char* StatementName(int32_t kind) {
    switch (kind) {
    case NODE_EMPTY_PROGRAM: return "program";
    case NODE_EMPTY: return "empty";
    case NODE_IF: return "if";
    case NODE_WHILE: return "while";
    case NODE_DO: return "do";
    case NODE_FOR: return "for";
    case NODE_REPEAT: return "repeat";
    case NODE_EXIT: return "exit";
    case NODE_BREAK: return "break";
    case NODE_CONTINUE: return "continue";
    case NODE_WITH: return "with";
    case NODE_RETURN: return "return";
    case NODE_SWITCH: return "switch";
    case NODE_CASE: return "case";
    case NODE_DEFAULT: return "default";
    case NODE_VAR: return "var";
    case NODE_GLOBALVAR: return "globalvar";
    // The trailing "=" tells a case with a constant label from one with a computed label: case 1+1
    // prints as (case= 2), case a as (case a@-6).
    case NODE_CONSTANT_CASE: return "case=";
    case NODE_BLOCK: return "block";
    default: return "?";
    }
}

std::string Number(double value) {
    char text[64];
    // Seventeen significant digits are enough to tell any two doubles apart, and %g drops trailing
    // zeros: 7 prints as 7, and 1/3 as 0.33333333333333331.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string FunctionName(int32_t index) {
    // Script calls share the index range with built-ins and start at FUNCTION_SCRIPT_BASE, so base
    // + 1 names scr_b. The index goes straight into the table and must come from a resolved call.
    if (index >= FUNCTION_SCRIPT_BASE) return Scripts.names[index - FUNCTION_SCRIPT_BASE];
    return BuiltinFunctions.entries[index].name;
}

}  // namespace

void RegisterNames() {
    // The flag covers only the constants. The code after this block runs on every call and has to
    // cope with repetition itself.
    static bool done = false;
    if (!done) {
        done = true;
        // The value of pi is the single precision one widened to a double, and the expected trees
        // spell out those digits.
        const std::pair<const char*, double> constants[] = {
            {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5},
            {"local", -7}, {"true", 1}, {"false", 0}, {"pi", 3.1415927410125732}};
        for (const auto& [name, value] : constants) Constant_AddReal(name, value);
    }
    const std::pair<const char*, int32_t> builtins[] = {
        {"show_debug_message", 1}, {"string", 1}, {"two", 2}, {"any", -1}, {"instance_destroy", 0}};
    for (const auto& [name, count] : builtins) {
        int32_t index;
        // Looking the name up first keeps a second call from registering it again.
        if (!Function_Find(name, &index)) Function_Register(name, Nothing, count);
    }
    if (Variable_FindBuiltIn("x") < 0) Variable_AddBuiltIn("x", nullptr, nullptr);
    // The script table is rebuilt on every call, since a test may have loaded another one in
    // between. The old table has to be freed before its pointer is overwritten below; scr_a then
    // has index 0 and scr_b index 1.
    Script_Free();
    Scripts.count = 2;
    Scripts.names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * 2, __FILE__, __LINE__, true));
    Scripts.names[0] = String_Duplicate("scr_a");
    Scripts.names[1] = String_Duplicate("scr_b");
}

std::string TreeText(const SyntaxNode& node) {
    // The caller passes the text with its opening parenthesis, and this adds the children and the
    // closing one: "(+" with the children a and 6 becomes (+ a@-6 6).
    auto children = [&](std::string text, int32_t from) {
        for (int32_t i = from; i < node.childCount; ++i) text += " " + TreeText(node.children[i]);
        return text + ")";
    };
    switch (node.kind) {
    case NODE_CONSTANT:
        // A string constant may hold a null pointer, which std::string must not be built from, so
        // it prints as "".
        if (node.value.Kind() == VALUE_STRING) return "\"" + std::string(node.value.str ? node.value.str : "") + "\"";
        return Number(node.value.real);
    case NODE_SIMPLE_VARIABLE: return std::string(Variable_GetName(node.index)) + "@" + std::to_string(node.instance);
    case NODE_VARIABLE: return children("(var " + std::string(Variable_GetName(node.index)), 0);
    case NODE_CALL: return children("(call " + FunctionName(node.index), 0);
    case NODE_UNARY:
    case NODE_BINARY:
    case NODE_ASSIGN: return children("(" + std::string(OperatorText(node.index)), 0);
    case NODE_VAR:
    case NODE_GLOBALVAR: {
        std::string text = std::string("(") + StatementName(node.kind);
        // Only the names of declared variables are printed, without the @instance part that a use
        // of the variable gets.
        for (int32_t i = 0; i < node.childCount; ++i) text += std::string(" ") + Variable_GetName(node.children[i].index);
        return text + ")";
    }
    default:
        if (node.childCount == 0) return StatementName(node.kind);
        return children(std::string("(") + StatementName(node.kind), 0);
    }
}

// The tree text is made on failure too, from whatever the root holds by then. It has to be made
// before the free, after which result.tree is the part to read, not result.root.
Compiled Compile(const std::string& source, int kind) {
    RegisterNames();
    Compiled result;
    CodeText code{source.c_str(), kind};
    result.ok = Code_CompileSource(code, result.root);
    if (!result.ok && Code_ErrorText) result.error = Code_ErrorText;
    result.tree = TreeText(result.root);
    SyntaxTree_Free(result.root);
    return result;
}

std::string ErrorMessage(const std::string& errorText) {
    // Searching from the end finds the position of the message itself even if the quoted source
    // line contains the same word. "at position 5: Unexpected symbol." gives "Unexpected symbol.";
    // text without the marker comes back whole.
    size_t at = errorText.rfind("position ");
    if (at == std::string::npos) return errorText;
    size_t colon = errorText.find(": ", at);
    return colon == std::string::npos ? errorText : errorText.substr(colon + 2);
}

namespace {

// Returns null for scripts and for indices past the table, so unlike FunctionName it accepts an
// index taken from bytecode.
const char* ListFunction(int32_t index) {
    if (index >= FUNCTION_SCRIPT_BASE) return nullptr;
    return index < BuiltinFunctions.count ? BuiltinFunctions.entries[index].name : nullptr;
}
const char* ListVariable(int32_t id) { return Variable_GetName(id); }
const char* ListString(int32_t index) { return Code_GetString(index); }

}  // namespace

// Failures come back as text too, starting with "error: " or "refused at ", so a comparison with
// an expected listing shows the reason.
std::string Listing(const std::string& source, int kind) {
    RegisterNames();
    SyntaxNode root{};
    CodeText code{source.c_str(), kind};
    std::string text;
    if (!Code_CompileSource(code, root)) {
        text = std::string("error: ") + (Code_ErrorText ? Code_ErrorText : "");
    } else {
        VMWriteBuffer* bytecode = nullptr;
        VMWriteBuffer* debug = nullptr;
        // The stages form one chain: code is verified only if it was generated, and disassembled
        // only if it passed. Successful generation that leaves the buffer null gives an empty
        // text.
        if (!Code_GenerateCode(code, root, &bytecode, &debug, nullptr))
            text = std::string("error: ") + (Code_ErrorText ? Code_ErrorText : "");
        else if (CodeVerifyFailure failure; bytecode && !Code_Verify(bytecode->Data(), uint32_t(bytecode->Size()), &failure))
            text = "refused at " + std::to_string(failure.offset) + ": " + failure.reason;
        else if (bytecode) {
            const VMListingNames names{ListFunction, ListVariable, ListString};
            std::string listing = VM_Disassemble(bytecode->Data(), uint32_t(bytecode->Size()), names);
            // Drop the addresses: "%06x  text" per line.
            size_t start = 0;
            while (start < listing.size()) {
                size_t end = listing.find('\n', start);
                if (end == std::string::npos) end = listing.size();
                std::string line = listing.substr(start, end - start);
                // Six hex digits and two blanks make the 8 characters cut here. Branch targets
                // inside the text stay, and they are byte offsets into the code.
                text += (line.size() > 8 ? line.substr(8) : line) + "\n";
                // Steps over the newline. After a last line without one, start ends up past the
                // size, which ends the loop.
                start = end + 1;
            }
        }
        delete bytecode;
        delete debug;
    }
    SyntaxTree_Free(root);
    return text;
}

}  // namespace compiler_test
