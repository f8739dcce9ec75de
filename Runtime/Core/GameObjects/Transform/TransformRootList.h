#pragma once
class Transform;

// A transform's link in its scene's list of root transforms: a circular
// doubly linked list through a head node that owns no transform.
struct TransformRootLink
{
    TransformRootLink* prev = nullptr;
    TransformRootLink* next = nullptr;
    Transform* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

class TransformRootList
{
public:
    TransformRootList() { m_Head.prev = m_Head.next = &m_Head; }
    ~TransformRootList()
    {
        while (!empty())
            m_Head.next->RemoveFromList();
    }
    TransformRootList(const TransformRootList&) = delete;
    TransformRootList& operator=(const TransformRootList&) = delete;

    bool empty() const { return m_Head.next == &m_Head; }
    // The first root, null when the list is empty.
    Transform* Front() const { return empty() ? nullptr : m_Head.next->owner; }
    void push_back(TransformRootLink& link)
    {
        link.RemoveFromList();
        link.prev = m_Head.prev;
        link.next = &m_Head;
        m_Head.prev->next = &link;
        m_Head.prev = &link;
    }

    template <class Function>
    void ForEach(Function function) const
    {
        for (const TransformRootLink* link = m_Head.next; link != &m_Head; link = link->next)
            function(link->owner);
    }
    bool Contains(const Transform* transform) const
    {
        for (const TransformRootLink* link = m_Head.next; link != &m_Head; link = link->next)
        {
            if (link->owner == transform)
                return true;
        }
        return false;
    }

private:
    TransformRootLink m_Head;
};
