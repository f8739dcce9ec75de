/*
 * Works out the minimum, preferred and flexible size of a rect along one axis by polling the
 * layout providers on its object. The single queries gather the providers into PooledComponents
 * and let BestValue choose one answer, reading each value through a delegate that the static
 * constructor stored. LayoutQuery_SizesAlong answers all three sizes in one walk instead, with a
 * BestSoFar for each, and reads from the current LayoutSnapshot while that holds. The selection
 * rule therefore exists twice, in BestValue and in BestSoFar, and both must change together or the
 * two routes give different sizes.
 */
#include "Scripts/UI/Layout/LayoutQuery.h"

#include <algorithm>
#include <limits>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace KestuEngine::UI
{
namespace
{
using Query = LayoutQuery_t;

// Plain functions of the Func<ILayoutProvider, float> shape, one for each getter, so that the
// static constructor can wrap them in delegates. SizesOver calls the same getters without going
// through these.
float SelectWidthMinimum(VurdelObject* provider) { return LayoutProvider_get_widthMinimum(provider); }
float SelectWidthPreferred(VurdelObject* provider) { return LayoutProvider_get_widthPreferred(provider); }
float SelectWidthFlexible(VurdelObject* provider) { return LayoutProvider_get_widthFlexible(provider); }
float SelectHeightMinimum(VurdelObject* provider) { return LayoutProvider_get_heightMinimum(provider); }
float SelectHeightPreferred(VurdelObject* provider) { return LayoutProvider_get_heightPreferred(provider); }
float SelectHeightFlexible(VurdelObject* provider) { return LayoutProvider_get_heightFlexible(provider); }

// The queries allocate nothing: their selectors are made here once.
void LayoutQuery_cctor()
{
    VURDEL_METHOD_FRAME(LayoutQuery_cctor);
    // The suffix `2 is the number of type parameters: the open Func<T, TResult> is looked up here
    // and closed over ILayoutProvider and float below.
    static VurdelClass* func = vurdel_class_from_name(vurdel_get_corlib(), "System", "Func`2");
    VurdelClass* klass = InflatedClass(func, {LayoutProviderClass(), vurdel::Corlib().single});
    // The selectors are static methods, so the delegates carry no target object.
    auto selector = [klass](const VurdelMethod* method) { return vurdel::NewDelegate(klass, nullptr, method); };
    Query::Statics& statics = StaticStorageOf<Query>();
    statics.s_WidthMinimum = selector(vurdel::tMethodOf<&SelectWidthMinimum>);
    statics.s_WidthPreferred = selector(vurdel::tMethodOf<&SelectWidthPreferred>);
    statics.s_WidthFlexible = selector(vurdel::tMethodOf<&SelectWidthFlexible>);
    statics.s_HeightMinimum = selector(vurdel::tMethodOf<&SelectHeightMinimum>);
    statics.s_HeightPreferred = selector(vurdel::tMethodOf<&SelectHeightPreferred>);
    statics.s_HeightFlexible = selector(vurdel::tMethodOf<&SelectHeightFlexible>);
    // Second delegates over the same two minimum getters. PreferredOf uses these for its lower
    // bound while the minimum queries use the first pair, so both must keep reading the same
    // getter for a minimum and its bound to agree.
    statics.s_WidthMinimumForPreferred = selector(vurdel::tMethodOf<&SelectWidthMinimum>);
    statics.s_HeightMinimumForPreferred = selector(vurdel::tMethodOf<&SelectHeightMinimum>);
}

// Bound in the class table to the overload with the out parameter. It opens no frame, because the
// function it forwards to opens one under this name.
float QueryProperty_Body(RectTransform_t* rect, VurdelObject* selector, float fallback, VurdelObject** source)
{
    return LayoutQuery_QueryPropertyWithSource(rect, selector, fallback, source);
}

// The property rule over providers already gathered.
float BestValue(const PooledComponents& providers, VurdelObject* selector, float fallback, VurdelObject** source)
{
    *source = nullptr;
    // The fallback is only a starting point, not a lower bound: with a fallback of 10, a provider
    // of priority 0 answering 4 makes the result 4, since its priority beats the starting one.
    float best = fallback;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < providers.Count(); ++i)
    {
        VurdelObject* provider = providers.At(i);
        if (providers.IsInactive(i))
            continue;
        // Priority first: a provider whose priority is too low is never asked.
        const int32_t priority = LayoutProvider_get_providerPriority(provider);
        // Strictly lower only: a provider of equal priority still has to be asked, as its value
        // may be larger.
        if (priority < bestPriority)
            continue;
        const float value = CallDelegate<float>(selector, provider);
        // Tested before the priority is recorded, so a provider that declines with a negative
        // value does not shut out those of lower priority.
        if (value < 0.0f)
            continue;
        // A higher priority replaces the best value even with a smaller one. Take (priority,
        // value) pairs (0, 50), (1, -1), (1, 30), (0, 80): 50 is taken first, -1 is passed over,
        // 30 replaces 50, and the last provider is not asked for its value, so the answer is 30.
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            *source = provider;
        }
        else if (value > best)
        {
            // Reached only at equal priority. The comparison is strict, so of two equal values the
            // provider met first stays the source.
            best = value;
            *source = provider;
        }
    }
    return best;
}
// For callers that need neither a source nor a fallback other than 0.
float BestValue(const PooledComponents& providers, VurdelObject* selector)
{
    VurdelObject* source = nullptr;
    return BestValue(providers, selector, 0.0f, &source);
}

