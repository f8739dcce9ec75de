/*
 * Exposes the engine's camera to scripts: properties, conversions of screen points, picking by
 * ray, and the three static render callbacks. Property reads and queries go down to rendering
 * internal calls. Structs cross that border by pointer, so the public methods that take or return
 * them wrap an INTERNAL_ function with a local variable to point at. The callbacks run the other
 * way, from a Fire function into whatever delegate a script has stored in the matching static
 * field.
 */
#include "Scripts/Engine/Camera.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
// The functions below reinterpret pointers to the managed Ray and Rect as the engine's own types,
// so the engine would read or write past the end if the sizes differed. The check covers size
// alone; the order of the fields has to be kept equal by hand.
static_assert(sizeof(Ray_t) == sizeof(Ray) && sizeof(Rect_t) == sizeof(Rectf));

void Camera_set_fieldOfView(Camera_t* self, float value)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::set_fieldOfView(System.Single)")(self, value);
}

namespace
{
// Shared by the three Fire functions. A null delegate means that no script has subscribed, and the
// call does nothing. Otherwise the camera is passed as the single argument, matching
// CameraCallback(Camera cam).
void FireCameraCallback(VurdelObject* callback, Camera_t* camera)
{
    if (callback == nullptr)
        return;
    void* arguments[] = {camera};
    vurdel::InvokeDelegate(callback, arguments);
}
}

