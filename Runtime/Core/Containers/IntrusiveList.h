#pragma once
#include <utility>

// Circular doubly linked lists whose nodes live inside their owners. A list
// has a head node of its own; an empty list's head points at itself twice. A
// node is in at most one list and has null links while it is in none.
// Linking and unlinking never allocate. Not thread-safe: each list belongs
// to one thread (the main thread for every list of the object model).
template <class T>
struct ListNode
{
    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Data = nullptr;

    explicit ListNode(T* owner = nullptr) : m_Data(owner) {}
    // An owner that goes away while linked must not leave its neighbours
    // pointing at freed memory.
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    T* GetData() const { return m_Data; }

    // Joins the neighbours; nothing when the node is in no list.
    void RemoveFromList()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    // Links the node right before `position`, taking it out of any list first.
    void InsertBefore(ListNode& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        position.m_Prev->m_Next = this;
        position.m_Prev = this;
    }
};

template <class T>
class List
{
public:
    using Node = ListNode<T>;

    List() { MakeEmpty(); }
    // Nodes still linked keep pointing here; owners unlink them first.
    ~List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Head.m_Next == &m_Head; }
    Node* front() const { return empty() ? nullptr : m_Head.m_Next; }
    Node* back() const { return empty() ? nullptr : m_Head.m_Prev; }
    // The end marker for walks: m_Next of the last node, m_Prev of the first.
    const Node* head() const { return &m_Head; }

    void push_front(Node& node) { node.InsertBefore(*m_Head.m_Next); }
    void push_back(Node& node) { node.InsertBefore(m_Head); }

    // Exchanges the whole contents of the two lists.
    void swap(List& other)
    {
        List& a = *this;
        const bool aEmpty = a.empty(), bEmpty = other.empty();
        Node* aFirst = a.m_Head.m_Next;
        Node* aLast = a.m_Head.m_Prev;
        Node* bFirst = other.m_Head.m_Next;
        Node* bLast = other.m_Head.m_Prev;
        a.MakeEmpty();
        other.MakeEmpty();
        if (!bEmpty)
            a.AdoptChain(*bFirst, *bLast);
        if (!aEmpty)
            other.AdoptChain(*aFirst, *aLast);
    }

    // Moves every node of `other`, in its order, to the end of this list.
    void append(List& other)
    {
        if (other.empty())
            return;
        Node* first = other.m_Head.m_Next;
        Node* last = other.m_Head.m_Prev;
        other.MakeEmpty();
        first->m_Prev = m_Head.m_Prev;
        m_Head.m_Prev->m_Next = first;
        last->m_Next = &m_Head;
        m_Head.m_Prev = last;
    }

private:
    void MakeEmpty()
    {
        m_Head.m_Next = &m_Head;
        m_Head.m_Prev = &m_Head;
    }
    // This list is empty; the chain first..last becomes its contents.
    void AdoptChain(Node& first, Node& last)
    {
        m_Head.m_Next = &first;
        m_Head.m_Prev = &last;
        first.m_Prev = &m_Head;
        last.m_Next = &m_Head;
    }

    // A head, not an element: its destructor must not unlink anything.
    struct Head : Node
    {
        ~Head() { this->m_Prev = this->m_Next = nullptr; }
    };
    Head m_Head;
};

// Walks a list taking the next node before each visit, so the visit may
// unlink the node it is given.
template <class T, class Visit>
void ForEachSafe(List<T>& list, Visit visit)
{
    ListNode<T>* node = list.front();
    while (node != nullptr && node != list.head())
    {
        ListNode<T>* next = node->m_Next;
        visit(*node->GetData());
        node = next;
    }
}
