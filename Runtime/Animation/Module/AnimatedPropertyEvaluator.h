#pragma once
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Director/PlayableAnimatedFields.h"

// One curve with the field of the target it writes; the curve is a copy.
struct alignas(16) BoundCurve
{
    AnimatedField field;
    AnimationCurve curve;
};

// Writes a script playable's float curves into its instance's fields, in the
// order of the curves. Touches only its own curves and the target, so it runs
// wherever the playable's prepare step runs.
class alignas(16) AnimatedPropertyEvaluator final : public IAnimatedPropertyEvaluator
{
public:
    AnimatedPropertyEvaluator();
    ~AnimatedPropertyEvaluator() override;

    void Append(const AnimatedField& field, const AnimationCurve& curve);
    size_t GetBoundCurveCount() const { return m_Curves.size(); }
    void Evaluate(void* targetData, float time) override;

private:
    dynamic_array<BoundCurve*> m_Curves;
};

// Null without a curve list; curves whose attribute names no field of the
// target (or with no target) are left out. Main thread.
IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves, ScriptingObjectPtr target);
void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator);