// Several queries of one rect read the providers they gather: one gathering
// serves them all, each query still asking every provider in turn as it
// would alone.
struct Selectors
{
    vurdel::Ref<VurdelObject> minimum;
    // Gives the lower bound that PreferredOf applies to the preferred size.
    vurdel::Ref<VurdelObject> minimumForPreferred;
    vurdel::Ref<VurdelObject> preferred;
    vurdel::Ref<VurdelObject> flexible;
};
Selectors SelectorsAlong(int32_t axis)
{
    const Query::Statics& statics = StaticsOf<Query>();
    // Axis 0 is width; every other value is treated as height.
    if (axis == 0)
        return {statics.s_WidthMinimum, statics.s_WidthMinimumForPreferred, statics.s_WidthPreferred, statics.s_WidthFlexible};
    return {statics.s_HeightMinimum, statics.s_HeightMinimumForPreferred, statics.s_HeightPreferred, statics.s_HeightFlexible};
}

float PreferredOf(RectTransform_t* rect, const Selectors& selectors)
{
    if (Object_op_Equality(rect, nullptr))
        return 0.0f;
    // One gathering serves both queries below. The minimum and the preferred size may come from
    // different providers, so a minimum of 40 and a preferred size of 25 give 40.
    PooledComponents providers;
    providers.Collect(rect, LayoutProviderClass());
    const float minimum = BestValue(providers, selectors.minimumForPreferred);
    return std::max(minimum, BestValue(providers, selectors.preferred));
}
}

float LayoutQuery_QueryPropertyWithSource(RectTransform_t* rect, VurdelObject* selector, float fallback, VurdelObject** source)
{
    VURDEL_METHOD_FRAME(QueryProperty_Body);
    *source = nullptr;
    // A null rect answers 0 whatever the fallback is, with the source already cleared.
    if (Object_op_Equality(rect, nullptr))
        return 0.0f;
    PooledComponents providers;
    providers.Collect(rect, LayoutProviderClass());
    return BestValue(providers, selector, fallback, source);
}

float LayoutQuery_QueryProperty(RectTransform_t* rect, VurdelObject* selector, float fallback)
{
    VurdelObject* source = nullptr;
    return LayoutQuery_QueryPropertyWithSource(rect, selector, fallback, &source);
}

// The property rule for one query, fed one provider at a time.
struct BestSoFar
{
    float best = 0.0f;
    // The lowest possible priority, so that a provider of any higher priority replaces the initial
    // 0 with its first value that is not negative.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();

    // Whether the provider is to be asked at this priority.
    bool Asks(int32_t priority) const { return priority >= bestPriority; }
    // Call only after Asks has accepted the priority. The last branch assumes equal priorities:
    // with 30 held at priority 1, offering 80 at priority 0 would wrongly win on size alone.
    void Offer(int32_t priority, float value)
    {
        if (value < 0.0f)
            return;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
        }
        else if (value > best)
            best = value;
    }
};

