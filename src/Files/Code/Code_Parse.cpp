/*
 * Turns a symbol list into a syntax tree held in nodes that the caller provides. Each parsing
 * method takes the index of its first symbol and a node to fill, and returns the index after what
 * it read. Statements call each other and Expression, which descends through the binary levels to
 * Dot and Primary. Errors travel through the shared Code_ErrorFlag, not the returned index, so
 * callers test Failed() before they go on. The two entry points clear that flag and deal with an
 * empty list before a Parser runs.
 */
#include "Files/Code/Code_Parse.h"

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

// Checked once the whole argument list is parsed, so the error for a 17th argument is placed at
// the closing parenthesis.
constexpr int32_t kMaxArguments = 16;

// Keeps only references to the source and the symbols, so both must outlive it. The tree is
// written to the caller's nodes, and after an error it stays there half built.
class Parser {
public:
    Parser(const CodeText& code, const SymbolList& symbols) : m_code(code), m_symbols(symbols) {}

    int32_t Program(SyntaxNode& root);
    int32_t Expression(int32_t at, SyntaxNode& node) { return Logical(at, node); }

private:
    // The symbol at an index; past the end the last one (the end symbol).
    const Symbol& At(int32_t at) const {
        // Needs at least one symbol, since a count of 0 would give index -1. Clamping lets the
        // methods look at the symbol after a keyword without a bounds test.
        return m_symbols.symbols[at < m_symbols.count ? at : m_symbols.count - 1];
    }
    int32_t Kind(int32_t at) const { return At(at).kind; }
    bool Failed() const { return Code_ErrorFlag; }
    // The index is returned only so that callers can write return Error(...); the raised flag is
    // what stops the parse.
    int32_t Error(int32_t at, const char* message) {
        Code_FormatCompileError(m_code, At(at).position, message);
        return at;
    }
    // Expects a symbol of the kind (or the second kind) and steps over it.
    int32_t Expect(int32_t at, int32_t kind, int32_t orKind, const char* message) {
        // Callers that accept a single kind pass it twice. On a mismatch the index does not
        // advance.
        if (Kind(at) != kind && Kind(at) != orKind) return Error(at, message);
        return at + 1;
    }
    // Sets the kind and position only. Children and value stay, so a node that already holds
    // something must be emptied with Take first.
    void Start(SyntaxNode& node, int32_t kind, int32_t position) {
        node.kind = kind;
        node.position = position;
    }

    int32_t Statement(int32_t at, SyntaxNode& node);
    int32_t StatementBody(int32_t at, SyntaxNode& node);
    int32_t Block(int32_t at, SyntaxNode& node);
    int32_t Statements(int32_t at, SyntaxNode& node);
    int32_t Declaration(int32_t at, SyntaxNode& node);
    int32_t Assignment(int32_t at, SyntaxNode& node);
    int32_t Call(int32_t at, SyntaxNode& node);
    int32_t Variable(int32_t at, SyntaxNode& node, SyntaxNode* instance);
    int32_t Binary(int32_t at, SyntaxNode& node, int level);
    int32_t Logical(int32_t at, SyntaxNode& node) { return Binary(at, node, 0); }
    int32_t Dot(int32_t at, SyntaxNode& node);
    int32_t Primary(int32_t at, SyntaxNode& node);

    const CodeText& m_code;
    const SymbolList& m_symbols;
};

