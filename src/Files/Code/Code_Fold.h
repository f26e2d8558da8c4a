#pragma once
// The fourth compiler pass: marks var locals, turns variables with a constant instance into
// simple variables, folds operators over constants and marks constant case labels.
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Syntax.h"

// Names one compilation may declare with var.
constexpr int32_t CODE_MAX_LOCAL_NAMES = 10001;

// False after the first error (recorded).
bool Code_CheckTree(const CodeText& code, SyntaxNode& root);

// Shutdown of the compiler: releases the constant texts of code compiled at run time.
void Code_Phase4_Free();
