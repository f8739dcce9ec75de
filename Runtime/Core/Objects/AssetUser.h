#pragma once
#include "Runtime/Core/Containers/IntrusiveList.h"

// Something that uses an asset's data and must hear when the asset goes
// away before it does: it joins the asset's user list and is told through
// its first operation. Main thread.
class AssetUser
{
public:
    AssetUser() : m_AssetUserNode(this) {}
    AssetUser(const AssetUser&) = delete;
    AssetUser& operator=(const AssetUser&) = delete;

    // The asset's data is going; kind 0 is the asset's clean-up.
    virtual void OnAssetDeleted(int kind) = 0;
    virtual void OnAssetNotification(int kind) = 0;

    ListNode<AssetUser>& GetAssetUserNode() { return m_AssetUserNode; }
    bool IsAssetUserOf(const List<AssetUser>& users) const
    {
        if (!m_AssetUserNode.IsInList())
            return false;
        for (const ListNode<AssetUser>* node = users.front(); node != nullptr && node != users.head(); node = node->m_Next)
        {
            if (node == &m_AssetUserNode)
                return true;
        }
        return false;
    }

protected:
    ~AssetUser() = default;

private:
    ListNode<AssetUser> m_AssetUserNode;
};

// An asset's users. The asset's clean-up tells every member, then unlinks
// them all; a list that goes away unlinks what is left.
class AssetUserList
{
public:
    AssetUserList() = default;
    ~AssetUserList() { UnlinkAll(); }
    AssetUserList(const AssetUserList&) = delete;
    AssetUserList& operator=(const AssetUserList&) = delete;

    // Appends the user, taking it out of any other list first; nothing when
    // it is already a member.
    void Add(AssetUser& user)
    {
        if (!user.IsAssetUserOf(m_Users))
            m_Users.push_back(user.GetAssetUserNode());
    }

    void NotifyAssetDeleted(int kind)
    {
        // A member may leave the list while it is told: the next one is taken first.
        for (ListNode<AssetUser>* node = m_Users.front(); node != nullptr && node != m_Users.head();)
        {
            ListNode<AssetUser>* next = node->m_Next;
            node->GetData()->OnAssetDeleted(kind);
            node = next;
        }
        UnlinkAll();
    }

    bool IsEmpty() const { return m_Users.empty(); }
    const List<AssetUser>& GetUsers() const { return m_Users; }

private:
    void UnlinkAll()
    {
        while (ListNode<AssetUser>* node = m_Users.front())
            node->RemoveFromList();
    }

    List<AssetUser> m_Users;
};
