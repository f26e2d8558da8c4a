/*
 * Chains the compiler's stages, from text to tokens, symbols and checked tree, and in a separate
 * call from that tree to bytecode.
 */
#include "Files/Code/Code_Compile.h"

#include "Files/Code/Code_Fold.h"
#include "Files/Code/Code_Lex.h"
#include "Files/Code/Code_Parse.h"

bool Code_CompileSource(const CodeText& code, SyntaxNode& tree) {
    TokenList tokens{0, 0, nullptr};
    SymbolList symbols{0, nullptr};
    // Each && stops at the first failing stage, so no stage works on another's unfinished output.
    // Both lists start empty, which lets them be freed whichever stage failed.
    bool ok = Code_Lex(code, tokens) && Code_Resolve(code, tokens, symbols) &&
              (code.kind == 1 ? Code_ParseProgram(code, symbols, tree) : Code_ParseExpression(code, symbols, tree)) &&
              Code_CheckTree(code, tree);
    SymbolList_Free(symbols);
    TokenList_Free(tokens);
    return ok;
}

bool Code_GenerateCode(const CodeText& code, const SyntaxNode& tree, VMWriteBuffer** bytecode,
                       VMWriteBuffer** debugInfo, std::vector<CodeReference>* references, bool lineTable) {
    CodeGen generator(code);
    generator.SetLineTable(lineTable);
    bool ok = true;
    if (code.kind == 1) ok = generator.Program(tree);
    else if (code.kind == 2) ok = generator.Expression(tree);
    // Finish runs after a failed lowering as well, and a constant reaches it with nothing lowered.
    generator.Finish(bytecode, debugInfo);
    if (references) *references = generator.References();
    return ok;
}
