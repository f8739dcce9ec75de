/*
 * Binds float curves to fields of a script object and writes their values at a given time.
 * CreateAnimatedPropertyEvaluator resolves the attributes once and appends the matches, so
 * Evaluate just samples and writes. The evaluator owns its bound curves and frees them when it is
 * destroyed.
 */
#include "Runtime/Animation/Module/AnimatedPropertyEvaluator.h"

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Core/Memory/Allocation.h"

AnimatedPropertyEvaluator::AnimatedPropertyEvaluator() : m_Curves(kMemDynamicArray) {}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (BoundCurve* bound : m_Curves)
        KESTU_DELETE(bound, kMemAnimation);
}

void AnimatedPropertyEvaluator::Append(const AnimatedField& field, const AnimationCurve& curve)
{
    BoundCurve* bound = KESTU_NEW(BoundCurve, kMemAnimation)();
    bound->field = field;
    bound->curve = curve;
    m_Curves.push_back(bound);
}

void AnimatedPropertyEvaluator::Evaluate(void* targetData, float time)
{
    if (targetData == nullptr)
        return;
    for (BoundCurve* bound : m_Curves)
    {
        const AnimationCurve& curve = bound->curve;
        // A curve of one key gives that key's value at any time, without evaluating the curve.
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        WriteAnimatedField(bound->field, targetData, value);
    }
}

IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves, ScriptingObjectPtr target)
{
    if (curves == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = KESTU_NEW(AnimatedPropertyEvaluator, kMemAnimation)();
    for (const FloatCurve& curve : *curves)
    {
        AnimatedField field;
        // The null test comes first, so nothing is resolved without a target; the result is then
        // an evaluator with no curves, not null.
        if (target == nullptr || !ResolveAnimatedField(curve.attribute.c_str(), target, field))
            continue;
        evaluator->Append(field, curve.curve);
    }
    return evaluator;
}

void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator)
{
    KESTU_DELETE(evaluator, kMemAnimation);
    evaluator = nullptr;
}
