#pragma once
// The variables of one instance, of the globals or of one script call: a 64-bucket hash by id
// with a second chain through every node, newest first. Nodes are recycled through one free
// list shared by every list.
#include <cstdint>

#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"

struct tagIConsole;
class IValueStream;

struct SVariableNode {
    SVariableNode* bucketNext;
    SVariableNode* allNext;  // also the link of the free list
    ScriptValue value;
    int32_t id;
};

class CVariableList {
public:
    static constexpr int kBucketCount = 64;

    CVariableList() = default;
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    // Releases every value and returns the nodes to the free list.
    void Clear();
    // Element read (ARRAY_NO_INDEX for the whole value). A variable the list does not hold reads
    // as real 0, or, when the game treats unset variables as errors, fails with 12345678.9.
    // Inline: a whole real or int64 into a slot that owns nothing, a plain copy of the value, is
    // the read of every script's loop counters and coordinates.
    bool Get(int32_t id, int32_t index, ScriptValue& result) {
        SVariableNode* node = Find(id);
        if (!node || index != ARRAY_NO_INDEX) return GetOther(node, index, result);
        uint32_t kind = node->value.Kind(), held = result.Kind();
        if ((kind != VALUE_REAL && kind != VALUE_INT64) || held == VALUE_STRING || held == VALUE_ARRAY)
            return GetOther(node, index, result);
        ArrayAccessError.failed = false;
        result.v64 = node->value.v64;
        result.kind = node->value.kind;
        result.ownerMark = 0;
        return true;
    }
    // Whole-value or element store, adding the variable when it is new.
    void Set(int32_t id, int32_t index, ScriptValue& value);
    // Adds the variable as real 0 unless the list holds it already.
    void Declare(int32_t id);
    bool Contains(int32_t id) const;
    // Replaces this list's variables with deep copies of the other's (arrays are cloned).
    void CopyFrom(const CVariableList& other);
    // Saved form: s32 count, then per variable its name and its value.
    void Serialise(IValueStream& stream) const;
    // Reads the saved form; names the game does not know are reported and skipped. False when
    // the form is damaged.
    bool Deserialise(IValueStream& stream);
    // "%s(%d) = value\n" per variable, for error reports and instance dumps.
    void Dump(tagIConsole* console) const;
    int32_t Count() const { return m_count; }

    // The node that holds the variable, or null. Ids are never negative.
    SVariableNode* Find(int32_t id) const {
        for (SVariableNode* node = m_buckets[uint32_t(id) % kBucketCount]; node; node = node->bucketNext)
            if (node->id == id) return node;
        return nullptr;
    }
    // The first node of a bucket (the list's order, bucket by bucket, for variable listings).
    const SVariableNode* Bucket(int bucket) const { return m_buckets[bucket]; }

private:
    SVariableNode* Add(int32_t id);
    // Get for the node found (null: none) when it is not a plain copy.
    bool GetOther(SVariableNode* node, int32_t index, ScriptValue& result);

    SVariableNode* m_buckets[kBucketCount] = {};
    SVariableNode* m_all = nullptr;
    int32_t m_count = 0;
};

// Prints a value the way variable dumps show it (selecting on the whole kind word).
void ScriptValue_Print(tagIConsole* console, const ScriptValue& value);
