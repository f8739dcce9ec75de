/*
 * Copies the camera's view values into a plain SkyboxCamera record and passes it to the DrawSkybox
 * overload that takes one.
 */
#include "Runtime/Camera/CameraSkybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Skybox.h"

void DrawSkybox(Material* material, const Camera& camera)
{
    SkyboxCamera view;
    view.position = camera.GetPosition();
    view.nearClip = camera.GetNearClipPlane();
    view.farClip = camera.GetFarClipPlane();
    view.fieldOfView = camera.GetFieldOfView();
    view.aspect = camera.GetAspect();
    view.orthographic = camera.GetOrthographic();
    DrawSkybox(material, view);
}
