#pragma once
// The third compiler pass: a recursive-descent parser from symbols to a syntax tree.
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Syntax.h"
#include "Files/Code/Code_Token.h"

// A program (statements) into the root; false after the first error (recorded).
bool Code_ParseProgram(const CodeText& code, const SymbolList& symbols, SyntaxNode& root);
// One expression into the root (an empty text gives the constant 0); later symbols are ignored.
bool Code_ParseExpression(const CodeText& code, const SymbolList& symbols, SyntaxNode& root);
