/*
 * Turns source text into tokens, and tokens into symbols. Code_Lex copies the text into a shared
 * buffer, pads it with blanks and calls ReadToken until it meets the end token or an unexpected
 * character. The reading helpers all work on the file-level g_buffer, g_length and g_position, so
 * one text must be finished before another is started. Code_Resolve then walks the finished token
 * list and gives each token a symbol at the same index, looking names up as functions, constants
 * or variables. Token texts belong to the token list and constant values to the symbol list, and
 * each list has its own free routine.
 */
#include "Files/Code/Code_Lex.h"

#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

// The lexer's buffer is kept between compilations and only grows.
char* g_buffer = nullptr;
// The capacity counts the closing zero; g_length counts the text and its three blanks but not that
// zero.
int32_t g_bufferCapacity = 0;
int32_t g_length = 0;
int32_t g_position = 0;

constexpr int kWordBufferSize = 512;

struct Keyword {
    const char* text;
    int32_t kind;
};
// Matching is case-sensitive, so "If" is an ordinary name. Words and signs can share a kind: "and"
// equals "&&", "begin" equals "{". Lengths here run from 2 to 9, and ReadWord skips the table for
// other lengths, so its test must change with a longer or shorter keyword.
constexpr Keyword kKeywords[] = {
    {"var", TOKEN_VAR},         {"if", TOKEN_IF},           {"end", TOKEN_END_BLOCK},
    {"else", TOKEN_ELSE},       {"while", TOKEN_WHILE},     {"do", TOKEN_DO},
    {"for", TOKEN_FOR},         {"begin", TOKEN_BEGIN},     {"then", TOKEN_THEN},
    {"with", TOKEN_WITH},       {"until", TOKEN_UNTIL},     {"repeat", TOKEN_REPEAT},
    {"exit", TOKEN_EXIT},       {"return", TOKEN_RETURN},   {"break", TOKEN_BREAK},
    {"continue", TOKEN_CONTINUE}, {"switch", TOKEN_SWITCH}, {"case", TOKEN_CASE},
    {"default", TOKEN_DEFAULT}, {"and", TOKEN_AND},         {"or", TOKEN_OR},
    {"not", TOKEN_NOT},         {"div", TOKEN_INT_DIVIDE},  {"mod", TOKEN_MODULO},
    {"xor", TOKEN_XOR},         {"globalvar", TOKEN_GLOBALVAR},
};

struct Operator {
    const char* text;
    int32_t kind;
};
// ReadToken tries these before SingleOperator; the other way round, "<=" would come out as "<"
// followed by "=".
constexpr Operator kPairs[] = {
    {":=", TOKEN_ASSIGN},      {"+=", TOKEN_ADD_ASSIGN},    {"-=", TOKEN_SUB_ASSIGN},
    {"*=", TOKEN_MUL_ASSIGN},  {"/=", TOKEN_DIV_ASSIGN},    {"&&", TOKEN_AND},
    {"&=", TOKEN_AND_ASSIGN},  {"||", TOKEN_OR},            {"|=", TOKEN_OR_ASSIGN},
    {"<=", TOKEN_LESS_EQUAL},  {"<>", TOKEN_NOT_EQUAL},     {"<<", TOKEN_SHIFT_LEFT},
    {"==", TOKEN_EQUAL},       {"!=", TOKEN_NOT_EQUAL},     {">=", TOKEN_GREATER_EQUAL},
    {">>", TOKEN_SHIFT_RIGHT}, {"^=", TOKEN_XOR_ASSIGN},    {"^^", TOKEN_XOR},
};

