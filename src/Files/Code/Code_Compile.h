#pragma once
// The compiler behind a code object's Compile: source text to a checked syntax tree, and the
// tree to bytecode.
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Generate.h"
#include "Files/Code/Code_Syntax.h"

// Lexes, resolves, parses (a program for kind 1, else an expression) and checks the source
// into the tree. False after the first error, which Code_ErrorText then holds; the tree keeps
// what was built. The token and symbol lists are freed either way.
bool Code_CompileSource(const CodeText& code, SyntaxNode& tree);

// Lowers a checked tree: a program for kind 1, an expression for kind 2, nothing for a constant
// (kind 3). The references name what the code uses (variables, functions, string constants).
// False when the tree is too deep for the generator (recorded as a compile error). With
// lineTable the debug table gets a {code offset, source position} pair where each statement's
// code starts (a packer's debug information); the runner's own compilations have none.
bool Code_GenerateCode(const CodeText& code, const SyntaxNode& tree, VMWriteBuffer** bytecode,
                       VMWriteBuffer** debugInfo, std::vector<CodeReference>* references, bool lineTable = false);
