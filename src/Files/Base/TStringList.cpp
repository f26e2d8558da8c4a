/*
 * Appends nodes at the tail and frees them together with the text buffer; nodes into a buffer that
 * is replaced or cleared dangle.
 */
#include "Files/Base/TStringList.h"

#include "Platform/MemoryManager.h"

void TStringList::SetText(char16_t* text) {
    // Handing in the current buffer again must not free it.
    if (text != m_text) MemoryManager::Free(m_text);
    m_text = text;
}

void TStringList::Add(const char16_t* text) {
    auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node), false));
    *node = {nullptr, text};
    (m_tail ? m_tail->next : m_head) = node;
    m_tail = node;
    ++m_count;
}

void TStringList::Clear() {
    while (m_head) {
        Node* next = m_head->next;
        MemoryManager::Free(m_head);
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
    MemoryManager::Free(m_text);
    m_text = nullptr;
}
