#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
struct Walk
{
    std::vector<VurdelObject*> reported;
    std::vector<int32_t> batchSizes;
};

std::vector<const char*> s_Events;

void Report(VurdelObject** objects, int32_t count, void* userData)
{
    Walk* walk = static_cast<Walk*>(userData);
    walk->batchSizes.push_back(count);
    walk->reported.insert(walk->reported.end(), objects, objects + count);
    s_Events.push_back("report");
}

Node_t* NewNode(VurdelClass* klass, int32_t value)
{
    Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(klass));
    node->value = value;
    return node;
}

TEST(VurdelLiveness, TheWalkReportsExactlyTheReachableObjectsOfTheFilterClassStaticsFirst)
{
    const TestClasses& classes = GetTestClasses();
    ASSERT_TRUE(vurdel_runtime_class_init(classes.withStatics, nullptr));
    Statics_t* statics = static_cast<Statics_t*>(vurdel_class_get_static_field_data(classes.withStatics));

    // From the statics: a -> b (a subclass) -> c.
    Node_t* a = NewNode(classes.node, 1);
    Node_t* b = NewNode(classes.subNode, 2);
    Node_t* c = NewNode(classes.node, 3);
    a->next = b;
    b->next = c;
    statics->root = a;

    // From the root: an object array holding a holder (whose node e sits
    // behind a field and whose embedded value holds a string), a plain
    // object, node d, and d again; an array of values whose references lead
    // to no node.
    Holder_t* holder = reinterpret_cast<Holder_t*>(vurdel_object_new(classes.holder));
    Node_t* d = NewNode(classes.node, 4);
    Node_t* e = NewNode(classes.subNode, 5);
    holder->node = e;
    holder->tagged.label = vurdel_string_new_wrapper("label");
    e->next = c;  // reached from the statics already: reported once
    VurdelArray* root = vurdel_array_new(vurdel::Corlib().object, 5);
    VurdelObject** slots = static_cast<VurdelObject**>(VurdelArrayElements(root));
    slots[0] = holder;
    slots[1] = vurdel_object_new(classes.plain);
    slots[2] = d;
    slots[3] = d;
    VurdelArray* tagged = vurdel_array_new(classes.tagged, 2);
    static_cast<Tagged_t*>(VurdelArrayElements(tagged))[1].label = vurdel_string_new_wrapper("x");
    slots[4] = tagged;

    Node_t* unreachable = NewNode(classes.node, 6);  // on this stack only: no root of the walk

    s_Events.clear();
    Walk walk;
    void* state = vurdel_liveness_calculation_begin(classes.node, 2, &Report, &walk,
                                                    [] { s_Events.push_back("before"); }, [] { s_Events.push_back("after"); });
    vurdel_liveness_calculation_from_statics(state);
    const size_t fromStatics = walk.reported.size() + 0;
    vurdel_liveness_calculation_from_root(reinterpret_cast<VurdelObject*>(root), state);
    vurdel_liveness_calculation_end(state);

    const std::set<VurdelObject*> expected{a, b, c, d, e};
    EXPECT_EQ(std::set<VurdelObject*>(walk.reported.begin(), walk.reported.end()), expected);
    EXPECT_EQ(walk.reported.size(), expected.size());
    EXPECT_EQ(std::count(walk.reported.begin(), walk.reported.end(), unreachable), 0);
    for (int32_t size : walk.batchSizes)
        EXPECT_LE(size, 2);
    // a, b and c come before anything the root leads to.
    EXPECT_GE(fromStatics, 2u);
    const std::set<VurdelObject*> firstThree(walk.reported.begin(), walk.reported.begin() + 3);
    EXPECT_EQ(firstThree, (std::set<VurdelObject*>{a, b, c}));
    ASSERT_GE(s_Events.size(), 2u);
    EXPECT_STREQ(s_Events.front(), "before");
    EXPECT_STREQ(s_Events.back(), "after");

    // Without a filter every reachable object is reported.
    Walk all;
    state = vurdel_liveness_calculation_begin(nullptr, 0, &Report, &all, nullptr, nullptr);
    vurdel_liveness_calculation_from_root(reinterpret_cast<VurdelObject*>(root), state);
    vurdel_liveness_calculation_end(state);
    // root, holder, its label, plain, d, e, c, the value array and its string.
    EXPECT_EQ(all.reported.size(), 9u);

    statics->root = nullptr;
}
}
