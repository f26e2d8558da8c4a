/*
 * Checks and simplifies a syntax tree in place before code is generated from it. Code_CheckTree
 * clears the local names and Code_ErrorFlag, then Check walks the tree from the leaves up, so that
 * an operator sees operands that are already folded. Names declared with var collect in a shared
 * list during the same walk, and the first recorded error ends it.
 */
#include "Files/Code/Code_Fold.h"

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Operators.h"

namespace {

// The names declared with var in the code being checked.
int32_t g_localNames[CODE_MAX_LOCAL_NAMES];
int32_t g_localCount = 0;

bool IsLocal(int32_t id) {
    for (int32_t i = 0; i < g_localCount; ++i)
        if (g_localNames[i] == id) return true;
    return false;
}

// The node becomes the constant value (taken over), its children released.
void BecomeConstant(SyntaxNode& node, const ScriptValue& value) {
    // Saved before the release, so that later messages about the constant still point at this
    // node's place.
    int32_t position = node.position;
    SyntaxTree_Free(node);
    node.kind = NODE_CONSTANT;
    node.position = position;
    node.value = value;
    node.value.ownerMark = 0;
}

void Check(const CodeText& code, SyntaxNode& node) {
    for (int32_t i = 0; i < node.childCount; ++i) {
        Check(code, node.children[i]);
        if (Code_ErrorFlag) return;
    }
    switch (node.kind) {
    case NODE_VAR:
        for (int32_t i = 0; i < node.childCount; ++i) {
            // No search for duplicates is made, so a name declared twice takes two of the places.
            if (g_localCount == CODE_MAX_LOCAL_NAMES) {
                Code_FormatCompileError(code, node.children[i].position, "Too many local variable names.");
                return;
            }
            g_localNames[g_localCount++] = node.children[i].index;
        }
        break;
    case NODE_VARIABLE: {
        SyntaxNode& instance = node.children[0];
        if (instance.kind != NODE_CONSTANT) break;
        // A use is marked local only if its var came earlier in the walk. Array accesses are
        // marked too, since the test on childCount comes later.
        if (instance.value.Kind() == VALUE_REAL && instance.value.real == INSTANCE_DEFAULT && IsLocal(node.index))
            instance.value.real = INSTANCE_LOCAL;
        if (node.childCount != 1) break;
        if (instance.value.Kind() != VALUE_REAL) {
            Code_FormatCompileError(code, instance.position, "Left hand side must be a real value.");
            return;
        }
        node.kind = NODE_SIMPLE_VARIABLE;
        node.instance = Real_RoundToInt32(instance.value.real);
        break;
    }
    case NODE_UNARY: {
        SyntaxNode& operand = node.children[0];
        if (operand.kind != NODE_CONSTANT) break;
        ScriptValue value{};
        // The operator works on a copy, because the operand's own value is released when the node
        // becomes the constant.
        ScriptValue_Copy(value, operand.value);
        if (!Code_UnaryOperator(code, operand.position, node.index, value)) {
            ScriptValue_Free(value);
            return;
        }
        BecomeConstant(node, value);
        break;
    }
    // In 2 + 3 * 4 the product is folded to 12 first, and the sum then becomes 14.
    case NODE_BINARY: {
        SyntaxNode& left = node.children[0];
        SyntaxNode& right = node.children[1];
        if (left.kind != NODE_CONSTANT || right.kind != NODE_CONSTANT) break;
        ScriptValue value{};
        ScriptValue_Copy(value, left.value);
        if (!Code_BinaryOperator(code, right.position, node.index, value, right.value)) {
            ScriptValue_Free(value);
            return;
        }
        BecomeConstant(node, value);
        break;
    }
    case NODE_CASE:
        // A label such as 1 + 2 has been folded to 3 by now and counts as constant.
        if (node.children[0].kind == NODE_CONSTANT) node.kind = NODE_CONSTANT_CASE;
        break;
    default: break;
    }
}

}  // namespace

bool Code_CheckTree(const CodeText& code, SyntaxNode& root) {
    g_localCount = 0;
    Code_ErrorFlag = false;
    Check(code, root);
    return !Code_ErrorFlag;
}

void Code_Phase4_Free() { Code_FreeRuntimeStrings(); }
