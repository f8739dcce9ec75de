#pragma once
#include "Scripts/UI/Events/EventRecord.h"
#include "Scripts/UI/Events/RaycastResult.h"

// The input modules' plain decisions: which way an axis move goes, whether a
// press has travelled far enough to drag, which hit of a sorted cast counts,
// and where two hover chains meet. Main thread (FirstHitResult compares engine objects).
namespace KestuEngine::EventSystems
{
inline constexpr float kDefaultMoveDeadZone = 0.6f;

// NoMove inside the dead zone; else the larger axis decides, y on a tie.
NavigationMove ClassifyMove(float x, float y, float deadZone = kDefaultMoveDeadZone);
// Always past when the threshold does not apply; else a squared travel of
// at least threshold² (5 pixels needs 25).
bool PastDragThreshold(Vector2_t pressPoint, Vector2_t point, float thresholdPixels, bool apply);
// The lowest game object both are under (themselves included); none when
// either is none or they are in different hierarchies.
GameObject_t* CommonAncestor(GameObject_t* a, GameObject_t* b);
// The first result whose hit object is present; the empty result when none is.
RaycastResult_t FirstHitResult(VurdelList* results);
}
