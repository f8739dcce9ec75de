#pragma once
#include "Scripts/Engine/EngineObject.h"

// The rendering objects the canvas classes take and give. Their own members
// are translated with their families (Camera in Camera.cpp); here they are
// only the types, with the sorting layers' order.
namespace KestuEngine
{
struct Camera_t : Behaviour_t
{
    // One shared set for all cameras; each a Camera.CameraCallback or null.
    struct Statics
    {
        VurdelObject* onPreCull;
        VurdelObject* onPreRender;
        VurdelObject* onPostRender;
    };
};
struct Material_t : Object_t
{
};
struct Texture_t : Object_t
{
};
struct RenderTexture_t : Texture_t
{
};
struct Mesh_t : Object_t
{
};
struct Shader_t : Object_t
{
};
struct Texture2D_t : Texture_t
{
};
struct Renderer_t : Component_t
{
};

// The sorting layer's place in the layer order (0 for an unknown id).
int32_t SortingLayer_GetLayerValueFromID(int32_t id);
// The renderer's first material, its own copy made on demand.
void Renderer_set_material(Renderer_t* self, Material_t* value);
// Frames between presents: 0 presents at once.
void QualitySettings_set_vSyncCount(int32_t value);
}
