/*
 * Builds a small lit level in memory and writes it as one serialized file. The camera, the light,
 * the two meshes and, for deferred, a lamp are live objects kept by made, while the built-in
 * meshes and the lit shader are references to external files. The light's rotation is fixed first
 * and then also places the local lights. Everything must be set and mapped before AddLevelObjects
 * and WriteFile, which come last.
 */
#include "Tools/Content/ShadowFixtureScene.h"

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/FixtureMeshObject.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr uint32_t kShadowFixtureClearSolid = 2;
// Scene angles go z, then x, then y.
constexpr int kShadowFixtureEulerOrder = 4;
constexpr int32_t kSoftShadows = 2;
}

bool WriteShadowFixtureScene(const std::string& path, std::string& error, ShadowFixtureLight kind, bool deferred)
{
    MadeObjects made;
    SerializedFileWriter writer;
    const int32_t builtinFile = writer.AddExternalReference(kBuiltinResourceFileName);
    const int32_t extraFile = writer.AddExternalReference(kBuiltinExtraResourcesPath);

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    Transform& cameraTransform = *cameraObject->QueryComponent<Transform>();
    cameraTransform.SetLocalPosition(Vector3f(0.0f, 4.0f, -6.0f));
    // The angles are in degrees and the conversion takes radians. Pitched down 30 degrees from (0,
    // 4, -6), the middle of the view meets the cube's front face, at z = -0.5, at a height of
    // about 0.8.
    cameraTransform.SetLocalRotation(EulerToQuaternion(Vector3f(30.0f, 0.0f, 0.0f) * kDeg2Rad, kShadowFixtureEulerOrder));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kShadowFixtureClearSolid);
    camera.SetBackgroundColor(FixtureColor(kShadowFixtureBackground));
    if (deferred)
        camera.SetRenderingPath(kRenderPathDeferredShading);

    const char* lightName = kind == ShadowFixtureLight::Sun ? "Sun" : kind == ShadowFixtureLight::Spot ? "Spot" : "Point";
    // The variable is called sun for every kind; only the object's name and the switch below tell
    // the kinds apart.
    GameObject* sun = CreateGameObjectWithComponents(lightName, {"Transform", "Light"});
    made.Keep(sun);
    Transform& lightTransform = *sun->QueryComponent<Transform>();
    const Quaternionf sunRotation = EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDeg2Rad, kShadowFixtureEulerOrder);
    lightTransform.SetLocalRotation(sunRotation);
    Light& light = *sun->QueryComponent<Light>();
    light.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetShadowType(kSoftShadows);
    light.SetShadowStrength(1.0f);
    // The local lights sit up the sun's direction from the cube, so their
    // shadows fall the sun's way; their range reaches well past the slab.
    const Vector3f cubeCentre(0.0f, 1.0f, 0.0f);
    // The light shines along its local +z, so the negated direction leads back to it: about (0.32,
    // 0.77, -0.56) for these angles.
    const Vector3f towardLight = -RotateVectorByQuat(sunRotation, Vector3f(0.0f, 0.0f, 1.0f));
    switch (kind)
    {
    case ShadowFixtureLight::Sun:
        light.SetType(kLightDirectional);
        light.SetIntensity(1.0f);
        break;
    case ShadowFixtureLight::Spot:
        light.SetType(kLightSpot);
        // About (1.6, 4.8, -2.8). The spot keeps the sun's rotation, so from here it points
        // straight at the cube's centre.
        lightTransform.SetLocalPosition(cubeCentre + towardLight * 5.0f);
        light.SetSpotAngle(70.0f);
        light.SetRange(30.0f);
        light.SetIntensity(1.5f);
        break;
    case ShadowFixtureLight::Point:
        light.SetType(kLightPoint);
        // About (1.0, 3.3, -1.7), nearer than the spot. The rotation set above has no effect on a
        // point light's direction, only on where it is placed.
        lightTransform.SetLocalPosition(cubeCentre + towardLight * 3.0f);
        light.SetRange(30.0f);
        light.SetIntensity(1.0f);
        break;
    }

    Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
    writer.MapReference(shader.GetInstanceID(), extraFile, kLitShaderExtraFileID);
    Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic(), false));
    material.SetName("Lit Grey");
    material.SetShader(&shader);
    FastPropertyName color;
    color.Init("_Color");
    material.GetSavedProperties().GetOrAddColor(color) = FixtureColor(kShadowFixtureAlbedo);

    // Centred at -0.05 and 0.1 thick, the slab has its top at height 0. The cube, centred at 1
    // with sides of 1, has its underside at 0.5, which leaves a gap of half a unit for the shadow
    // to show in.
    GameObject* ground = AddFixtureMeshObject(made, writer, builtinFile, "Ground", "Cube.fbx", Vector3f(0.0f, -0.05f, 0.0f), Vector3f(10.0f, 0.1f, 10.0f), material);
    GameObject* cube = AddFixtureMeshObject(made, writer, builtinFile, "Cube", "Cube.fbx", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), material);
    // Checked before the level is put together, so on this failure no file is written.
    if (ground == nullptr || cube == nullptr)
    {
        error = "a fixture mesh object has no renderer";
        return false;
    }
    std::vector<GameObject*> levelObjects = {cameraObject, sun, ground, cube};
    if (deferred)
    {
        GameObject* lampObject = CreateGameObjectWithComponents("Lamp", {"Transform", "Light"});
        made.Keep(lampObject);
        // About 2.9 units from the cube's centre, within the lamp's range of 4, so its red reaches
        // the cube.
        lampObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(2.5f, 0.8f, -1.5f));
        Light& lamp = *lampObject->QueryComponent<Light>();
        lamp.SetType(kLightPoint);
        lamp.SetColor(ColorRGBAf(1.0f, 0.1f, 0.1f, 1.0f));
        lamp.SetRange(4.0f);
        lamp.SetIntensity(2.0f);
        // Appended last, so the four objects common to both paths keep their places in the list.
        levelObjects.push_back(lampObject);
    }
    const ColorRGBAf ambient = FixtureColor(kShadowFixtureAmbient);
    AddLevelObjects(writer, made, levelObjects, material, &ambient);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
