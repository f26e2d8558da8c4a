#include "Files/Variable/CVariableList.h"

#include "Files/Base/VCL.h"
#include "Files/Option/Option.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ValueStream.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

// Released nodes of every list; nodes are never handed back to the heap.
SVariableNode* g_freeNodes = nullptr;

// The value an unset variable reads as when the game treats unset variables as errors.
constexpr double kUnsetVariableValue = 12345678.9;
// Each saved variable takes at least a one-byte name and a four-byte kind word.
constexpr size_t kSmallestSavedVariable = 5;

bool UnsetVariablesAreErrors() { return (g_GameOptions.flags & kOptionUnsetVariablesAreErrors) != 0; }

SVariableNode* TakeNode() {
    SVariableNode* node = g_freeNodes;
    if (node)
        g_freeNodes = node->allNext;
    else
        node = static_cast<SVariableNode*>(MEM_ALLOC(sizeof(SVariableNode), false));
    *node = {};
    return node;
}

}  // namespace

CVariableList::~CVariableList() { Clear(); }

SVariableNode* CVariableList::Add(int32_t id) {
    SVariableNode* node = TakeNode();
    node->id = id;
    SVariableNode*& bucket = m_buckets[uint32_t(id) % kBucketCount];
    node->bucketNext = bucket;
    bucket = node;
    node->allNext = m_all;
    m_all = node;
    ++m_count;
    return node;
}

void CVariableList::Clear() {
    SVariableNode* node = m_all;
    // Only the buckets that hold nodes are emptied: the locals of a script call are cleared at
    // every return and usually hold a few variables, if any.
    while (node) {
        SVariableNode* next = node->allNext;
        m_buckets[uint32_t(node->id) % kBucketCount] = nullptr;
        ScriptValue_Free(node->value);
        node->allNext = g_freeNodes;
        g_freeNodes = node;
        node = next;
    }
    m_all = nullptr;
    m_count = 0;
}

bool CVariableList::GetOther(SVariableNode* node, int32_t index, ScriptValue& result) {
    ArrayAccessError.failed = false;
    if (node) return ScriptValue_GetArrayElement(result, node->value, index);
    if (!UnsetVariablesAreErrors()) {
        ScriptValue_SetReal(result, 0.0);
        return true;
    }
    ScriptValue_SetReal(result, kUnsetVariableValue);
    return false;
}

void CVariableList::Set(int32_t id, int32_t index, ScriptValue& value) {
    ArrayAccessError.failed = false;
    SVariableNode* node = Find(id);
    if (!node) node = Add(id);
    // A whole real or int64 over a variable that owns nothing is a plain store.
    uint32_t kind = value.Kind(), held = node->value.Kind();
    if (index == ARRAY_NO_INDEX && (kind == VALUE_REAL || kind == VALUE_INT64) && held != VALUE_STRING &&
        held != VALUE_ARRAY) {
        node->value.v64 = value.v64;
        node->value.kind = value.kind;
        node->value.ownerMark = 0;
        return;
    }
    ScriptValue_Assign(node->value, value, index);
}

void CVariableList::Declare(int32_t id) {
    if (!Find(id)) Add(id);
}

bool CVariableList::Contains(int32_t id) const { return Find(id) != nullptr; }

void CVariableList::CopyFrom(const CVariableList& other) {
    if (&other == this) return;
    Clear();
    for (SVariableNode* bucket : other.m_buckets)
        for (SVariableNode* node = bucket; node; node = node->bucketNext)
            ScriptValue_DeepCopy(Add(node->id)->value, node->value);
}

void CVariableList::Serialise(IValueStream& stream) const {
    stream.WriteS32(m_count);
    for (SVariableNode* bucket : m_buckets) {
        for (SVariableNode* node = bucket; node; node = node->bucketNext) {
            stream.WriteString(Variable_GetName(node->id));
            ScriptValue_Serialise(node->value, stream);
        }
    }
}

bool CVariableList::Deserialise(IValueStream& stream) {
    Clear();
    int32_t count;
    if (!stream.ReadS32(count) || count < 0 ||
        static_cast<uint64_t>(count) * kSmallestSavedVariable > stream.Remaining())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        bool ok;
        char* name = stream.ReadString(ok);
        if (!ok) return false;
        int32_t id = Variable_FindUser(name);
        ScriptValue scratch{};
        ScriptValue* target = &scratch;
        if (id >= 0) {
            SVariableNode* node = Find(id);  // a damaged save may name a variable twice
            if (node)
                ScriptValue_Free(node->value);
            else
                node = Add(id);
            node->value = {};
            target = &node->value;
        } else {
            DebugConsole->Output("WARNING: Load game failed to find variable \"%s\"\n", name ? name : "");
        }
        MemoryManager::Free(name);
        ok = ScriptValue_Deserialise(*target, stream);
        ScriptValue_Free(scratch);
        if (!ok) return false;
    }
    return true;
}

void CVariableList::Dump(tagIConsole* console) const {
    for (SVariableNode* bucket : m_buckets) {
        for (SVariableNode* node = bucket; node; node = node->bucketNext) {
            console->Output("%s(%d) = ", Variable_GetName(node->id), node->id);
            ScriptValue_Print(console, node->value);
            console->Output("\n");
        }
    }
}
