#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct ColorRGBAf;
struct Ray;
struct Rectf;
struct RenderTextureDescriptor;
struct Vector2f;
struct Vector3f;
struct Vector4f;

// The native bodies of the rendering classes. Selves are the managed
// wrappers of the native objects; a null or destroyed self raises
// System.NullReferenceException with an empty message. Engine objects come
// back as their managed wrappers (null for none). Main thread, except
// CullingGroupBindings::FinalizerFailure.

namespace CameraBindings
{
void set_fieldOfView(ScriptingObjectPtr self, float degrees);
float get_nearClipPlane(ScriptingObjectPtr self);
float get_farClipPlane(ScriptingObjectPtr self);
float get_depth(ScriptingObjectPtr self);
int32_t get_cullingMask(ScriptingObjectPtr self);
int32_t get_eventMask(ScriptingObjectPtr self);
void INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* rect);
ScriptingObjectPtr get_targetTexture(ScriptingObjectPtr self);
int32_t get_clearFlags(ScriptingObjectPtr self);
int32_t get_targetDisplay(ScriptingObjectPtr self);
void INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result);
// Only x and y of the position count.
void INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* ray);
// The first enabled camera on an active game object tagged as the main camera.
ScriptingObjectPtr get_main();
// The registry's on-screen and off-screen cameras together.
int32_t get_allCamerasCount();
// On-screen cameras, then off-screen ones, from index 0; the count. A null
// array raises NullReferenceException "(null)", a short one ArgumentException.
int32_t GetAllCameras(ScriptingArrayPtr cameras);
// The mouse events' query: null for a distance below the float epsilon, a
// direction no longer than 1e-5 or a missing physics world; otherwise the
// normalised ray against the camera's culling mask AND its event mask,
// without layer 2. The mask passed in is not used.
ScriptingObjectPtr INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask);
ScriptingObjectPtr INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask);
}

namespace RendererBindings
{
// Slot 0, given at least one slot (more stay); null clears it.
void set_material(ScriptingObjectPtr self, ScriptingObjectPtr material);
int32_t get_sortingLayerID(ScriptingObjectPtr self);
int32_t get_sortingOrder(ScriptingObjectPtr self);
}

namespace GraphicsBindings
{
int32_t Internal_GetMaxDrawMeshInstanceCount();
// A missing material raises ArgumentException "material is null".
void INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int32_t pass,
                                         bool setRenderTarget, const Vector2f* scale, const Vector2f* offset);
}

namespace ShaderBindings
{
ScriptingObjectPtr Find(ScriptingStringPtr name);
// -1 for null.
int32_t PropertyToID(ScriptingStringPtr name);
}

namespace MaterialBindings
{
void SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value);
// Stored as the float property.
void SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value);
void INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int32_t nameID, const Vector4f* value);
void SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture);
ScriptingObjectPtr GetTextureImpl(ScriptingObjectPtr self, int32_t nameID);
bool HasProperty(ScriptingObjectPtr self, int32_t nameID);
// A new material bound to the managed one; a null shader or source raises
// NullReferenceException "(null)".
void Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
void EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword);
void DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword);
}

namespace TextureBindings
{
int32_t Internal_GetWidth(ScriptingObjectPtr texture);
int32_t Internal_GetHeight(ScriptingObjectPtr texture);
int32_t get_wrapMode(ScriptingObjectPtr self);
void INTERNAL_get_texelSize(ScriptingObjectPtr self, Vector2f* size);
}

namespace Texture2DBindings
{
// Invalid parameters destroy the new texture and raise KestuException.
void Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, void* nativeTexture);
ScriptingObjectPtr get_whiteTexture();
// Level 0, filtered; an unreadable texture raises KestuException.
void INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* color);
}

namespace RenderTextureBindings
{
ScriptingObjectPtr INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDescriptor* descriptor);
// Null is allowed.
void ReleaseTemporary(ScriptingObjectPtr texture);
int32_t Internal_GetWidth(ScriptingObjectPtr texture);
int32_t Internal_GetHeight(ScriptingObjectPtr texture);
}

