/*
 * Each bucket is a doubly linked chain: Insert appends at the tail and FindNode walks from the
 * head, which is why the oldest entry is found first. Deletion by key, value or node ends in
 * DeleteNode. The map owns its buckets and nodes but not the values; the DisposeMode passed on
 * removal decides what becomes of those.
 */
#pragma once
// Chained hash map from a 32-bit key (already a good hash: an id or a string hash) to a value
// pointer. The bucket count is a power of two fixed at construction; a key may be present more
// than once and lookups find the oldest.
#include <cstdint>

#include "Platform/DisposeMode.h"
#include "Platform/MemoryManager.h"

template <class T>
class Hash {
public:
    struct Node {
        Node* prev;
        Node* next;
        uint32_t key;
        T* value;
    };
    struct Bucket {
        Node* head;
        Node* tail;
    };

    // Goes through the buckets by index and each chain from its head, so the order follows the low
    // bits of the keys. Next reads the current node, which must therefore not be deleted before
    // stepping on.
    class Iterator {
    public:
        explicit Iterator(const Hash& hash) : m_hash(&hash) { Advance(0); }
        T* Value() const { return m_node ? m_node->value : nullptr; }
        uint32_t Key() const { return m_node ? m_node->key : 0; }
        bool AtEnd() const { return m_node == nullptr; }
        int BucketIndex() const { return m_bucket; }
        void Next() {
            if (!m_node) return;
            m_node = m_node->next;
            if (!m_node) Advance(m_bucket + 1);
        }

    private:
        // Moves to the head of the first non-empty bucket from index on.
        void Advance(int index) {
            for (; index <= static_cast<int>(m_hash->m_mask); ++index) {
                if (m_hash->m_buckets[index].head) {
                    m_bucket = index;
                    m_node = m_hash->m_buckets[index].head;
                    return;
                }
            }
            m_bucket = -1;
            m_node = nullptr;
        }

        const Hash* m_hash;
        int m_bucket = -1;
        Node* m_node = nullptr;
    };

    // bucketCount must be a power of two for the mask to work: 16 gives mask 15, and key 0x25
    // lands in bucket 5. The cleared memory makes each bucket start empty.
    explicit Hash(uint32_t bucketCount)
        : m_buckets(static_cast<Bucket*>(MEM_ALLOC(sizeof(Bucket) * bucketCount, true))), m_mask(bucketCount - 1) {}
    ~Hash() {
        // Values survive the map; to dispose of them, call Clear with another mode first.
        Clear(DisposeMode::Keep);
        MemoryManager::Free(m_buckets);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    Node* Insert(uint32_t key, T* value) {
        auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node), false));
        Bucket& bucket = m_buckets[key & m_mask];
        *node = {bucket.tail, nullptr, key, value};
        if (bucket.tail)
            bucket.tail->next = node;
        else
            bucket.head = node;
        bucket.tail = node;
        ++m_count;
        return node;
    }

    T* Find(uint32_t key) const {
        Node* node = FindNode(key);
        // Null can also mean that a null value is stored; FindNode tells the two apart.
        return node ? node->value : nullptr;
    }

    Node* FindNode(uint32_t key) const {
        for (Node* node = m_buckets[key & m_mask].head; node; node = node->next)
            if (node->key == key) return node;
        return nullptr;
    }

    // Removes only the oldest entry under a repeated key.
    bool Delete(uint32_t key, DisposeMode mode) { return DeleteNode(FindNode(key), mode); }

    // Removes the node that holds exactly this value under the key (keys may repeat).
    bool DeleteValue(uint32_t key, const T* value, DisposeMode mode) {
        Node* node = m_buckets[key & m_mask].head;
        while (node && !(node->key == key && node->value == value)) node = node->next;
        return DeleteNode(node, mode);
    }

    bool DeleteNode(Node* node, DisposeMode mode) {
        if (!node) return false;
        uint32_t key = node->key;
        // The bucket is needed because a node without a neighbour on one side is the head or the
        // tail, which then has to be moved.
        Bucket& bucket = m_buckets[key & m_mask];
        (node->prev ? node->prev->next : bucket.head) = node->next;
        (node->next ? node->next->prev : bucket.tail) = node->prev;
        // The node is already out of the chain, so a destructor that looks into the map does not
        // meet it.
        DisposeValue(node->value, mode);
        MemoryManager::Free(node);
        --m_count;
        return true;
    }

    void Clear(DisposeMode mode) {
        for (int i = static_cast<int>(m_mask); i >= 0; --i) {
            Node* node = m_buckets[i].head;
            // Emptied before any value is disposed of, so lookups made meanwhile do not reach
            // nodes being freed.
            m_buckets[i] = {nullptr, nullptr};
            while (node) {
                // Read now, as node is freed before the loop steps on.
                Node* next = node->next;
                DisposeValue(node->value, mode);
                MemoryManager::Free(node);
                --m_count;
                node = next;
            }
        }
    }

    Iterator Begin() const { return Iterator(*this); }
    int Count() const { return m_count; }
    uint32_t BucketCount() const { return m_mask + 1; }

private:
    Bucket* m_buckets;
    uint32_t m_mask;
    int m_count = 0;
};