// A lone "=" gives TOKEN_ASSIGN just as ":=" does, so the token kind does not tell a comparison
// from an assignment. A character without a case, such as "#" or "?", ends Code_Lex with an error.
int32_t SingleOperator(char c) {
    switch (c) {
    case '!': return TOKEN_NOT;
    case '%': return TOKEN_MODULO;
    case '&': return TOKEN_BIT_AND;
    case '(': return TOKEN_OPEN;
    case ')': return TOKEN_CLOSE;
    case '*': return TOKEN_TIMES;
    case '+': return TOKEN_PLUS;
    case ',': return TOKEN_COMMA;
    case '-': return TOKEN_MINUS;
    case '.': return TOKEN_DOT;
    case '/': return TOKEN_DIVIDE;
    case ':': return TOKEN_COLON;
    case ';': return TOKEN_SEMICOLON;
    case '<': return TOKEN_LESS;
    case '=': return TOKEN_ASSIGN;
    case '>': return TOKEN_GREATER;
    case '[': return TOKEN_OPEN_BRACKET;
    case ']': return TOKEN_CLOSE_BRACKET;
    case '^': return TOKEN_BIT_XOR;
    case '{': return TOKEN_BEGIN;
    case '|': return TOKEN_BIT_OR;
    case '}': return TOKEN_END_BLOCK;
    case '~': return TOKEN_BIT_NOT;
    default: return TOKEN_UNEXPECTED;
    }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Copies the characters from "from" up to but not including "to", so an empty range gives an empty
// string and not null. The caller owns the copy.
char* CopyText(int32_t from, int32_t to) {
    char* text = static_cast<char*>(MemoryManager::Alloc(size_t(to - from) + 1, __FILE__, __LINE__, false));
    std::memcpy(text, g_buffer + from, size_t(to - from));
    text[to - from] = 0;
    return text;
}

// Loops because blanks and comments can follow each other in any order. The signed comparison
// makes bytes from 0x80 up negative, so outside strings and comments they are skipped like blanks.
void SkipBlanksAndComments() {
    for (;;) {
        while (g_position < g_length && static_cast<signed char>(g_buffer[g_position]) <= 32) ++g_position;
        if (g_position + 1 < g_length && g_buffer[g_position] == '/' && g_buffer[g_position + 1] == '/') {
            g_position += 2;
            while (g_position < g_length && g_buffer[g_position] != '\r' && g_buffer[g_position] != '\n') ++g_position;
            // Steps over one line-end character; after "\r\n" the remaining "\n" is skipped as a
            // blank on the next round.
            if (g_position < g_length) ++g_position;
            continue;
        }
        if (g_position + 1 < g_length && g_buffer[g_position] == '/' && g_buffer[g_position + 1] == '*') {
            g_position += 2;
            while (g_position < g_length && !(g_buffer[g_position] == '*' && g_position + 1 < g_length &&
                                               g_buffer[g_position + 1] == '/'))
                ++g_position;
            // An unclosed comment stops the loop at g_length, where adding 2 would leave the text;
            // the position stays there and the end token follows.
            g_position = g_position < g_length ? g_position + 2 : g_length;
            continue;
        }
        return;
    }
}

// Words longer than the word buffer keep their first 511 characters, so long names stay names.
Token ReadWord() {
    int32_t start = g_position;
    while (g_position < g_length &&
           (IsLetter(g_buffer[g_position]) || IsDigit(g_buffer[g_position]) || g_buffer[g_position] == '_'))
        ++g_position;
    int32_t end = g_position;
    // Only the copy is shortened. g_position is already past the whole word, so the excess is not
    // read as a second name.
    if (end - start > kWordBufferSize - 1) end = start + kWordBufferSize - 1;
    Token token{TOKEN_NAME, CopyText(start, end), start};
    int32_t length = end - start;
    if (length >= 2 && length <= 9) {
        for (const Keyword& keyword : kKeywords) {
            if (std::strcmp(keyword.text, token.text) == 0) {
                token.kind = keyword.kind;
                break;
            }
        }
    }
    return token;
}

// Unless it returns the end token, each call moves g_position forward by at least one character,
// which is what lets the loop in Code_Lex finish. Numbers are tested before operators so that ".5"
// is a number while the dot in "a.x" is TOKEN_DOT.
Token ReadToken() {
    SkipBlanksAndComments();
    if (g_position >= g_length) return {TOKEN_END, nullptr, g_position};
    int32_t start = g_position;
    char c = g_buffer[start];
    if (c == '_' || IsLetter(c)) return ReadWord();
    if (IsDigit(c) || (c == '.' && g_position + 1 < g_length && IsDigit(g_buffer[g_position + 1]))) {
        bool dot = false;
        while (g_position < g_length) {
            char d = g_buffer[g_position];
            // Only the first dot is taken: "1.2.3" gives "1.2" and then ".3", and "5." is a number
            // without fraction digits.
            if (d == '.' && !dot) dot = true;
            else if (!IsDigit(d)) break;
            ++g_position;
        }
        return {TOKEN_NUMBER, CopyText(start, g_position), start};
    }
    if (c == '$') {
        // A "$" without hexadecimal digits is still a number token, and Code_NumberValue gives 0
        // for it.
        ++g_position;
        while (g_position < g_length && IsHexDigit(g_buffer[g_position])) ++g_position;
        return {TOKEN_NUMBER, CopyText(start, g_position), start};
    }
    if (c == '"' || c == '\'') {
        // There are no escapes: the string ends at the next quote of the kind that opened it, and
        // the other kind is plain text inside. The token's position is that of the first character
        // after the quote.
        int32_t textStart = start + 1;
        int32_t end = textStart;
        // Unclosed, it runs to the end of the text, taking two of the three appended blanks.
        while (end < g_length - 1 && g_buffer[end] != c) ++end;
        g_position = end < g_length ? end + 1 : g_length;
        return {TOKEN_STRING, CopyText(textStart, end), textStart};
    }
    if (g_position + 2 <= g_length) {
        for (const Operator& pair : kPairs) {
            if (pair.text[0] == c && pair.text[1] == g_buffer[start + 1]) {
                g_position += 2;
                return {pair.kind, nullptr, start};
            }
        }
    }
    ++g_position;
    return {SingleOperator(c), nullptr, start};
}

// The list takes over the token's text, which TokenList_Free later releases.
void Append(TokenList& list, const Token& token) {
    if (list.count == list.capacity) {
        list.capacity += 3;
        MemoryManager::ReallocInPlace(list.tokens, sizeof(Token) * size_t(list.capacity), __FILE__, __LINE__);
    }
    list.tokens[list.count++] = token;
}

}  // namespace

