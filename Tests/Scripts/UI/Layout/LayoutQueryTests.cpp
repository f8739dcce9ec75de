/*
 * Checks how a layout query picks one value from the providers on a rect. The highest priority
 * decides, equal priorities go to the larger value, and negative values and disabled providers are
 * left out, so a fallback is returned when nothing remains. The cases place test providers on a
 * rect and query it directly, with no layout pass. They also cover which provider is named as the
 * source, the rule that a preferred size is at least the minimum, and null rects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// Enabled comes last and has a default, so a table row names it only to switch a provider off.
struct ProviderValue
{
    int32_t priority;
    float widthMinimum;
    bool enabled = true;
};

// Adds nothing to the layout fixture; it gives the cases their suite name.
class LayoutQuery : public LayoutTest
{
};

TEST_F(LayoutQuery, TheHighestPriorityWinsThenTheLargestValueAndNegativeValuesNeverCount)
{
    struct Case
    {
        const char* what;
        std::vector<ProviderValue> providers;
        float expected;
    };
    // Rows with the same providers in both orders show that the order of adding does not matter.
    // In the negative row, -1 at priority 2 is skipped and 40 at priority 1 wins, while a 0 at
    // priority 2 is a real value and beats the 40.
    const Case cases[] = {
        {"no provider", {}, 0.0f},
        {"priority 2 wins even when smaller", {{1, 50.0f}, {2, 30.0f}}, 30.0f},
        {"priority 2 wins when read first", {{2, 30.0f}, {1, 50.0f}}, 30.0f},
        {"equal priorities, the larger wins", {{1, 50.0f}, {1, 80.0f}}, 80.0f},
        {"equal priorities, the larger wins when read first", {{1, 80.0f}, {1, 50.0f}}, 80.0f},
        {"a negative value does not override", {{2, -1.0f}, {1, 40.0f}}, 40.0f},
        {"0 overrides", {{2, 0.0f}, {1, 40.0f}}, 0.0f},
        {"only unset values give the fallback", {{1, -1.0f}, {3, -5.0f}}, 0.0f},
        {"a disabled provider does not count", {{5, 10.0f, false}, {1, 40.0f}}, 40.0f},
        {"negative priorities still count", {{-3, 12.0f}}, 12.0f},
    };
    for (const Case& c : cases)
    {
        RectTransform_t* rect = MakeRect("rect");
        std::vector<TestProvider_t*> providers;
        for (const ProviderValue& value : c.providers)
        {
            // Providers are added in the row's order, which the rows about being read first depend
            // on.
            TestProvider_t* provider = AddProvider(rect, "provider");
            provider->priority = value.priority;
            provider->widthMinimum = value.widthMinimum;
            if (!value.enabled)
                SetEnabled(provider, false);
        }
        EXPECT_FLOAT_EQ(LayoutQuery_MinimumWidthOf(rect), c.expected) << c.what;
        EXPECT_FLOAT_EQ(LayoutQuery_MinimumAlong(rect, 0), c.expected) << c.what;
        EXPECT_FLOAT_EQ(LayoutQuery_MinimumHeightOf(rect), 0.0f) << c.what << ": the heights stay unset";
    }
}

TEST_F(LayoutQuery, TheSourceIsTheProviderWhoseValueWon)
{
    RectTransform_t* rect = MakeRect("rect");
    TestProvider_t* low = AddProvider(rect, "low");
    low->widthPreferred = 90.0f;
    TestProvider_t* high = AddProvider(rect, "high");
    high->priority = 2;
    high->widthPreferred = 20.0f;
    // Has the highest priority but sets no preferred width, so it must be neither the value nor
    // the source.
    TestProvider_t* unset = AddProvider(rect, "unset");
    unset->priority = 3;

    // The selector tells the query which property to read from each provider; the shared ones are
    // kept in the query class's statics.
    VurdelObject* selector = StaticsOf<LayoutQuery_t>().s_WidthPreferred;
    VurdelObject* source = nullptr;
    EXPECT_FLOAT_EQ(LayoutQuery_QueryPropertyWithSource(rect, selector, 7.0f, &source), 20.0f);
    EXPECT_EQ(source, high);
    // The source still holds the earlier winner here, so the null checked next shows that the
    // query clears it.
    EXPECT_FLOAT_EQ(LayoutQuery_QueryPropertyWithSource(rect, StaticsOf<LayoutQuery_t>().s_HeightFlexible, 7.0f, &source), 7.0f);
    EXPECT_EQ(source, nullptr) << "the fallback has no source";
    // The fallback of 7 differs from 0, which is what lets this line tell the two answers apart.
    EXPECT_FLOAT_EQ(LayoutQuery_QueryPropertyWithSource(nullptr, selector, 7.0f, &source), 0.0f) << "a null rect answers 0, not the fallback";
    EXPECT_EQ(source, nullptr);
}

TEST_F(LayoutQuery, PreferredIsNeverBelowMinimumOnEitherAxis)
{
    RectTransform_t* rect = MakeRect("rect");
    TestProvider_t* sizes = AddProvider(rect, "sizes");
    sizes->widthMinimum = 80.0f;
    sizes->heightMinimum = 15.0f;
    sizes->heightPreferred = 60.0f;
    sizes->heightFlexible = 2.0f;
    // The minimum and the preferred width come from different providers and are resolved
    // separately; the query then takes the larger, 80 over 50.
    TestProvider_t* other = AddProvider(rect, "other");
    other->widthPreferred = 50.0f;
    other->widthFlexible = 1.0f;

    EXPECT_FLOAT_EQ(LayoutQuery_PreferredWidthOf(rect), 80.0f) << "one provider's minimum over another's preferred";
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredAlong(rect, 0), 80.0f);
    // Axis 0 is width and axis 1 is height. Here the preferred 60 already exceeds the minimum 15
    // and is returned unchanged.
    EXPECT_FLOAT_EQ(LayoutQuery_PreferredAlong(rect, 1), 60.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_MinimumAlong(rect, 1), 15.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_FlexibleAlong(rect, 0), 1.0f);
    EXPECT_FLOAT_EQ(LayoutQuery_FlexibleAlong(rect, 1), 2.0f);
    // Each named query has to accept a null rect and answer 0.
    for (float (*query)(RectTransform_t*) : {&LayoutQuery_MinimumWidthOf, &LayoutQuery_PreferredWidthOf, &LayoutQuery_FlexibleWidthOf, &LayoutQuery_MinimumHeightOf,
                                             &LayoutQuery_PreferredHeightOf, &LayoutQuery_FlexibleHeightOf})
        EXPECT_FLOAT_EQ(query(nullptr), 0.0f);
}
}
