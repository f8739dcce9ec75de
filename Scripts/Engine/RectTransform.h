#pragma once
#include "Scripts/Engine/EngineObject.h"

// RectTransform: the canvas UI's transform. The engine calls
// SendReapplyDrivenProperties by name when a rectangle's driven values must
// be reapplied (after a load, on a clone, on removal).
namespace KestuEngine
{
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
}
