/*
 * Keeps links that either end can undo without searching: an entry knows where its counterpart is,
 * and the counterpart knows the entry's position. Linking appends, while RemoveAt fills the gap
 * with the last entry, so positions shift and the order of entries carries no meaning. Peers are
 * raw pointers, so a list or holder must stay at its address while it is linked.
 */
#include "Runtime/Core/Containers/ReferenceList.h"

SingleReference::~SingleReference()
{
    ReferenceList::Unlink(*this);
}

void ReferenceList::Link(ReferenceList& list, SingleReference& holder)
{
    // Done before the size is read: a holder entered again in the same list first shortens it, and
    // its new position must reflect that.
    Unlink(holder);
    holder.list = &list;
    holder.position = static_cast<int32_t>(list.m_Entries.size());
    list.m_Entries.push_back(Entry{&holder, -1});
}

void ReferenceList::Unlink(SingleReference& holder)
{
    if (holder.list == nullptr)
        return;
    RemoveAt(*holder.list, static_cast<size_t>(holder.position));
    holder.list = nullptr;
    holder.position = -1;
}

// If one list with three entries is passed twice, the pair lands at 3 and 4, each naming the
// other.
void ReferenceList::LinkMutual(ReferenceList& a, ReferenceList& b)
{
    // With a and b the same list the pair takes two consecutive positions.
    const int32_t positionInA = static_cast<int32_t>(a.m_Entries.size());
    const int32_t positionInB = static_cast<int32_t>(b.m_Entries.size()) + (&a == &b ? 1 : 0);
    a.m_Entries.push_back(Entry{&b, positionInB});
    b.m_Entries.push_back(Entry{&a, positionInA});
}

void ReferenceList::RemoveAt(ReferenceList& list, size_t position)
{
    dynamic_array<Entry>& entries = list.m_Entries;
    if (position >= entries.size())
        return;
    const size_t last = entries.size() - 1;
    if (position != last)
    {
        const Entry moved = entries[last];
        entries[position] = moved;
        if (moved.peerIndex < 0)
            static_cast<SingleReference*>(moved.peer)->position = static_cast<int32_t>(position);
        else
            static_cast<ReferenceList*>(moved.peer)->m_Entries[static_cast<size_t>(moved.peerIndex)].peerIndex = static_cast<int32_t>(position);
    }
    entries.pop_back();
}

void ReferenceList::Clear(ReferenceList& list)
{
    // From the back: the entry taken is always the last one, so removing its
    // partner (which may sit in this same list) never moves it.
    dynamic_array<Entry>& entries = list.m_Entries;
    while (!entries.empty())
    {
        // Copied because the pop ends the entry. RemoveAt then sees this list already shortened if
        // the partner sits here.
        const Entry entry = entries.back();
        entries.pop_back();
        if (entry.peerIndex < 0)
        {
            SingleReference* holder = static_cast<SingleReference*>(entry.peer);
            holder->list = nullptr;
            holder->position = -1;
        }
        else
        {
            RemoveAt(*static_cast<ReferenceList*>(entry.peer), static_cast<size_t>(entry.peerIndex));
        }
    }
    entries.clear_dealloc();
}
