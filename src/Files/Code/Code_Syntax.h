#pragma once
// The syntax tree that the parser builds and the tree checks, the tree interpreter and the
// bytecode generator walk. Statement kinds and operator codes are token kinds.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

enum SyntaxKind : int32_t {
    NODE_EMPTY_PROGRAM = -2,
    NODE_EMPTY = -1,           // a semicolon where a statement starts
    NODE_UNSET = 0,            // a node nothing was parsed into
    NODE_CONSTANT = 5,
    NODE_CALL = 6,             // index = function index; children = arguments
    NODE_VARIABLE = 7,         // index = variable id; [instance, first index, second index]
    NODE_SIMPLE_VARIABLE = 8,  // instance = the constant instance code; [instance constant]
    NODE_IF = 13,
    NODE_WHILE = 16,
    NODE_DO = 17,
    NODE_FOR = 18,
    NODE_REPEAT = 20,
    NODE_EXIT = 21,
    NODE_BREAK = 22,
    NODE_CONTINUE = 23,
    NODE_WITH = 24,
    NODE_RETURN = 25,
    NODE_SWITCH = 26,
    NODE_CASE = 27,
    NODE_DEFAULT = 28,
    NODE_VAR = 29,
    NODE_GLOBALVAR = 30,
    NODE_CONSTANT_CASE = 31,
    NODE_ASSIGN = 101,         // index = the assignment operator's token kind
    NODE_BLOCK = 1000,
    NODE_UNARY = 1010,         // index = 203 not, 210 plus, 211 minus, 220 bitwise not
    NODE_BINARY = 1011,        // index = the operator's token kind
};

// Instance codes the compiler decides between.
constexpr int32_t INSTANCE_SELF = -1;
constexpr int32_t INSTANCE_OTHER = -2;
constexpr int32_t INSTANCE_ALL = -3;
constexpr int32_t INSTANCE_NOONE = -4;
constexpr int32_t INSTANCE_GLOBAL = -5;
constexpr int32_t INSTANCE_DEFAULT = -6;  // a globalvar global, else self
constexpr int32_t INSTANCE_LOCAL = -7;    // the running code's var locals

struct SyntaxNode {
    int32_t kind;
    int32_t index;
    int32_t instance;
    ScriptValue value;
    int32_t childCount;
    SyntaxNode* children;  // owned, contiguous
    int32_t position;      // byte offset in the source
};

// Frees the children and the value; the node becomes kind -1 at the position.
void SyntaxNode_Reset(SyntaxNode& node, int32_t position);
// A deep copy into a node that holds nothing.
void SyntaxNode_Copy(SyntaxNode& target, const SyntaxNode& source);
// Appends a zeroed child and returns it; the pointer lives until the next child is added.
SyntaxNode* SyntaxNode_AddChild(SyntaxNode& parent);
// Releases a whole tree; the root becomes a zeroed node.
void SyntaxTree_Free(SyntaxNode& root);
