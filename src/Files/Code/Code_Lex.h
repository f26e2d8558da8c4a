#pragma once
// The first two compiler passes: source text to tokens, tokens to symbols.
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Token.h"

// Cuts the source into tokens ending with the end token; a code without text gives no tokens.
// False after "Unexpected symbol." (recorded with its position).
bool Code_Lex(const CodeText& code, TokenList& tokens);

// Names followed by '(' become calls, other names constants or variables, numbers and strings
// constant values. False after "Unknown function or script: NAME".
bool Code_Resolve(const CodeText& code, const TokenList& tokens, SymbolList& symbols);

// The number a number token's text stands for, computed digit by digit ("$" for hexadecimal).
double Code_NumberValue(const char* text);
