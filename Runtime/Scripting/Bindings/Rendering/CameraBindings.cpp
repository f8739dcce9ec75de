/*
 * Connects script cameras to native ones: properties, screen conversions, camera lists and the ray
 * queries behind mouse events. Calls on one camera resolve self through SelfCamera, which raises
 * when there is no native camera, while the static calls ask the render manager or look up the
 * main camera. Objects go back to scripts as their managed wrappers. RaycastTry first has
 * PrepareMouseRay vet the ray and build the layer mask, and asks the physics interface only if
 * that succeeds.
 */
#include <cfloat>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"

namespace
{
Camera& SelfCamera(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Camera>(&self); }

// Layer 2 never answers the mouse events.
constexpr uint32_t kMouseEventsIgnoredLayers = 1u << 2;
constexpr float kMinimumDirectionLength = 1e-5f;

// The normalised ray and the mask of the camera's mouse-event query; false
// when the query is not worth making.
bool PrepareMouseRay(const Camera& camera, const Ray& ray, float distance, Ray& normalised, uint32_t& mask)
{
    // Zero and negative distances end here.
    if (distance < FLT_EPSILON)
        return false;
    const float length = Magnitude(ray.direction);
    // Rejects a direction too short to normalise, which also keeps the division below away from
    // zero.
    if (length <= kMinimumDirectionLength)
        return false;
    // With a unit direction, distance measures length along the ray: (0, 0, 10) becomes (0, 0, 1),
    // so a distance of 5 reaches 5 units and not 50.
    normalised = Ray(ray.origin, ray.direction / length);
    // A layer must be both drawn by the camera and enabled for events. With a culling mask of 7
    // and all event bits set, 7 & ~4 leaves 3, layers 0 and 1.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kMouseEventsIgnoredLayers;
    return true;
}

// Advances the caller's index, so a second list continues where the first one stopped. It does not
// check the array's length; GetAllCameras does that beforehand.
void StoreCameras(ScriptingArrayPtr cameras, const RenderManager::CameraList& list, size_t& index)
{
    for (InstanceID id : list)
        ScriptingArraySetReference(cameras, index++, GetOrCreateScriptingWrapper(Object::IDToPointer(id)));
}
}

void CameraBindings::set_fieldOfView(ScriptingObjectPtr self, float degrees) { SelfCamera(self).SetFieldOfView(degrees); }
float CameraBindings::get_nearClipPlane(ScriptingObjectPtr self) { return SelfCamera(self).GetNearClipPlane(); }
float CameraBindings::get_farClipPlane(ScriptingObjectPtr self) { return SelfCamera(self).GetFarClipPlane(); }
float CameraBindings::get_depth(ScriptingObjectPtr self) { return SelfCamera(self).GetDepth(); }
// The bits are kept and only the sign changes: a mask with all 32 layers set reaches scripts as
// -1.
int32_t CameraBindings::get_cullingMask(ScriptingObjectPtr self) { return static_cast<int32_t>(SelfCamera(self).GetCullingMask()); }
int32_t CameraBindings::get_eventMask(ScriptingObjectPtr self) { return static_cast<int32_t>(SelfCamera(self).GetEventMask()); }
void CameraBindings::INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* rect) { *rect = SelfCamera(self).GetPixelRect(); }

ScriptingObjectPtr CameraBindings::get_targetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(SelfCamera(self).GetTargetTexture());
}

int32_t CameraBindings::get_clearFlags(ScriptingObjectPtr self) { return static_cast<int32_t>(SelfCamera(self).GetClearFlags()); }
int32_t CameraBindings::get_targetDisplay(ScriptingObjectPtr self) { return SelfCamera(self).GetTargetDisplay(); }

void CameraBindings::INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = SelfCamera(self).ScreenToViewportPoint(*position);
}

// Only x and y of the position are used; z has no effect on the ray.
void CameraBindings::INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* ray)
{
    SelfCamera(self).ScreenPointToRay(position->x, position->y, ray->origin, ray->direction);
}

ScriptingObjectPtr CameraBindings::get_main() { return GetOrCreateScriptingWrapper(FindMainCamera()); }

int32_t CameraBindings::get_allCamerasCount() { return GetRenderManager().GetAllCamerasCount(); }

// Fills the caller's array with onscreen cameras first, then offscreen ones, and returns how many
// the manager counts. With two onscreen and one offscreen, elements 0 to 2 are written and 3 is
// returned; any further elements keep their old contents.
int32_t CameraBindings::GetAllCameras(ScriptingArrayPtr cameras)
{
    ThrowIfNullWithNullText(cameras);
    const RenderManager& manager = GetRenderManager();
    const int32_t count = manager.GetAllCamerasCount();
    // Checked before the first store, so an array that is too short is left untouched. The check
    // relies on the count covering both lists.
    if (ScriptingArrayLength(cameras) < static_cast<uint32_t>(count))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get "
                               "the needed size.");
    size_t index = 0;
    StoreCameras(cameras, manager.GetOnscreenCameras(), index);
    StoreCameras(cameras, manager.GetOffscreenCameras(), index);
    return count;
}

// Returns the wrapper of the closest object hit, or null when there is no raycast interface, the
// ray is refused or nothing is hit. The last argument is ignored: the layers come from the
// camera's own masks.
ScriptingObjectPtr CameraBindings::INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t)
{
    // Resolved first, so a bad self raises even when no raycast interface exists.
    const Camera& camera = SelfCamera(self);
    IRaycast* raycast = GetIRaycast();
    Ray normalised;
    uint32_t mask = 0;
    if (raycast == nullptr || !PrepareMouseRay(camera, *ray, distance, normalised, mask))
        return nullptr;
    RaycastHit hit{};
    if (!raycast->RaycastClosest(normalised, mask, 0, hit, distance))
        return nullptr;
    return GetOrCreateScriptingWrapper(raycast->GetHitGameObject(hit));
}

// Resolves self only for its check, so a bad camera raises here just as in RaycastTry.
ScriptingObjectPtr CameraBindings::INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray*, float, int32_t)
{
    // The 2D raycast interface is absent from this engine (GetIRaycast2D is
    // always null), so the query has nothing to ask.
    SelfCamera(self);
    return nullptr;
}
