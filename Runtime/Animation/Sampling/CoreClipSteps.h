#pragma once
// The animation core's table of clip steps the clip playables call (the
// motion between two samples, the corrections of the sampled values); the
// animation module installs it at start-up.
struct ClipEvaluationSteps;

const ClipEvaluationSteps& GetCoreClipEvaluationSteps();