// One walk over the gathered providers feeds the four queries: each provider
// is checked and asked its priority once, and a query asks for its value only
// where that query alone would ask it. The getters are the ones the shared
// selectors call, so they are called directly.
template <typename ProviderAt, typename InactiveAt>
LayoutSizes SizesOver(int32_t count, ProviderAt providerAt, InactiveAt inactiveAt, int32_t axis)
{
    float (*const minimumOf)(VurdelObject*) = axis == 0 ? &LayoutProvider_get_widthMinimum : &LayoutProvider_get_heightMinimum;
    float (*const preferredOf)(VurdelObject*) = axis == 0 ? &LayoutProvider_get_widthPreferred : &LayoutProvider_get_heightPreferred;
    float (*const flexibleOf)(VurdelObject*) = axis == 0 ? &LayoutProvider_get_widthFlexible : &LayoutProvider_get_heightFlexible;
    // Each size keeps its own winning priority. A provider of priority 5 that answers 20 for the
    // minimum and -1 for the flexible size raises the bar for the minimum only, so a provider of
    // priority 0 can still supply the flexible size.
    BestSoFar minimum, preferred, flexible;
    for (int32_t i = 0; i < count; ++i)
    {
        VurdelObject* provider = providerAt(i);
        if (inactiveAt(i, provider))
            continue;
        const int32_t priority = LayoutProvider_get_providerPriority(provider);
        // The getters run provider by provider here, whereas separate queries would finish one
        // size over all providers before starting the next.
        if (minimum.Asks(priority))
            minimum.Offer(priority, minimumOf(provider));
        if (preferred.Asks(priority))
            preferred.Offer(priority, preferredOf(provider));
        if (flexible.Asks(priority))
            flexible.Offer(priority, flexibleOf(provider));
    }
    // The minimum a preferred size is held to is the same query as the
    // minimum itself.
    return LayoutSizes{minimum.best, std::max(minimum.best, preferred.best), flexible.best};
}

// Stands in for the three calls its callers would make: no frame of its own.
// Within a rebuild whose kept reads hold, the providers are read where the
// snapshot keeps them, each checked as a gathering would check it.
LayoutSizes LayoutQuery_SizesAlong(RectTransform_t* rect, int32_t axis)
{
    if (Object_op_Equality(rect, nullptr))
        return LayoutSizes{};
    // Without a snapshot that holds, or with more providers than the inline limit, control falls
    // through to the ordinary gathering below.
    if (LayoutSnapshot* snapshot = LayoutSnapshot::Current(); snapshot != nullptr && snapshot->Holds())
    {
        const int32_t node = snapshot->NodeOf(rect);
        const LayoutSnapshot::Run kept = snapshot->KeptOf(node, LayoutSnapshot::kProviders);
        // Asked again because the node and its run were looked up since the first check.
        if (snapshot->Holds() && kept.count <= PooledComponents::kInline)
            return SizesOver(
                kept.count, [&](int32_t i) { return snapshot->KeptAt(kept.first + i); },
                [&](int32_t i, VurdelObject* provider) {
                    // The getters called during the walk can end the snapshot's hold. From then on
                    // the kept inactive flag is no longer used and the provider itself is checked.
                    return snapshot->Holds() ? snapshot->KeptInactiveAt(kept.first + i) : IsInactiveBehaviour(provider);
                },
                axis);
    }
    // The general route, with the same walk over freshly gathered providers.
    PooledComponents providers;
    providers.Collect(rect, LayoutProviderClass());
    return SizesOver(
        providers.Count(), [&](int32_t i) { return providers.At(i); }, [&](int32_t i, VurdelObject*) { return providers.IsInactive(i); }, axis);
}

// Minimum and flexible sizes are single queries with fallback 0. Only the preferred sizes combine
// two, which is why they go through PreferredOf.
float LayoutQuery_MinimumWidthOf(RectTransform_t* rect) { return LayoutQuery_QueryProperty(rect, StaticsOf<Query>().s_WidthMinimum, 0.0f); }
float LayoutQuery_PreferredWidthOf(RectTransform_t* rect) { return PreferredOf(rect, SelectorsAlong(0)); }
float LayoutQuery_FlexibleWidthOf(RectTransform_t* rect) { return LayoutQuery_QueryProperty(rect, StaticsOf<Query>().s_WidthFlexible, 0.0f); }
float LayoutQuery_MinimumHeightOf(RectTransform_t* rect) { return LayoutQuery_QueryProperty(rect, StaticsOf<Query>().s_HeightMinimum, 0.0f); }
float LayoutQuery_PreferredHeightOf(RectTransform_t* rect) { return PreferredOf(rect, SelectorsAlong(1)); }
float LayoutQuery_FlexibleHeightOf(RectTransform_t* rect) { return LayoutQuery_QueryProperty(rect, StaticsOf<Query>().s_HeightFlexible, 0.0f); }