// The list must be empty or filled, not uninitialised. Resetting it at the end makes a second call
// harmless; operator and end tokens pass a null text to Free.
void TokenList_Free(TokenList& list) {
    for (int32_t i = 0; i < list.count; ++i) MemoryManager::Free(list.tokens[i].text);
    MemoryManager::Free(list.tokens);
    list = {0, 0, nullptr};
}

void SymbolList_Free(SymbolList& list) {
    for (int32_t i = 0; i < list.count; ++i) ScriptValue_Free(list.symbols[i].value);
    MemoryManager::Free(list.symbols);
    list = {0, nullptr};
}

// A null source leaves the list empty, while an empty text gives a single end token. After a
// failure the list still holds the tokens read so far, the unexpected one last, and still needs
// freeing.
bool Code_Lex(const CodeText& code, TokenList& tokens) {
    Code_ErrorFlag = false;
    TokenList_Free(tokens);
    if (!code.source) return true;

    int32_t sourceLength = int32_t(std::strlen(code.source));
    g_length = sourceLength + 3;
    if (g_length + 1 > g_bufferCapacity) {
        g_bufferCapacity = g_length + 1;
        MemoryManager::ReallocInPlace(g_buffer, size_t(g_bufferCapacity), __FILE__, __LINE__);
    }
    std::memcpy(g_buffer, code.source, size_t(sourceLength));
    // Four bytes are three blanks and the literal's own zero, which lands at g_buffer[g_length].
    // For "x=1" sourceLength is 3, g_length 6 and the capacity at least 7.
    std::memcpy(g_buffer + sourceLength, "   ", 4);
    g_position = 0;

    for (;;) {
        Token token = ReadToken();
        Append(tokens, token);
        if (token.kind == TOKEN_END) return true;
        if (token.kind == TOKEN_UNEXPECTED) {
            Code_FormatCompileError(code, token.position, "Unexpected symbol.");
            return false;
        }
    }
}

// Expects text as ReadToken cuts it and checks nothing itself. "$1F" goes to 1, then 1 * 16 + 15 =
// 31. Large values lose low digits to rounding instead of wrapping, since the sum is a double.
double Code_NumberValue(const char* text) {
    double value = 0.0;
    if (text[0] == '$') {
        for (const char* p = text + 1; *p; ++p) {
            int digit;
            if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
            else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
            else digit = *p - '0';
            value = value * 16.0 + digit;
        }
        return value;
    }
    bool fraction = false;
    double scale = 1.0;
    for (const char* p = text; *p; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (!fraction) {
            value = value * 10.0 + (*p - '0');
        } else {
            // For "12.5" the value is 12 at the dot, scale becomes 0.1, and 5 * 0.1 + 12 gives
            // 12.5.
            scale = scale / 10.0;
            value = (*p - '0') * scale + value;
        }
    }
    return value;
}

bool Code_Resolve(const CodeText& code, const TokenList& tokens, SymbolList& symbols) {
    Code_ErrorFlag = false;
    SymbolList_Free(symbols);
    if (tokens.count == 0) return true;
    symbols.symbols = static_cast<Symbol*>(
        MemoryManager::Alloc(sizeof(Symbol) * size_t(tokens.count), __FILE__, __LINE__, true));
    // Set before any symbol is resolved, so that SymbolList_Free also reaches the values made
    // before an error.
    symbols.count = tokens.count;
    for (int32_t i = 0; i < tokens.count; ++i) symbols.symbols[i].position = tokens.tokens[i].position;

    for (int32_t i = 0; i < tokens.count; ++i) {
        const Token& token = tokens.tokens[i];
        Symbol& symbol = symbols.symbols[i];
        switch (token.kind) {
        case TOKEN_NAME:
            // This test comes first, so a constant's name before "(" is looked up only as a
            // function. The "(" keeps its own symbol at the next index.
            if (i + 1 < tokens.count && tokens.tokens[i + 1].kind == TOKEN_OPEN) {
                int32_t index;
                if (Function_Find(token.text, &index)) {
                    symbol.kind = TOKEN_CALL;
                    symbol.index = index;
                } else {
                    std::string message = std::string("Unknown function or script: ") + token.text;
                    Code_FormatCompileError(code, token.position, message.c_str());
                    symbol.kind = TOKEN_UNEXPECTED;
                }
            } else if (Constant_Resolve(token.text, symbol.value)) {
                symbol.kind = TOKEN_CONSTANT;
            } else {
                symbol.kind = TOKEN_VARIABLE;
                symbol.index = Variable_GetId(token.text);
            }
            break;
        case TOKEN_NUMBER:
            symbol.kind = TOKEN_CONSTANT;
            ScriptValue_SetReal(symbol.value, Code_NumberValue(token.text));
            break;
        case TOKEN_STRING:
            symbol.kind = TOKEN_CONSTANT;
            symbol.value.kind = VALUE_STRING;
            // The symbol gets its own copy because the token list frees its text separately.
            symbol.value.str = String_Duplicate(token.text);
            break;
        default: symbol.kind = token.kind; break;
        }
        if (Code_ErrorFlag) return false;
    }
    return true;
}