float Camera_get_nearClipPlane(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_nearClipPlane()")(self); }
float Camera_get_farClipPlane(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_farClipPlane()")(self); }
int32_t Camera_get_cullingMask(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_cullingMask()")(self); }
int32_t Camera_get_eventMask(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_eventMask()")(self); }
// The engine writes the rectangle through the pointer, viewed as its own Rectf, so value must
// point at a whole Rect_t.
void Camera_INTERNAL_get_pixelRect(Camera_t* self, Rect_t* value)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::INTERNAL_get_pixelRect(KestuEngine.Rect&)")(self, reinterpret_cast<Rectf*>(value));
}
// Supplies the storage that the internal form fills, then returns it by value. The rectangle
// starts zeroed, so it has a defined value even before the engine writes to it.
Rect_t Camera_get_pixelRect(Camera_t* self)
{
    VURDEL_METHOD_FRAME(Camera_get_pixelRect);
    Rect_t rect{};
    Camera_INTERNAL_get_pixelRect(self, &rect);
    return rect;
}
// The result is cast without a check; a null texture stays null.
RenderTexture_t* Camera_get_targetTexture(Camera_t* self)
{
    return static_cast<RenderTexture_t*>(KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_targetTexture()")(self));
}
// Returned as a plain int, while the class table declares it as CameraClearFlags, whose named
// values run from 1 to 4.
int32_t Camera_get_clearFlags(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_clearFlags()")(self); }
int32_t Camera_get_targetDisplay(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_targetDisplay()")(self); }

// position goes in and value comes out. The In and Out helpers give the engine its own view of
// each vector, so the order of the two pointers matters although their types are the same.
void Camera_INTERNAL_CALL_ScreenToViewportPoint(Camera_t* self, Vector3_t* position, Vector3_t* value)
{
    KESTU_ICALL(RenderingInternalCalls,
                "KestuEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(KestuEngine.Camera,KestuEngine.Vector3&,KestuEngine.Vector3&)")(self, In(position),
                                                                                                                                     Out(value));
}
// position is a copy, so its address can be handed on without exposing the caller's vector.
Vector3_t Camera_ScreenToViewportPoint(Camera_t* self, Vector3_t position)
{
    VURDEL_METHOD_FRAME(Camera_ScreenToViewportPoint);
    Vector3_t result{};
    Camera_INTERNAL_CALL_ScreenToViewportPoint(self, &position, &result);
    return result;
}
// Mixes both kinds of view: the point goes through In, while the ray is a reinterpreted pointer
// that the engine fills, which relies on the size check at the top.
void Camera_INTERNAL_CALL_ScreenPointToRay(Camera_t* self, Vector3_t* position, Ray_t* value)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::INTERNAL_CALL_ScreenPointToRay(KestuEngine.Camera,KestuEngine.Vector3&,KestuEngine.Ray&)")(
        self, In(position), reinterpret_cast<Ray*>(value));
}
float Camera_get_depth(Camera_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_depth()")(self); }

// Follows the same pattern as ScreenToViewportPoint, with a zeroed local ray as the output.
Ray_t Camera_ScreenPointToRay(Camera_t* self, Vector3_t position)
{
    VURDEL_METHOD_FRAME(Camera_ScreenPointToRay);
    Ray_t ray{};
    Camera_INTERNAL_CALL_ScreenPointToRay(self, &position, &ray);
    return ray;
}

// Static in the managed class, so no instance is passed to the internal call. Null passes through
// the cast as null.
Camera_t* Camera_get_main() { return static_cast<Camera_t*>(KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_main()")()); }
int32_t Camera_get_allCamerasCount() { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::get_allCamerasCount()")(); }
// The caller provides the array; nothing is allocated here, and the engine's int result is
// returned unchanged.
int32_t Camera_GetAllCameras(VurdelArray* cameras)
{
    return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Camera::GetAllCameras(KestuEngine.Camera[])")(cameras);
}

// Here the ray is an input, so it is viewed as const Ray, unlike the output ray of
// ScreenPointToRay. The result is a GameObject or null.
GameObject_t* Camera_INTERNAL_CALL_RaycastTry(Camera_t* self, Ray_t* ray, float distance, int32_t layerMask)
{
    return static_cast<GameObject_t*>(KESTU_ICALL(RenderingInternalCalls,
                                                  "KestuEngine.Camera::INTERNAL_CALL_RaycastTry(KestuEngine.Camera,KestuEngine.Ray&,System.Single,System.Int32)")(
        self, reinterpret_cast<const Ray*>(ray), distance, layerMask));
}
// Takes the ray by value and points the internal form at that copy; distance and layerMask pass
// through untouched.
GameObject_t* Camera_RaycastTry(Camera_t* self, Ray_t ray, float distance, int32_t layerMask)
{
    VURDEL_METHOD_FRAME(Camera_RaycastTry);
    return Camera_INTERNAL_CALL_RaycastTry(self, &ray, distance, layerMask);
}
// Same shape as the RaycastTry form, but it reaches the 2D internal call. The two signatures
// differ in that name alone, so a mix-up would compile.
GameObject_t* Camera_INTERNAL_CALL_RaycastTry2D(Camera_t* self, Ray_t* ray, float distance, int32_t layerMask)
{
    return static_cast<GameObject_t*>(KESTU_ICALL(
        RenderingInternalCalls, "KestuEngine.Camera::INTERNAL_CALL_RaycastTry2D(KestuEngine.Camera,KestuEngine.Ray&,System.Single,System.Int32)")(
        self, reinterpret_cast<const Ray*>(ray), distance, layerMask));
}
GameObject_t* Camera_RaycastTry2D(Camera_t* self, Ray_t ray, float distance, int32_t layerMask)
{
    VURDEL_METHOD_FRAME(Camera_RaycastTry2D);
    return Camera_INTERNAL_CALL_RaycastTry2D(self, &ray, distance, layerMask);
}

void Camera_FireOnPreCull(Camera_t* camera)
{
    VURDEL_METHOD_FRAME(Camera_FireOnPreCull);
    // The field is read once and handed over as an argument, so the null test and the call see the
    // same delegate even if a script changes the field meanwhile.
    FireCameraCallback(StaticsOf<Camera_t>().onPreCull, camera);
}
void Camera_FireOnPreRender(Camera_t* camera)
{
    VURDEL_METHOD_FRAME(Camera_FireOnPreRender);
    FireCameraCallback(StaticsOf<Camera_t>().onPreRender, camera);
}
void Camera_FireOnPostRender(Camera_t* camera)
{
    VURDEL_METHOD_FRAME(Camera_FireOnPostRender);
    FireCameraCallback(StaticsOf<Camera_t>().onPostRender, camera);
}

// The members are given entirely by the declaration string, so the body is empty. Numbering starts
// at 1, which leaves 0 without a name.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 }") {}

VURDEL_CLASS(Camera_t, "KestuEngine.dll", "public sealed class KestuEngine.Camera : Behaviour")
{
    // These three entries expose the static fields that the Fire functions read; a script
    // subscribes by assigning or combining delegates there.
    VURDEL_STATIC_FIELD("public static Camera/CameraCallback onPreCull", onPreCull);
    VURDEL_STATIC_FIELD("public static Camera/CameraCallback onPreRender", onPreRender);
    VURDEL_STATIC_FIELD("public static Camera/CameraCallback onPostRender", onPostRender);
    VURDEL_METHOD("public void set_fieldOfView(float value)", Camera_set_fieldOfView);
    VURDEL_METHOD("public float get_nearClipPlane()", Camera_get_nearClipPlane);
    VURDEL_METHOD("public float get_farClipPlane()", Camera_get_farClipPlane);
    VURDEL_METHOD("public float get_depth()", Camera_get_depth);
    VURDEL_METHOD("public int get_cullingMask()", Camera_get_cullingMask);
    VURDEL_METHOD("public int get_eventMask()", Camera_get_eventMask);
    VURDEL_METHOD("public Rect get_pixelRect()", Camera_get_pixelRect);
    VURDEL_METHOD("private void INTERNAL_get_pixelRect(out Rect value)", Camera_INTERNAL_get_pixelRect);
    VURDEL_METHOD("public RenderTexture get_targetTexture()", Camera_get_targetTexture);
    VURDEL_METHOD("public CameraClearFlags get_clearFlags()", Camera_get_clearFlags);
    VURDEL_METHOD("public int get_targetDisplay()", Camera_get_targetDisplay);
    VURDEL_METHOD("public Vector3 ScreenToViewportPoint(Vector3 position)", Camera_ScreenToViewportPoint);
    // In the INTERNAL_ entries, ref marks a struct the engine reads and out one it fills; both
    // arrive in the function as pointers.
    VURDEL_METHOD("private static void INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position, out Vector3 value)",
                  Camera_INTERNAL_CALL_ScreenToViewportPoint);
    VURDEL_METHOD("public Ray ScreenPointToRay(Vector3 position)", Camera_ScreenPointToRay);
    VURDEL_METHOD("private static void INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position, out Ray value)",
                  Camera_INTERNAL_CALL_ScreenPointToRay);
    VURDEL_METHOD("public static Camera get_main()", Camera_get_main);
    VURDEL_METHOD("public static int get_allCamerasCount()", Camera_get_allCamerasCount);
    VURDEL_METHOD("public static int GetAllCameras(Camera[] cameras)", Camera_GetAllCameras);
    VURDEL_METHOD("internal GameObject RaycastTry(Ray ray, float distance, int layerMask)", Camera_RaycastTry);
    VURDEL_METHOD("private static GameObject INTERNAL_CALL_RaycastTry(Camera self, ref Ray ray, float distance, int layerMask)",
                  Camera_INTERNAL_CALL_RaycastTry);
    VURDEL_METHOD("internal GameObject RaycastTry2D(Ray ray, float distance, int layerMask)", Camera_RaycastTry2D);
    VURDEL_METHOD("private static GameObject INTERNAL_CALL_RaycastTry2D(Camera self, ref Ray ray, float distance, int layerMask)",
                  Camera_INTERNAL_CALL_RaycastTry2D);
    VURDEL_METHOD("private static void FireOnPreCull(Camera cam)", Camera_FireOnPreCull);
    VURDEL_METHOD("private static void FireOnPreRender(Camera cam)", Camera_FireOnPreRender);
    VURDEL_METHOD("private static void FireOnPostRender(Camera cam)", Camera_FireOnPostRender);
}

// The slash marks a type nested in Camera. The single parameter here is why FireCameraCallback
// builds an argument array with one element; a change to one needs the same change to the other.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Camera/CameraCallback(Camera cam)") {}
}