namespace MeshBindings
{
void Internal_Create(ScriptingObjectPtr self);
void Clear(ScriptingObjectPtr self, bool keepVertexLayout);
bool get_canAccess(ScriptingObjectPtr self);
void PrintErrorCantAccessMesh(ScriptingObjectPtr self, int32_t channel);
void PrintErrorCantAccessMeshForIndices(ScriptingObjectPtr self);
// Never raise: a mesh without a native object logs with instance ID 0.
void PrintErrorBadSubmeshIndexTriangles(ScriptingObjectPtr self);
void PrintErrorBadSubmeshIndexIndices(ScriptingObjectPtr self);
// Element type 0: floats of the dimension; otherwise 8-bit colours. A count
// the array's bytes cannot hold raises ArgumentOutOfRangeException.
void SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type, int32_t dimension, ScriptingArrayPtr values, int32_t count);
// A new Vector2/3/4 (or Color32) array of the channel's values.
ScriptingArrayPtr GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type, int32_t dimension);
// False for channel -1.
bool HasChannel(ScriptingObjectPtr self, int32_t channel);
// The list's item array; null for a null list.
ScriptingArrayPtr ExtractArrayFromList(ScriptingObjectPtr list);
ScriptingArrayPtr GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh);
// As many indices as the count; more than the array holds raises.
void SetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t count, bool calculateBounds);
// An unreadable mesh logs instead.
void RecalculateBounds(ScriptingObjectPtr self);
int32_t get_subMeshCount(ScriptingObjectPtr self);
// The UI's vertex streams (positions, 32-bit colours, four texture
// coordinate sets, normals, tangents: each array holding vertexCount
// elements) and the triangles of one sub-mesh, as one write; an array too
// short raises ArgumentOutOfRangeException. False, the mesh unchanged, where
// the write is left to the per-channel calls (Mesh_SetUIVertexStreams).
bool SetUIVertexStreamsImpl(ScriptingObjectPtr self, ScriptingArrayPtr positions, ScriptingArrayPtr colors, ScriptingArrayPtr uv0, ScriptingArrayPtr uv1,
                            ScriptingArrayPtr uv2, ScriptingArrayPtr uv3, ScriptingArrayPtr normals, ScriptingArrayPtr tangents, int32_t vertexCount,
                            ScriptingArrayPtr indices, int32_t indexCount);
}

namespace SpriteBindings
{
void INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* rect);
float get_pixelsPerUnit(ScriptingObjectPtr self);
ScriptingObjectPtr get_texture(ScriptingObjectPtr self);
ScriptingObjectPtr get_associatedAlphaSplitTexture(ScriptingObjectPtr self);
// A tightly packed sprite raises KestuException.
void INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* rect);
bool get_packed(ScriptingObjectPtr self);
void INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* border);
}

namespace SpriteDataUtilityBindings
{
void INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* uv);
void INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* uv);
void INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* padding);
// (border left + right, border bottom + top).
void Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* size);
}

namespace SpriteAtlasManagerBindings
{
void Register(ScriptingObjectPtr atlas);
}

namespace SortingLayerBindings
{
int32_t GetLayerValueFromID(int32_t id);
}

namespace GUILayerBindings
{
// The GUI element's object under the screen position's x and y, or null.
ScriptingObjectPtr INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition);
}

namespace CullingGroupBindings
{
// Destroys the group the managed object holds and clears its pointer; a
// second call does nothing.
void Dispose(ScriptingObjectPtr self);
// The finaliser's call for a group never disposed: logs, clears the pointer
// and queues the group for the main thread, which destroys it when it next
// drains the queue (DestroyAbandonedCullingGroups). Any thread.
void FinalizerFailure(ScriptingObjectPtr self);
}

#define ICALL_FAMILY RenderingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Rendering/RenderingBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
