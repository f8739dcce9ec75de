/*
 * Holds one shared pointer to a table the caller owns, null until one is set.
 */
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"

namespace
{
const ClipEvaluationSteps* s_ClipEvaluationSteps = nullptr;
}

void SetClipEvaluationSteps(const ClipEvaluationSteps* steps) { s_ClipEvaluationSteps = steps; }

const ClipEvaluationSteps* GetClipEvaluationSteps() { return s_ClipEvaluationSteps; }
