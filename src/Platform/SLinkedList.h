/*
 * Each item gets its own node from the tracked heap, and Add and Unlink keep m_head, m_tail and
 * m_count in step. The destructor frees the nodes and passes DisposeMode::Keep for their items,
 * while Remove leaves that choice to its caller. Copying is off because two lists would free the
 * same nodes.
 */
#pragma once
// A doubly linked list of item pointers, appended at the tail and walked from the head.
#include "Platform/DisposeMode.h"
#include "Platform/MemoryManager.h"

template <class T>
class SLinkedList {
public:
    struct Node {
        Node* next;
        Node* prev;
        T* item;
    };

    SLinkedList() = default;
    ~SLinkedList() {
        while (m_head) Unlink(m_head, DisposeMode::Keep);
    }
    SLinkedList(const SLinkedList&) = delete;
    SLinkedList& operator=(const SLinkedList&) = delete;

    Node* Add(T* item) {
        auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node), false));
        *node = {nullptr, m_tail, item};
        (m_tail ? m_tail->next : m_head) = node;
        m_tail = node;
        ++m_count;
        return node;
    }

    // Removes the first node holding item; false when there is none.
    bool Remove(T* item, DisposeMode mode) {
        for (Node* node = m_head; node; node = node->next) {
            if (node->item == item) {
                // The loop must end here: Unlink frees node, so stepping on to node->next would
                // read freed memory.
                Unlink(node, mode);
                return true;
            }
        }
        return false;
    }

    Node* Head() const { return m_head; }
    Node* Tail() const { return m_tail; }
    int Count() const { return m_count; }

private:
    // A null prev or next marks an end of the list, where m_head or m_tail is updated instead of a
    // neighbour; unlinking the sole node nulls both.
    void Unlink(Node* node, DisposeMode mode) {
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        DisposeValue(node->item, mode);
        MemoryManager::Free(node);
        --m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};
