/*
 * Checks lists whose links are recorded at both ends: between two lists as a pair of entries, or
 * between a list and a single holder. Each end stores the position of the other, so a removal that
 * moves an entry has to correct the position stored at that entry's partner. ExpectConsistent
 * verifies this from one list's side, and the tests call it after linking, clearing, removing and
 * relinking. Destroying a list or a holder must take its links out of the other end too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Containers/ReferenceList.h"

namespace
{
// Every mutual entry's partner points back at it; every holder names its entry.
void ExpectConsistent(const ReferenceList& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ReferenceList::Entry& entry = list[i];
        // A negative peerIndex marks a partner that is a SingleReference and not a list; the sign
        // decides which cast of entry.peer is valid.
        if (entry.peerIndex < 0)
        {
            const SingleReference* holder = static_cast<const SingleReference*>(entry.peer);
            EXPECT_EQ(holder->list, &list);
            EXPECT_EQ(holder->position, static_cast<int32_t>(i));
            continue;
        }
        const ReferenceList& peer = *static_cast<const ReferenceList*>(entry.peer);
        // Stops the helper before a bad position is used to index the peer.
        ASSERT_LT(static_cast<size_t>(entry.peerIndex), peer.size());
        EXPECT_EQ(peer[entry.peerIndex].peer, &list);
        EXPECT_EQ(peer[entry.peerIndex].peerIndex, static_cast<int32_t>(i));
    }
}

TEST(ReferenceList, ClearingOneSideOfMutualLinksRemovesThemFromThePeers)
{
    ReferenceList motion, controllerA, controllerB;
    ReferenceList::LinkMutual(motion, controllerA);
    ReferenceList::LinkMutual(controllerB, motion);
    ReferenceList::LinkMutual(motion, controllerA);
    EXPECT_EQ(motion.size(), 3u);
    EXPECT_EQ(controllerA.size(), 2u);
    ExpectConsistent(motion);
    ExpectConsistent(controllerA);
    ExpectConsistent(controllerB);

    // Motion holds controllerA at 0 and 2 and controllerB at 1. Both links to controllerA must go,
    // though removals shift the entries between them.
    ReferenceList::Clear(controllerA);
    EXPECT_TRUE(controllerA.empty());
    ASSERT_EQ(motion.size(), 1u);
    EXPECT_EQ(motion[0].peer, &controllerB);
    ExpectConsistent(motion);
    ExpectConsistent(controllerB);
}

TEST(ReferenceList, RemovingTheMiddleEntryMovesTheLastIntoItsPlace)
{
    ReferenceList list, first, third;
    SingleReference holder;
    ReferenceList::LinkMutual(list, first);
    ReferenceList::Link(list, holder);
    ReferenceList::LinkMutual(list, third);
    ASSERT_EQ(list.size(), 3u);

    ReferenceList::Unlink(holder); // the middle one
    EXPECT_FALSE(holder.IsLinked());
    EXPECT_EQ(holder.position, -1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].peer, &third);
    EXPECT_EQ(third[0].peerIndex, 1); // the peer's stored position follows the move
    ExpectConsistent(list);
    ExpectConsistent(third);

    // A holder moved by a removal learns its new position.
    SingleReference moved;
    ReferenceList::Link(list, moved);
    // The list is first, third, moved. Removing index 0 puts the last entry there, so the holder's
    // position changes from 2 to 0.
    ReferenceList::RemoveAt(list, 0);
    EXPECT_EQ(moved.position, 0);
    ExpectConsistent(list);
    ReferenceList::RemoveAt(list, 99); // ignored
    EXPECT_EQ(list.size(), 2u);
}

TEST(ReferenceList, HoldersRelinkAndUnlinkThemselvesWhenDestroyed)
{
    ReferenceList a, b;
    SingleReference holder;
    ReferenceList::Link(a, holder);
    ReferenceList::Link(b, holder); // leaves a first
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(holder.list, &b);
    {
        SingleReference temporary;
        ReferenceList::Link(b, temporary);
        EXPECT_EQ(b.size(), 2u);
    }
    EXPECT_EQ(b.size(), 1u);
    ExpectConsistent(b);

    ReferenceList::Clear(b);
    EXPECT_FALSE(holder.IsLinked());
}

TEST(ReferenceList, ADestroyedListLeavesNoEntryBehindInItsPeers)
{
    ReferenceList survivor;
    SingleReference holder;
    {
        ReferenceList dying;
        ReferenceList::LinkMutual(dying, survivor);
        // A list linked to itself holds both ends of the link, so its destructor meets entries
        // whose partners disappear from the very list being emptied.
        ReferenceList::LinkMutual(dying, dying);
        ReferenceList::Link(dying, holder);
        ReferenceList::LinkMutual(survivor, dying);
    }
    EXPECT_TRUE(survivor.empty());
    EXPECT_FALSE(holder.IsLinked());
}
}