float LayoutQuery_MinimumAlong(RectTransform_t* rect, int32_t axis) { return axis == 0 ? LayoutQuery_MinimumWidthOf(rect) : LayoutQuery_MinimumHeightOf(rect); }
float LayoutQuery_PreferredAlong(RectTransform_t* rect, int32_t axis) { return axis == 0 ? LayoutQuery_PreferredWidthOf(rect) : LayoutQuery_PreferredHeightOf(rect); }
float LayoutQuery_FlexibleAlong(RectTransform_t* rect, int32_t axis) { return axis == 0 ? LayoutQuery_FlexibleWidthOf(rect) : LayoutQuery_FlexibleHeightOf(rect); }

// Ties managed signatures to the functions above. LayoutQuery_SizesAlong has no entry, so it is
// reached from native code only; a changed parameter list must be changed in its signature string
// as well.
VURDEL_CLASS(LayoutQuery_t, "KestuEngine.UI.dll", "public static class KestuEngine.UI.LayoutQuery")
{
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_WidthMinimum", s_WidthMinimum);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_WidthPreferred", s_WidthPreferred);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_WidthFlexible", s_WidthFlexible);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_HeightMinimum", s_HeightMinimum);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_HeightPreferred", s_HeightPreferred);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_HeightFlexible", s_HeightFlexible);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_WidthMinimumForPreferred", s_WidthMinimumForPreferred);
    VURDEL_STATIC_FIELD("private static readonly Func<ILayoutProvider, float> s_HeightMinimumForPreferred", s_HeightMinimumForPreferred);
    VURDEL_METHOD("private static .cctor()", LayoutQuery_cctor);
    VURDEL_METHOD("public static float MinimumAlong(RectTransform rect, int axis)", LayoutQuery_MinimumAlong);
    VURDEL_METHOD("public static float PreferredAlong(RectTransform rect, int axis)", LayoutQuery_PreferredAlong);
    VURDEL_METHOD("public static float FlexibleAlong(RectTransform rect, int axis)", LayoutQuery_FlexibleAlong);
    VURDEL_METHOD("public static float MinimumWidthOf(RectTransform rect)", LayoutQuery_MinimumWidthOf);
    VURDEL_METHOD("public static float PreferredWidthOf(RectTransform rect)", LayoutQuery_PreferredWidthOf);
    VURDEL_METHOD("public static float FlexibleWidthOf(RectTransform rect)", LayoutQuery_FlexibleWidthOf);
    VURDEL_METHOD("public static float MinimumHeightOf(RectTransform rect)", LayoutQuery_MinimumHeightOf);
    VURDEL_METHOD("public static float PreferredHeightOf(RectTransform rect)", LayoutQuery_PreferredHeightOf);
    VURDEL_METHOD("public static float FlexibleHeightOf(RectTransform rect)", LayoutQuery_FlexibleHeightOf);
    VURDEL_METHOD("public static float QueryProperty(RectTransform rect, Func<ILayoutProvider, float> selector, float fallback)", LayoutQuery_QueryProperty);
    VURDEL_METHOD("public static float QueryProperty(RectTransform rect, Func<ILayoutProvider, float> selector, float fallback, out ILayoutProvider source)", QueryProperty_Body);
    VURDEL_METHOD("private static float SelectWidthMinimum(ILayoutProvider provider)", SelectWidthMinimum);
    VURDEL_METHOD("private static float SelectWidthPreferred(ILayoutProvider provider)", SelectWidthPreferred);
    VURDEL_METHOD("private static float SelectWidthFlexible(ILayoutProvider provider)", SelectWidthFlexible);
    VURDEL_METHOD("private static float SelectHeightMinimum(ILayoutProvider provider)", SelectHeightMinimum);
    VURDEL_METHOD("private static float SelectHeightPreferred(ILayoutProvider provider)", SelectHeightPreferred);
    VURDEL_METHOD("private static float SelectHeightFlexible(ILayoutProvider provider)", SelectHeightFlexible);
}
}
