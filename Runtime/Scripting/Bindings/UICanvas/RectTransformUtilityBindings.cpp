/*
 * Answers three internal calls by resolving the managed arguments to native objects and handing
 * them on to the UI functions. Points come in by pointer and are dereferenced unchecked; a struct
 * result leaves through an out pointer, while the bool is returned directly. The profiler markers
 * at the end accept their arguments and do nothing.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransformUtility.h"

bool RectTransformUtilityBindings::INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* screenPoint,
                                                                              ScriptingObjectPtr camera)
{
    return UI::RectangleContainsScreenPoint(ScriptingObjectToNativeOrNull<RectTransform>(rect), *screenPoint,
                                            ScriptingObjectToNativeOrNull<Camera>(camera));
}

// The element is resolved as a plain Transform here, while the two rectangle calls resolve theirs
// as a RectTransform.
void RectTransformUtilityBindings::INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas,
                                                                  Vector2f* result)
{
    *result = UI::PixelAdjustPoint(*point, ScriptingObjectToNativeOrNull<Transform>(element), ScriptingObjectToNativeOrNull<UI::Canvas>(canvas));
}

void RectTransformUtilityBindings::INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr element, ScriptingObjectPtr canvas, Rectf* result)
{
    *result = UI::PixelAdjustRect(ScriptingObjectToNativeOrNull<RectTransform>(element), ScriptingObjectToNativeOrNull<UI::Canvas>(canvas));
}

void UISystemProfilerApiBindings::BeginSample(int32_t) {}
void UISystemProfilerApiBindings::EndSample(int32_t) {}
void UISystemProfilerApiBindings::AddMarker(ScriptingStringPtr, ScriptingObjectPtr) {}