// The operators of each binary level, loosest first.
bool OnLevel(int level, int32_t kind) {
    // All operators of a level bind equally, so a || b && c groups as (a || b) && c. TOKEN_ASSIGN
    // sits among the comparisons because = inside an expression tests equality.
    switch (level) {
    case 0: return kind == TOKEN_AND || kind == TOKEN_OR || kind == TOKEN_XOR;
    case 1:
        return kind == TOKEN_LESS || kind == TOKEN_LESS_EQUAL || kind == TOKEN_EQUAL || kind == TOKEN_NOT_EQUAL ||
               kind == TOKEN_GREATER_EQUAL || kind == TOKEN_GREATER || kind == TOKEN_ASSIGN;
    case 2: return kind == TOKEN_BIT_OR || kind == TOKEN_BIT_AND || kind == TOKEN_BIT_XOR;
    case 3: return kind == TOKEN_SHIFT_LEFT || kind == TOKEN_SHIFT_RIGHT;
    case 4: return kind == TOKEN_PLUS || kind == TOKEN_MINUS;
    case 5:
        return kind == TOKEN_TIMES || kind == TOKEN_DIVIDE || kind == TOKEN_INT_DIVIDE || kind == TOKEN_MODULO;
    default: return false;
    }
}
// One past the last level of OnLevel. A level added there must raise this too, or Binary would go
// to Dot without trying it.
constexpr int kDotLevel = 6;

bool IsAssignOperator(int32_t kind) {
    switch (kind) {
    case TOKEN_ASSIGN:
    case TOKEN_ADD_ASSIGN:
    case TOKEN_SUB_ASSIGN:
    case TOKEN_MUL_ASSIGN:
    case TOKEN_DIV_ASSIGN:
    case TOKEN_OR_ASSIGN:
    case TOKEN_AND_ASSIGN:
    case TOKEN_XOR_ASSIGN: return true;
    default: return false;
    }
}

// Moves a node's contents out, leaving it zeroed.
SyntaxNode Take(SyntaxNode& node) {
    // The copy is shallow, so the source is zeroed to leave the child array with one owner.
    SyntaxNode taken = node;
    node = SyntaxNode{};
    return taken;
}

int32_t Parser::Program(SyntaxNode& root) {
    SyntaxNode_Reset(root, At(0).position);
    if (Kind(0) == TOKEN_END) {
        root.kind = NODE_EMPTY_PROGRAM;
        return 0;
    }
    // A program that opens with a brace must end with the matching one: anything after it, even a
    // semicolon, is an error. Without the brace the statements are gathered under a block node, so
    // both forms give the same tree shape.
    if (Kind(0) == TOKEN_BEGIN) {
        int32_t at = Block(0, root);
        if (Failed()) return at;
        if (Kind(at) != TOKEN_END) return Error(at, "Program ends before end of the code.");
        return at;
    }
    Start(root, NODE_BLOCK, At(0).position);
    int32_t at = 0;
    while (Kind(at) != TOKEN_END) {
        // The child's address holds while it is parsed, because nested calls grow the child's own
        // array and not the root's.
        at = Statement(at, *SyntaxNode_AddChild(root));
        if (Failed()) return at;
    }
    return at;
}

int32_t Parser::Statement(int32_t at, SyntaxNode& node) {
    // Semicolons after a statement are swallowed here and leave no nodes, so a = 1;;; yields one
    // assignment.
    at = StatementBody(at, node);
    if (Failed()) return at;
    while (Kind(at) == TOKEN_SEMICOLON) ++at;
    return at;
}

int32_t Parser::Block(int32_t at, SyntaxNode& node) {
    Start(node, NODE_BLOCK, At(at + 1).position);
    at = Statements(at + 1, node);
    if (Failed()) return at;
    return Expect(at, TOKEN_END_BLOCK, TOKEN_END_BLOCK, "Symbol  } expected.");
}

