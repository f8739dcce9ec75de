/*
 * Builds small rect trees and checks which rect a layout request is resolved to, and the exact
 * order of calls that a rebuild makes on providers and drivers. The test components write
 * "name:call" entries to the shared Calls() list, and the cases compare that list with a
 * written-out one. A rebuild is reached either by queueing a rect and forcing a canvas update
 * through RunPass, or directly through LayoutRebuildJob_RebuildNow. The later cases set the
 * OnCall() hook to change the tree from inside a running rebuild, keyed on the entry just
 * recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
using CallList = std::vector<std::string>;

class LayoutRebuildJob : public LayoutTest
{
protected:
    // Asks for the shared registry before a case queues anything or forces a canvas update; the
    // returned object itself is not needed here.
    LayoutRebuildJob() { CanvasRebuildRegistry_get_shared(); }

    // The canvas update: the registry runs the queued layout roots.
    CallList RunPass()
    {
        // Entries left by set-up or by a direct rebuild are dropped, so the returned list holds
        // what this update alone caused.
        Calls().clear();
        Canvas_ForceUpdateCanvases();
        // Checked inside the helper, so a job that is not returned fails whichever case ran the
        // pass, even one that looks at the calls alone.
        EXPECT_EQ(InstancePool_get_inUseCount(LayoutRebuildJob_Pool()), 0) << "every job is back in the pool";
        // Calls() returns a reference to the shared list, so the copy has to be taken before the
        // list is cleared below.
        CallList calls = Calls();
        Calls().clear();
        return calls;
    }

    // outer (group) > inner (group) > leaf (provider), under a plain top.
    struct Nest
    {
        // The rects are listed from the root of the tree down; topGroup is kept as well because
        // cases switch it on and off.
        RectTransform_t* top;
        RectTransform_t* outer;
        RectTransform_t* inner;
        RectTransform_t* leaf;
        VurdelObject* topGroup;
    };
    Nest MakeNest()
    {
        Nest nest{};
        nest.top = MakeRect("top");
        nest.topGroup = AddGroup(nest.top, "top");
        // The top carries a group from the start but a disabled one, so outer is the highest
        // enabled group until a case enables topGroup.
        SetEnabled(nest.topGroup, false);
        nest.outer = MakeRect("outer", nest.top);
        AddGroup(nest.outer, "outer");
        nest.inner = MakeRect("inner", nest.outer);
        AddGroup(nest.inner, "inner");
        nest.leaf = MakeRect("leaf", nest.inner);
        AddProvider(nest.leaf, "leaf");
        return nest;
    }
};

// Sizing bottom-up over providers, placement top-down over drivers; widths
// completely before heights.
const CallList kNestRebuild = {"leaf:size-width", "outer:apply-width", "inner:apply-width", "leaf:size-height", "outer:apply-height", "inner:apply-height"};

// Three requests from two different rects all resolve to outer, so they must collapse into a
// single rebuild: six entries, not eighteen. The second pass then has to find an empty queue.
TEST_F(LayoutRebuildJob, AChangeInsideNestedGroupsRebuildsTheOutermostLiveGroupOncePerFrame)
{
    Nest nest = MakeNest();
    LayoutRebuildJob_QueueLayoutOf(nest.leaf);
    LayoutRebuildJob_QueueLayoutOf(nest.inner);
    LayoutRebuildJob_QueueLayoutOf(nest.leaf);
    EXPECT_EQ(RunPass(), kNestRebuild) << "one rebuild of the outer group, stopped below the top's disabled group";
    EXPECT_TRUE(RunPass().empty()) << "nothing stays queued";

    SetEnabled(nest.topGroup, true);
    Calls().clear();
    LayoutRebuildJob_QueueLayoutOf(nest.leaf);
    // With the top's group enabled the root moves up one level. The leaf is still the one
    // provider, so sizing stays at one call per axis, while placement now starts at top and runs
    // down through outer to inner.
    const CallList fromTop = {"leaf:size-width", "top:apply-width", "outer:apply-width", "inner:apply-width",
                              "leaf:size-height", "top:apply-height", "outer:apply-height", "inner:apply-height"};
    EXPECT_EQ(RunPass(), fromTop) << "an enabled group on the top joins the layout";
}

// A provider alone does not make a rect a layout root: child has one, but neither it nor its
// parent has a driver. A null rect is accepted and likewise queues nothing.
TEST_F(LayoutRebuildJob, ARectWithoutDriverUnderNoGroupQueuesNothing)
{
    RectTransform_t* parent = MakeRect("parent");
    RectTransform_t* child = MakeRect("child", parent);
    AddProvider(child, "child");
    LayoutRebuildJob_QueueLayoutOf(child);
    LayoutRebuildJob_QueueLayoutOf(nullptr);
    EXPECT_TRUE(RunPass().empty());
    // Created minus idle is the number of jobs taken from the pool and not given back, so zero
    // means that neither request left a job behind.
    EXPECT_EQ(InstancePool_get_createdCount(LayoutRebuildJob_Pool()) - InstancePool_get_idleCount(LayoutRebuildJob_Pool()), 0);

    // A driver on the rect itself makes it a root of its own.
    AddFitter(child, "child-fitter");
    LayoutRebuildJob_QueueLayoutOf(child);
    // With the fitter in place the same request does find a root, child itself. Its provider is
    // sized before its fitter is applied, first for width and then for height.
    const CallList expected = {"child:size-width", "child-fitter:apply-width", "child:size-height", "child-fitter:apply-height"};
    EXPECT_EQ(RunPass(), expected);
}

// The group is added to root before the fitter, yet the fitter is expected first, so the order
// cannot simply follow the order of the components. The child's fitter comes last because
// placement goes from parent to child.
TEST_F(LayoutRebuildJob, AFitterOnAnObjectIsAppliedBeforeItsGroup)
{
    RectTransform_t* root = MakeRect("root");
    AddGroup(root, "group");
    AddFitter(root, "fitter");
    AddProvider(root, "root");
    RectTransform_t* child = MakeRect("child", root);
    AddFitter(child, "child-fitter");
    // Rects removed by an earlier case may still sit queued until the next
    // canvas update drops them.
    const int32_t inUse = InstancePool_get_inUseCount(LayoutRebuildJob_Pool());
    // Runs the rebuild at once without a canvas update, so the case reads Calls() directly instead
    // of going through RunPass, and compares the pool's count with the one taken just before.
    LayoutRebuildJob_RebuildNow(root);
    const CallList expected = {"root:size-width", "fitter:apply-width", "group:apply-width", "child-fitter:apply-width",
                               "root:size-height", "fitter:apply-height", "group:apply-height", "child-fitter:apply-height"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(InstancePool_get_inUseCount(LayoutRebuildJob_Pool()), inUse) << "the job goes back at once, queued in no registry";
}

// The walk down from root stops at a child that has neither an enabled provider nor an enabled
// driver. The rect named below has both, but is not reached because plain, between it and root,
// has none.
TEST_F(LayoutRebuildJob, SubtreesWithoutProvidersOrDriversAreSkipped)
{
    RectTransform_t* root = MakeRect("root");
    AddGroup(root, "group");
    // plain has neither: its provider child belongs to no layout of root's.
    RectTransform_t* plain = MakeRect("plain", root);
    RectTransform_t* below = MakeRect("below", plain);
    AddProvider(below, "below");
    AddFitter(below, "below-fitter");
    // A disabled provider does not count, nor a disabled driver.
    RectTransform_t* off = MakeRect("off", root);
    SetEnabled(AddProvider(off, "off"), false);
    SetEnabled(AddFitter(off, "off-fitter"), false);
    LayoutRebuildJob_RebuildNow(root);
    // Two entries remain, one per axis, both from root's own group; an entry from below or off
    // would mean that the walk went into a subtree it should skip.
    const CallList expected = {"group:apply-width", "group:apply-height"};
    EXPECT_EQ(Calls(), expected);
}

// The queued root is outer, not the leaf that was asked for, and destroying its object takes inner
// and leaf with it. The return of the job is checked by the pool count inside RunPass.
TEST_F(LayoutRebuildJob, AQueuedRootThatIsDestroyedIsDroppedAndItsJobReturned)
{
    Nest nest = MakeNest();
    LayoutRebuildJob_QueueLayoutOf(nest.leaf);
    Object_DestroyImmediate1(Component_get_gameObject(nest.outer));
    EXPECT_TRUE(RunPass().empty());
}

TEST_F(LayoutRebuildJob, AGraphicsLayoutChangeQueuesItsGroup)
{
    RectTransform_t* group = MakeRect("group");
    AddGroup(group, "group");
    RectTransform_t* child = MakeRect("child", group);
    VurdelObject* graphic = AddPlainGraphic(child);
    // Empties the queue of whatever building the tree put there, so the calls of the next pass can
    // come from the mark alone.
    RunPass();
    Graphic_MarkLayoutDirty(static_cast<Graphic_t*>(graphic));
    // The child has a graphic but no test provider, so no sizing entry appears and the group's two
    // placements are all that is recorded.
    const CallList expected = {"group:apply-width", "group:apply-height"};
    EXPECT_EQ(RunPass(), expected);
}

// The kept layout root of each rect is the engine's answer at every step:
// each change between two asks (a group enabled or disabled, a driver added,
// a rect moved, an object deactivated or destroyed) is seen by the next ask.
TEST_F(LayoutRebuildJob, AKeptLayoutRootIsTheEnginesAnswerAfterEveryChange)
{
    Nest nest = MakeNest();
    RectTransform_t* loose = MakeRect("loose");
    RectTransform_t* looseChild = MakeRect("loose-child", loose);
    AddProvider(looseChild, "loose-child");
    // MakeNest does not hand out outer's group, so a later step looks it up and stores it here; it
    // stays null until that step has run.
    VurdelObject* outerGroup = nullptr;
    RectTransform_t* const rects[] = {nest.top, nest.outer, nest.inner, nest.leaf, loose, looseChild};
    const char* const names[] = {"top", "outer", "inner", "leaf", "loose", "loose-child"};
    // Turns a returned rect into a word for the comparison, so a failure prints names instead of
    // pointers. Null gives "none", and a rect outside the list gives "other", which no step
    // expects.
    auto name = [&](RectTransform_t* rect) -> std::string {
        for (size_t i = 0; i < std::size(rects); ++i)
            if (rects[i] == rect)
                return names[i];
        return rect == nullptr ? "none" : "other";
    };

    // The steps build on one another: each starts from the tree its predecessor left, so moving,
    // adding or dropping one changes what the later ones must expect.
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const char* expected[6];  // the root of each rect, in the order of rects
    };
    // Example: when inner is moved under the loose child, inner and leaf answer "inner" and not
    // "loose". The loose child has a fitter but no group, and that gap ends the climb before it
    // can reach loose's group. The loose child itself still answers "loose", since its direct
    // parent has one.
    const Step steps[] = {
        {"as built", [] {}, {"none", "outer", "outer", "outer", "none", "none"}},
        {"top group enabled", [&] { SetEnabled(nest.topGroup, true); }, {"top", "top", "top", "top", "none", "none"}},
        {"top group disabled", [&] { SetEnabled(nest.topGroup, false); }, {"none", "outer", "outer", "outer", "none", "none"}},
        {"fitter on the loose child", [&] { AddFitter(looseChild, "loose-fitter"); }, {"none", "outer", "outer", "outer", "none", "loose-child"}},
        {"group on loose", [&] { AddGroup(loose, "loose"); }, {"none", "outer", "outer", "outer", "loose", "loose"}},
        {"inner moved under the loose child", [&] { Transform_SetParent(nest.inner, looseChild); },
         {"none", "outer", "inner", "inner", "loose", "loose"}},
        {"loose deactivated", [&] { GameObject_SetActive(Component_get_gameObject(loose), false); },
         {"none", "outer", "none", "none", "none", "none"}},
        {"inner moved back", [&] { Transform_SetParent(nest.inner, nest.outer); }, {"none", "outer", "outer", "outer", "none", "none"}},
        {"outer group found and disabled",
         [&] {
             // Found by the group interface's class. Once it is disabled, outer has no driver left
             // and answers "none", while inner, which has its own group, becomes the root for
             // itself and leaf.
             outerGroup = Component_GetComponent(nest.outer, TypeObject(LayoutGroupDriverClass()));
             SetEnabled(outerGroup, false);
         },
         {"none", "none", "inner", "inner", "none", "none"}},
        {"loose activated", [&] { GameObject_SetActive(Component_get_gameObject(loose), true); },
         {"none", "none", "inner", "inner", "loose", "loose"}},
        {"outer destroyed", [&] { Object_DestroyImmediate1(Component_get_gameObject(nest.outer)); }, {"none", "none", "none", "none", "loose", "loose"}},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // The first ask after a change could meet an answer kept from before it, and the second
        // could meet the one just kept; both have to be right.
        for (int round = 0; round < 2; ++round)
        {
            // After the last step the list still holds the wrappers of outer, inner and leaf,
            // whose objects are destroyed; asking about those must give null.
            for (size_t i = 0; i < std::size(rects); ++i)
            {
                // The answer is held against the written table and, on the next line, against
                // LayoutRebuildJob_FindLayoutRoot, so an error shared by both functions would
                // still show here.
                EXPECT_EQ(name(LayoutRebuildJob_LayoutRootOf(rects[i])), step.expected[i]) << step.change << ", " << names[i] << ", ask " << round;
                EXPECT_EQ(LayoutRebuildJob_LayoutRootOf(rects[i]), LayoutRebuildJob_FindLayoutRoot(rects[i])) << step.change << ", " << names[i];
            }
        }
    }
}
}

namespace layout_snapshot_cases
{
using CallList = std::vector<std::string>;

// Fixture for rebuilds whose tree is changed between or during them. Its fields name the latest
// pair built, and hooks that capture the fixture read them when they run, not when they are set.
class LayoutRebuildReads : public LayoutTest
{
protected:
    // root (group) > a (provider "a"), b (provider "b").
    void MakePair()
    {
        // A second call in the same case builds a new tree and overwrites the fields without
        // destroying the first, so a case that still needs the earlier tree must save its rects
        // beforehand.
        root = MakeRect("root");
        AddGroup(root, "root");
        a = MakeRect("a", root);
        AddProvider(a, "a");
        b = MakeRect("b", root);
        bProvider = AddProvider(b, "b");
    }
    RectTransform_t* root = nullptr;
    RectTransform_t* a = nullptr;
    RectTransform_t* b = nullptr;
    TestProvider_t* bProvider = nullptr;
};

// The hook runs after a's width has been sized and before b's turn, so b's provider is already off
// when the walk reaches it and appears in neither axis.
TEST_F(LayoutRebuildReads, ABehaviourDisabledDuringTheRebuildIsLeftOutAtOnce)
{
    MakePair();
    OnCall() = [this](const std::string& call) {
        if (call == "a:size-width")
            SetEnabled(bProvider, false);
    };
    LayoutRebuildJob_RebuildNow(root);
    const CallList expected = {"a:size-width", "root:apply-width", "a:size-height", "root:apply-height"};
    EXPECT_EQ(Calls(), expected) << "the rebuild asks whether each behaviour is enabled where it uses it";
}

TEST_F(LayoutRebuildReads, AComponentAddedAfterARebuildTakesPartInTheNext)
{
    MakePair();
    LayoutRebuildJob_RebuildNow(root);
    TestProvider_t* late = AddProvider(a, "late");
    // Test providers start with all sizes at -1, so the 70 set here is what the query must find
    // among the two providers on a.
    late->widthPreferred = 70.0f;
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(a), 70.0f) << "a query outside a rebuild reads the components as they are";
    Calls().clear();
    LayoutRebuildJob_RebuildNow(root);
    // Both providers on a are called in the order they were added, before the walk goes on to b.
    const CallList expected = {"a:size-width", "late:size-width", "b:size-width", "root:apply-width",
                               "a:size-height", "late:size-height", "b:size-height", "root:apply-height"};
    EXPECT_EQ(Calls(), expected);
}

// The hook starts a full rebuild of another tree from within a's width call. That one runs through
// both of its axes, and the outer rebuild must then resume with b:size-width on its own tree, not
// on what the inner one read.
TEST_F(LayoutRebuildReads, ARebuildStartedInsideARebuildReadsItsOwnTree)
{
    MakePair();
    RectTransform_t* other = MakeRect("other");
    AddGroup(other, "other");
    AddProvider(MakeRect("x", other), "x");
    bool nested = false;
    OnCall() = [&](const std::string& call) {
        if (call == "a:size-width" && !nested)
        {
            nested = true;
            LayoutRebuildJob_RebuildNow(other);
        }
    };
    LayoutRebuildJob_RebuildNow(root);
    const CallList expected = {"a:size-width", "x:size-width", "other:apply-width", "x:size-height", "other:apply-height",
                               "b:size-width", "root:apply-width", "a:size-height", "b:size-height", "root:apply-height"};
    EXPECT_EQ(Calls(), expected);
}
}

namespace layout_snapshot_cases
{
TEST_F(LayoutRebuildReads, WhatIsDestroyedDuringTheRebuildIsLeftOut)
{
    MakePair();
    OnCall() = [this](const std::string& call) {
        if (call == "a:size-width")
            Object_DestroyImmediate1(bProvider);
    };
    LayoutRebuildJob_RebuildNow(root);
    // One list serves both halves of the case: losing b's provider or b's whole object leaves the
    // same calls, and the second pair reuses the names of the first.
    const CallList expected = {"a:size-width", "root:apply-width", "a:size-height", "root:apply-height"};
    EXPECT_EQ(Calls(), expected) << "the rebuild goes on without the destroyed provider";

    // A child's whole object: the group's children are the live ones.
    MakePair();
    OnCall() = [this](const std::string& call) {
        if (call == "a:size-width")
            Object_DestroyImmediate1(Component_get_gameObject(b));
    };
    Calls().clear();
    LayoutRebuildJob_RebuildNow(root);
    EXPECT_EQ(Calls(), expected) << "the rebuild goes on without the destroyed child";
}
}

namespace layout_snapshot_cases
{
// A rebuild that reads what an earlier one kept, changed by one of its own
// calls, makes the calls a first rebuild of the same tree makes under the
// same change.
TEST_F(LayoutRebuildReads, AChangeDuringARebuildOfKeptReadsCallsAsInAFirstRebuild)
{
    // A change, the recorded call that triggers it, and the calls expected from the rebuild in
    // which it happens.
    struct Case
    {
        const char* change;
        const char* at;  // the call after which it is made
        std::function<void()> apply;
        CallList expected;
    };
    const CallList bLeftOut = {"a:size-width", "root:apply-width", "a:size-height", "root:apply-height"};
    const CallList unchanged = {"a:size-width", "b:size-width", "root:apply-width", "a:size-height", "b:size-height", "root:apply-height"};
    // Used for changes made at root:apply-width. By then both widths are sized, so b still shows
    // up once and is missing from the height half alone.
    const CallList bLeftOutOfHeights = {"a:size-width", "b:size-width", "root:apply-width", "a:size-height", "root:apply-height"};
    // When a change is made decides what it can affect. At a:size-width, b has not been visited,
    // so components added to it take part at once; at root:apply-width both children have been, so
    // an added provider or fitter waits for a later rebuild.
    const Case cases[] = {
        {"the later sibling's provider disabled", "a:size-width", [this] { SetEnabled(bProvider, false); }, bLeftOut},
        {"the later sibling's provider destroyed", "a:size-width", [this] { Object_DestroyImmediate1(bProvider); }, bLeftOut},
        {"the later sibling's object destroyed", "a:size-width", [this] { Object_DestroyImmediate1(Component_get_gameObject(b)); }, bLeftOut},
        {"the later sibling's object deactivated", "a:size-width", [this] { GameObject_SetActive(Component_get_gameObject(b), false); },
         bLeftOut},
        {"a provider added to the later sibling", "a:size-width", [this] { AddProvider(b, "late"); },
         {"a:size-width", "b:size-width", "late:size-width", "root:apply-width", "a:size-height", "b:size-height", "late:size-height",
          "root:apply-height"}},
        {"a group added to the later sibling", "a:size-width", [this] { AddGroup(b, "late"); },
         {"a:size-width", "b:size-width", "root:apply-width", "late:apply-width", "a:size-height", "b:size-height", "root:apply-height",
          "late:apply-height"}},
        // What the rebuild has visited keeps its children and components
        // for the rest of it.
        {"the later sibling taken out of the tree", "a:size-width", [this] { Transform_SetParent(b, nullptr); }, unchanged},
        {"a child added under the earlier sibling", "a:size-width", [this] { AddProvider(MakeRect("late", a), "late"); }, unchanged},
        {"a provider added by the group's placement", "root:apply-width", [this] { AddProvider(a, "late"); }, unchanged},
        {"a fitter added by the group's placement", "root:apply-width", [this] { AddFitter(b, "late"); }, unchanged},
        // Enabled state and destruction are asked at each use.
        {"a provider disabled by the group's placement", "root:apply-width", [this] { SetEnabled(bProvider, false); }, bLeftOutOfHeights},
        {"a provider destroyed by the group's placement", "root:apply-width", [this] { Object_DestroyImmediate1(bProvider); },
         bLeftOutOfHeights},
        {"a child destroyed by the group's placement", "root:apply-width", [this] { Object_DestroyImmediate1(Component_get_gameObject(a)); },
         {"a:size-width", "b:size-width", "root:apply-width", "b:size-height", "root:apply-height"}},
    };
    for (const Case& c : cases)
    {
        // Called separately just before each measured rebuild, so the preparing rebuild of the
        // kept tree runs without the change.
        auto changeOnce = [&c] {
            bool done = false;
            OnCall() = [&c, done](const std::string& call) mutable {
                if (call == c.at && !done)
                {
                    done = true;
                    c.apply();
                }
            };
        };
        // A tree laid out once before, then again with the change.
        MakePair();
        // Saved because the second MakePair overwrites the fields. The changes act through those
        // fields, so the kept tree's measured rebuild must finish before the second tree is built.
        RectTransform_t* keptRoot = root;
        RectTransform_t* keptB = b;
        LayoutRebuildJob_RebuildNow(keptRoot);
        changeOnce();
        Calls().clear();
        LayoutRebuildJob_RebuildNow(keptRoot);
        const CallList kept = Calls();
        // The hook refers to the current case entry and to the fixture's fields, so it is taken
        // off before another tree is built.
        OnCall() = nullptr;
        // A tree laid out for the first time with the change.
        MakePair();
        changeOnce();
        Calls().clear();
        LayoutRebuildJob_RebuildNow(root);
        const CallList first = Calls();
        OnCall() = nullptr;
        EXPECT_EQ(first, c.expected) << c.change;
        // The fresh tree is held against the written list and the kept tree against the fresh one,
        // which tells a wrong expectation apart from an outdated read.
        EXPECT_EQ(kept, first) << c.change;
        Object_DestroyImmediate1(Component_get_gameObject(keptRoot));
        Object_DestroyImmediate1(Component_get_gameObject(root));
        // One change moves b out of its tree, so destroying the roots does not take it along. In
        // the other cases b is already gone and compares equal to null.
        for (RectTransform_t* taken : {keptB, b})
            if (!Object_op_Equality(taken, nullptr))
                Object_DestroyImmediate1(Component_get_gameObject(taken));
    }
}
}
