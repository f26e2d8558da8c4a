#pragma once
// The lines of a laid-out text: nodes pointing into one 16-bit text buffer that the list owns.

class TStringList {
public:
    struct Node {
        Node* next;
        const char16_t* text;
    };

    TStringList() = default;
    ~TStringList() { Clear(); }
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    // Takes ownership of a memory-manager block that later nodes point into.
    void SetText(char16_t* text);
    char16_t* Text() const { return m_text; }
    // Appends a node pointing at text; the text is not copied.
    void Add(const char16_t* text);
    // Frees every node and the owned text.
    void Clear();

    Node* Head() const { return m_head; }
    int Count() const { return m_count; }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    char16_t* m_text = nullptr;
};
