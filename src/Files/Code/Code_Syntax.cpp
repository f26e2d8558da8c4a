/*
 * Creates, copies and releases syntax nodes. Each node owns its child array through a plain
 * pointer, so struct assignment only passes that pointer on, while SyntaxNode_Copy allocates new
 * arrays all the way down.
 */
#include "Files/Code/Code_Syntax.h"

#include <cstring>

#include "Platform/MemoryManager.h"

void SyntaxTree_Free(SyntaxNode& root) {
    // The children go first, as their own arrays can be reached only through this one.
    for (int32_t i = 0; i < root.childCount; ++i) SyntaxTree_Free(root.children[i]);
    MemoryManager::Free(root.children);
    ScriptValue_Free(root.value);
    root = SyntaxNode{};
}

void SyntaxNode_Reset(SyntaxNode& node, int32_t position) {
    SyntaxTree_Free(node);
    node.kind = NODE_EMPTY;
    node.position = position;
}

void SyntaxNode_Copy(SyntaxNode& target, const SyntaxNode& source) {
    target = SyntaxNode{};
    target.kind = source.kind;
    target.index = source.index;
    target.instance = source.instance;
    target.position = source.position;
    ScriptValue_Copy(target.value, source.value);
    if (source.childCount > 0) {
        target.children = static_cast<SyntaxNode*>(
            MemoryManager::Alloc(sizeof(SyntaxNode) * size_t(source.childCount), __FILE__, __LINE__, true));
        target.childCount = source.childCount;
        for (int32_t i = 0; i < source.childCount; ++i) SyntaxNode_Copy(target.children[i], source.children[i]);
    }
}

SyntaxNode* SyntaxNode_AddChild(SyntaxNode& parent) {
    // Growing may move the children, but grandchildren stay put because they live in separate
    // arrays.
    MemoryManager::ReallocInPlace(parent.children, sizeof(SyntaxNode) * size_t(parent.childCount + 1), __FILE__,
                                  __LINE__);
    SyntaxNode* child = &parent.children[parent.childCount++];
    *child = SyntaxNode{};
    return child;
}
