#pragma once
// Tokens of script source and the symbols the parser reads. The kind numbers are shared: the
// statement and operator kinds are also syntax node kinds and operator codes.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

enum TokenKind : int32_t {
    TOKEN_END = -2,          // end of text
    TOKEN_UNEXPECTED = -1,   // a character that starts no token
    TOKEN_NAME = 0,
    TOKEN_NUMBER = 1,
    TOKEN_STRING = 2,
    TOKEN_CONSTANT = 5,      // symbol kinds made by the resolve pass
    TOKEN_CALL = 6,
    TOKEN_VARIABLE = 7,
    TOKEN_BEGIN = 11,        // begin {
    TOKEN_END_BLOCK = 12,    // end }
    TOKEN_IF = 13,
    TOKEN_THEN = 14,
    TOKEN_ELSE = 15,
    TOKEN_WHILE = 16,
    TOKEN_DO = 17,
    TOKEN_FOR = 18,
    TOKEN_UNTIL = 19,
    TOKEN_REPEAT = 20,
    TOKEN_EXIT = 21,
    TOKEN_BREAK = 22,
    TOKEN_CONTINUE = 23,
    TOKEN_WITH = 24,
    TOKEN_RETURN = 25,
    TOKEN_SWITCH = 26,
    TOKEN_CASE = 27,
    TOKEN_DEFAULT = 28,
    TOKEN_VAR = 29,
    TOKEN_GLOBALVAR = 30,
    TOKEN_ASSIGN = 101,      // = :=
    TOKEN_ADD_ASSIGN = 102,
    TOKEN_SUB_ASSIGN = 103,
    TOKEN_MUL_ASSIGN = 104,
    TOKEN_DIV_ASSIGN = 105,
    TOKEN_OPEN = 106,
    TOKEN_CLOSE = 107,
    TOKEN_SEMICOLON = 108,
    TOKEN_COMMA = 109,
    TOKEN_OPEN_BRACKET = 110,
    TOKEN_CLOSE_BRACKET = 111,
    TOKEN_DOT = 112,
    TOKEN_COLON = 113,
    TOKEN_OR_ASSIGN = 114,
    TOKEN_AND_ASSIGN = 115,
    TOKEN_XOR_ASSIGN = 116,
    TOKEN_AND = 201,         // and &&
    TOKEN_OR = 202,          // or ||
    TOKEN_NOT = 203,         // not !
    TOKEN_LESS = 204,
    TOKEN_LESS_EQUAL = 205,
    TOKEN_EQUAL = 206,
    TOKEN_NOT_EQUAL = 207,   // != <>
    TOKEN_GREATER_EQUAL = 208,
    TOKEN_GREATER = 209,
    TOKEN_PLUS = 210,
    TOKEN_MINUS = 211,
    TOKEN_TIMES = 212,
    TOKEN_DIVIDE = 213,
    TOKEN_INT_DIVIDE = 214,  // div
    TOKEN_MODULO = 215,      // mod %
    TOKEN_XOR = 216,         // xor ^^
    TOKEN_BIT_OR = 217,
    TOKEN_BIT_AND = 218,
    TOKEN_BIT_XOR = 219,
    TOKEN_BIT_NOT = 220,
    TOKEN_SHIFT_LEFT = 221,
    TOKEN_SHIFT_RIGHT = 222,
};

struct Token {
    int32_t kind;
    char* text;        // owned copy, or null
    int32_t position;  // byte offset in the source text
};

struct TokenList {
    int32_t count;
    int32_t capacity;
    Token* tokens;
};

struct Symbol {
    int32_t kind;
    int32_t index;     // function index of a call, variable id of a variable
    ScriptValue value; // the value of a constant
    int32_t position;
};

struct SymbolList {
    int32_t count;
    Symbol* symbols;
};

// Releases every token's text and the array; the list is empty afterwards.
void TokenList_Free(TokenList& list);
// Releases the strings of the constants and the array.
void SymbolList_Free(SymbolList& list);
