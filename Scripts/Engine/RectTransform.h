#pragma once
#include "Scripts/Engine/EngineObject.h"

// RectTransform: the canvas UI's transform, its values in the engine behind
// internal calls; the corners, offsets and edge placement are managed
// arithmetic over them. The engine calls SendReapplyDrivenProperties by name
// when a rectangle's driven values must be reapplied (after a load, on a
// clone, on removal). Edges: 0 left, 1 right, 2 top, 3 bottom; axes: 0 x,
// 1 y (an axis outside them raises System.IndexOutOfRangeException from the
// vector indexer, after any writes already made).
namespace KestuEngine
{
struct Camera_t;
struct Canvas_t;

struct RectTransform_t : Transform_t
{
    struct Statics
    {
        VurdelObject* reapplyDrivenProperties;  // RectTransform/ReapplyDrivenProperties, or null
    };
};

void RectTransform_add_reapplyDrivenProperties(VurdelObject* value);
void RectTransform_remove_reapplyDrivenProperties(VurdelObject* value);
// Every handler in subscription order, with the driven transform.
void RectTransform_SendReapplyDrivenProperties(RectTransform_t* driven);

Rect_t RectTransform_get_rect(RectTransform_t* self);
Vector2_t RectTransform_get_anchorMin(RectTransform_t* self);
void RectTransform_set_anchorMin(RectTransform_t* self, Vector2_t value);
Vector2_t RectTransform_get_anchorMax(RectTransform_t* self);
void RectTransform_set_anchorMax(RectTransform_t* self, Vector2_t value);
Vector2_t RectTransform_get_anchoredPosition(RectTransform_t* self);
void RectTransform_set_anchoredPosition(RectTransform_t* self, Vector2_t value);
Vector2_t RectTransform_get_sizeDelta(RectTransform_t* self);
void RectTransform_set_sizeDelta(RectTransform_t* self, Vector2_t value);
Vector2_t RectTransform_get_pivot(RectTransform_t* self);
void RectTransform_set_pivot(RectTransform_t* self, Vector2_t value);

// Bottom-left, top-left, top-right, bottom-right into the first four
// elements; a null or shorter array logs an error and stays as it is.
void RectTransform_GetLocalCornerPoints(RectTransform_t* self, VurdelArray* corners);
void RectTransform_GetWorldCornerPoints(RectTransform_t* self, VurdelArray* corners);
void RectTransform_set_offsetMin(RectTransform_t* self, Vector2_t value);
void RectTransform_set_offsetMax(RectTransform_t* self, Vector2_t value);
void RectTransform_SetEdgeInsetAndSize(RectTransform_t* self, int32_t edge, float inset, float size);
// The size along the axis, keeping the anchors: relative to the parent's
// rectangle when the parent is a live rect transform, to none otherwise.
void RectTransform_SetSizeKeepingAnchors(RectTransform_t* self, int32_t axis, float size);

bool RectTransformUtility_RectangleContainsScreenPoint(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera);
Vector2_t RectTransformUtility_PixelAdjustPoint(Vector2_t point, Transform_t* elementTransform, Canvas_t* canvas);
Rect_t RectTransformUtility_PixelAdjustRect(RectTransform_t* rectTransform, Canvas_t* canvas);
// Without a live camera: from (x, y, -100) along +z.
Ray_t RectTransformUtility_ScreenPointToRay(Camera_t* camera, Vector2_t screenPoint);
bool RectTransformUtility_ScreenPointToWorldPointInRectangle(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera, Vector3_t* worldPoint);
bool RectTransformUtility_ScreenPointToLocalPointInRectangle(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera, Vector2_t* localPoint);
// Recursion flips every descendant rect transform completely: it always
// passes keepPositioning false.
void RectTransformUtility_MirrorRectOnAxis(RectTransform_t* rect, int32_t axis, bool keepPositioning, bool recursive);
void RectTransformUtility_SwapRectAxes(RectTransform_t* rect, bool keepPositioning, bool recursive);
}