// Statements as children until end, } or the end of text.
int32_t Parser::Statements(int32_t at, SyntaxNode& node) {
    while (Kind(at) != TOKEN_END_BLOCK && Kind(at) != TOKEN_END) {
        at = Statement(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
    }
    return at;
}

int32_t Parser::StatementBody(int32_t at, SyntaxNode& node) {
    int32_t kind = Kind(at);
    // Most statements are placed at the symbol after their keyword, usually the start of their
    // expression; exit, break and continue use their own position.
    int32_t after = At(at + 1).position;
    switch (kind) {
    case TOKEN_END: return Error(at, "Unexpected end of code reached.");
    case TOKEN_CALL: return Call(at, node);
    case TOKEN_BEGIN: return Block(at, node);
    case TOKEN_IF:
        Start(node, NODE_IF, after);
        at = Expression(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        if (Kind(at) == TOKEN_THEN) ++at;
        at = Statement(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        // The semicolon before else was already swallowed by Statement. An else joins the nearest
        // if, since the inner call sees it first, and a third child exists only when there is an
        // else.
        if (Kind(at) == TOKEN_ELSE) at = Statement(at + 1, *SyntaxNode_AddChild(node));
        return at;
    case TOKEN_WHILE:
    case TOKEN_WITH:
        Start(node, kind == TOKEN_WHILE ? NODE_WHILE : NODE_WITH, after);
        at = Expression(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        if (Kind(at) == TOKEN_DO) ++at;
        return Statement(at, *SyntaxNode_AddChild(node));
    // The children are the body and then the condition, the reverse of while.
    case TOKEN_DO:
        Start(node, NODE_DO, after);
        at = Statement(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        at = Expect(at, TOKEN_UNTIL, TOKEN_UNTIL, "Keyword until expected.");
        if (Failed()) return at;
        return Expression(at, *SyntaxNode_AddChild(node));
    // The children are start, condition, step and body, in that order. In for (i = 0; i < 3; i +=
    // 1) Statement eats the first semicolon, but Expression leaves the second, which has to be
    // stepped over here or the step would parse as an empty statement.
    case TOKEN_FOR:
        Start(node, NODE_FOR, after);
        at = Expect(at + 1, TOKEN_OPEN, TOKEN_OPEN, "Symbol ( expected.");
        if (Failed()) return at;
        at = Statement(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        if (Kind(at) == TOKEN_SEMICOLON) ++at;
        at = Expression(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        if (Kind(at) == TOKEN_SEMICOLON) ++at;
        at = Statement(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        at = Expect(at, TOKEN_CLOSE, TOKEN_CLOSE, "Symbol ) expected.");
        if (Failed()) return at;
        return Statement(at, *SyntaxNode_AddChild(node));
    case TOKEN_REPEAT:
        Start(node, NODE_REPEAT, after);
        at = Expression(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        return Statement(at, *SyntaxNode_AddChild(node));
    case TOKEN_EXIT:
    case TOKEN_BREAK:
    case TOKEN_CONTINUE:
        // The token kind can serve as the node kind because both enums give these three the same
        // numbers, 21 to 23.
        Start(node, kind, At(at).position);
        return at + 1;
    case TOKEN_RETURN:
        Start(node, NODE_RETURN, after);
        return Expression(at + 1, *SyntaxNode_AddChild(node));
    case TOKEN_SWITCH:
        Start(node, NODE_SWITCH, after);
        at = Expression(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        at = Expect(at, TOKEN_BEGIN, TOKEN_BEGIN, "Symbol {  expected.");
        if (Failed()) return at;
        // Case labels are ordinary statements, so labels and the code under them become siblings
        // after the switch expression: case 1: a = 2; break; adds three children.
        at = Statements(at, node);
        if (Failed()) return at;
        return Expect(at, TOKEN_END_BLOCK, TOKEN_END_BLOCK, "Symbol  } expected.");
    case TOKEN_CASE:
        Start(node, NODE_CASE, after);
        at = Expression(at + 1, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        return Expect(at, TOKEN_COLON, TOKEN_COLON, "Symbol : expected.");
    case TOKEN_DEFAULT:
        Start(node, NODE_DEFAULT, after);
        return Expect(at + 1, TOKEN_COLON, TOKEN_COLON, "Symbol : expected.");
    case TOKEN_VAR:
    case TOKEN_GLOBALVAR: return Declaration(at, node);
    // The semicolon is not stepped over here; the loop in Statement does that, so the parse still
    // advances.
    case TOKEN_SEMICOLON: Start(node, NODE_EMPTY, At(at).position); return at;
    default: return Assignment(at, node);
    }
}

int32_t Parser::Declaration(int32_t at, SyntaxNode& node) {
    Start(node, Kind(at) == TOKEN_VAR ? NODE_VAR : NODE_GLOBALVAR, At(at + 1).position);
    ++at;
    // Commas are optional and the list ends at the first symbol that is not a variable. Each name
    // becomes a constant node whose index, not its value, carries the variable id.
    while (Kind(at) == TOKEN_VARIABLE) {
        if (At(at).index < VARIABLE_USER_BASE) return Error(at, "Cannot redeclare a builtin variable.");
        SyntaxNode* name = SyntaxNode_AddChild(node);
        Start(*name, NODE_CONSTANT, At(at).position);
        name->index = At(at).index;
        ++at;
        if (Kind(at) == TOKEN_COMMA) ++at;
    }
    return at;
}

int32_t Parser::Assignment(int32_t at, SyntaxNode& node) {
    Start(node, NODE_ASSIGN, At(at).position);
    SyntaxNode* target = SyntaxNode_AddChild(node);
    // The target is read with Dot because Expression would take the = as a comparison and swallow
    // the right side as well.
    int32_t next = Dot(at, *target);
    if (Failed()) return next;
    // Must come before the second child is added, which may move the array that target points
    // into.
    if (target->kind != NODE_VARIABLE) return Error(at, "Variable name expected.");
    if (!IsAssignOperator(Kind(next))) return Error(next, "Assignment operator expected.");
    node.index = Kind(next);
    // In a = b = c the second = is read by Expression, so a receives the result of comparing b
    // with c.
    return Expression(next + 1, *SyntaxNode_AddChild(node));
}

int32_t Parser::Call(int32_t at, SyntaxNode& node) {
    if (Kind(at) != TOKEN_CALL) return Error(at, "Function name expected.");
    Start(node, NODE_CALL, At(at).position);
    node.index = At(at).index;
    at = Expect(at + 1, TOKEN_OPEN, TOKEN_OPEN, "Symbol ( expected.");
    if (Failed()) return at;
    while (Kind(at) != TOKEN_CLOSE) {
        if (Kind(at) == TOKEN_END) return Error(at, "Symbol ) expected.");
        at = Expression(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        // A comma may stand before the closing parenthesis: f(1,) has one argument.
        if (Kind(at) == TOKEN_COMMA) ++at;
        else if (Kind(at) != TOKEN_CLOSE) return Error(at, "Symbol , or ) expected.");
    }
    // A negative declared count accepts any number of arguments up to kMaxArguments.
    int32_t declared = Function_GetArgCount(node.index);
    if (node.childCount > kMaxArguments || (declared >= 0 && declared != node.childCount))
        return Error(at, "Wrong number of arguments to function or script.");
    return at + 1;
}

// A variable symbol; its instance child is the given node, or the default instance constant.
int32_t Parser::Variable(int32_t at, SyntaxNode& node, SyntaxNode* instance) {
    if (Kind(at) != TOKEN_VARIABLE) return Error(at, "Variable name expected.");
    Start(node, NODE_VARIABLE, At(at).position);
    node.index = At(at).index;
    SyntaxNode* child = SyntaxNode_AddChild(node);
    if (instance) {
        *child = Take(*instance);
    } else {
        Start(*child, NODE_CONSTANT, At(at + 1).position);
        ScriptValue_SetReal(child->value, INSTANCE_DEFAULT);
    }
    ++at;
    if (Kind(at) != TOKEN_OPEN_BRACKET) return at;
    ++at;
    while (Kind(at) != TOKEN_CLOSE_BRACKET) {
        if (Kind(at) == TOKEN_END) return Error(at, "Symbol ] expected.");
        // The instance is the first child, so three children mean that two indices are already
        // present: a[1,2] passes and a[1,2,3] stops at the third.
        if (node.childCount == 3) return Error(at, "Only 1- and 2-dimensional arrays are supported.");
        at = Expression(at, *SyntaxNode_AddChild(node));
        if (Failed()) return at;
        if (Kind(at) == TOKEN_COMMA) ++at;
        else if (Kind(at) != TOKEN_CLOSE_BRACKET) return Error(at, "Symbol , or ] expected.");
    }
    return at + 1;
}

int32_t Parser::Binary(int32_t at, SyntaxNode& node, int level) {
    if (level == kDotLevel) return Dot(at, node);
    // Operands are parsed one level tighter, so in 1 + 2 * 3 the right side of + takes in 2 * 3.
    // The loop groups to the left: 8 - 3 - 2 becomes (8 - 3) - 2.
    at = Binary(at, node, level + 1);
    while (!Failed() && OnLevel(level, Kind(at))) {
        // The finished left side moves out so that the caller's node can become its parent.
        SyntaxNode left = Take(node);
        Start(node, NODE_BINARY, left.position);
        node.index = Kind(at);
        *SyntaxNode_AddChild(node) = left;
        at = Binary(at + 1, *SyntaxNode_AddChild(node), level + 1);
    }
    return at;
}

int32_t Parser::Dot(int32_t at, SyntaxNode& node) {
    at = Primary(at, node);
    while (!Failed() && Kind(at) == TOKEN_DOT) {
        // What was read so far becomes the instance of the next name, so a.b.c ends with c at the
        // top, b below it and a below b.
        SyntaxNode instance = Take(node);
        at = Variable(at + 1, node, &instance);
        SyntaxTree_Free(instance);  // left with nothing unless the variable was missing
    }
    return at;
}

int32_t Parser::Primary(int32_t at, SyntaxNode& node) {
    const Symbol& symbol = At(at);
    switch (symbol.kind) {
    case TOKEN_CONSTANT:
        Start(node, NODE_CONSTANT, symbol.position);
        ScriptValue_Copy(node.value, symbol.value);
        return at + 1;
    case TOKEN_CALL: return Call(at, node);
    case TOKEN_VARIABLE: return Variable(at, node, nullptr);
    case TOKEN_OPEN:
        // Parentheses get no node; the grouping survives in the shape of the tree.
        at = Expression(at + 1, node);
        if (Failed()) return at;
        return Expect(at, TOKEN_CLOSE, TOKEN_CLOSE, "Symbol ) expected.");
    case TOKEN_NOT:
    case TOKEN_PLUS:
    case TOKEN_MINUS:
    case TOKEN_BIT_NOT:
        Start(node, NODE_UNARY, symbol.position);
        node.index = symbol.kind;
        // The operand is read with Dot, so -a.b negates a.b while -a + b is (-a) + b. Repeated
        // signs nest through Primary.
        return Dot(at + 1, *SyntaxNode_AddChild(node));
    default: return Error(at, "Unexpected symbol in expression.");
    }
}

}  // namespace

bool Code_ParseProgram(const CodeText& code, const SymbolList& symbols, SyntaxNode& root) {
    Code_ErrorFlag = false;
    if (symbols.count == 0) {
        // Reset frees what the root held, so the caller must pass a zeroed node or an earlier
        // tree.
        SyntaxNode_Reset(root, 0);
        root.kind = NODE_EMPTY_PROGRAM;
        return true;
    }
    Parser(code, symbols).Program(root);
    return !Code_ErrorFlag;
}

bool Code_ParseExpression(const CodeText& code, const SymbolList& symbols, SyntaxNode& root) {
    Code_ErrorFlag = false;
    SyntaxNode_Reset(root, symbols.count ? symbols.symbols[0].position : 0);
    // An end symbol alone counts as empty; Primary would report it as an unexpected symbol.
    if (symbols.count == 0 || symbols.symbols[0].kind == TOKEN_END) {
        root.kind = NODE_CONSTANT;
        ScriptValue_SetReal(root.value, 0.0);
        return true;
    }
    Parser(code, symbols).Expression(0, root);
    return !Code_ErrorFlag;
}
