#pragma once
#include "Runtime/Core/Containers/IntrusiveList.h"

// Calls call(owner) once for every node of the list, while the calls may add
// and remove nodes: the list is moved aside and each node is put back before
// its call, so a node added during the walk waits for the next walk and a
// node removed before its turn is not called. Main thread.
template <class T, class Call>
void WalkListenersStable(List<T>& list, Call call)
{
    List<T> pending;
    pending.swap(list);
    while (ListNode<T>* node = pending.front())
    {
        list.push_back(*node);
        call(*node->GetData());
    }
}
