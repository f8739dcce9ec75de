/*
 * Builds a camera and a cube as live game objects and hands them to a SerializedFileWriter, which
 * saves them as a level. The mesh and the shader are empty objects made for their instance IDs,
 * which are mapped to rows of the built-in resource file, so the level refers to them instead of
 * holding them. Mappings, components and the optional camera change must all be in place before
 * WriteFile.
 */
#include "Tools/Content/CameraFixtureScene.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Scene angles go z, then x, then y.
constexpr int kFixtureEulerOrder = 4;

ColorRGBAf ColorOf(const float (&value)[4]) { return ColorRGBAf(value[0], value[1], value[2], value[3]); }
}

bool WriteCameraFixtureScene(const std::string& path, std::string& error, const std::function<void(Camera&)>& adjustCamera)
{
    // Declared before the writer, so on return the writer goes first, while the objects it was
    // given still exist.
    MadeObjects made;
    SerializedFileWriter writer;
    const int32_t builtinFile = writer.AddExternalReference(kBuiltinResourceFileName);

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    cameraObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -5.0f));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorOf(kCameraFixtureBackground));

    Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
    writer.MapReference(shader.GetInstanceID(), builtinFile, kInternalColoredShaderID);
    Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic(), false));
    material.SetName("Cube Colour");
    material.SetShader(&shader);
    FastPropertyName color;
    color.Init("_Color");
    material.GetSavedProperties().GetOrAddColor(color) = ColorOf(kCameraFixtureCubeColor);

    GameObject* cube = CreateGameObjectWithComponents("Cube", {"Transform"});
    made.Keep(cube);
    // The angles are degrees until kDeg2Rad converts them: 30 about x becomes about 0.524 radians,
    // 40 about y about 0.698. With z at 0 the order comes down to x before y.
    cube->QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(30.0f, 40.0f, 0.0f) * kDeg2Rad, kFixtureEulerOrder));
    Object& mesh = *made.Make(Mesh::GetTypeRecordStatic(), false);
    writer.MapReference(mesh.GetInstanceID(), builtinFile, BuiltinMeshPathID("Cube.fbx"));
    AddMeshComponents(*cube, mesh.GetInstanceID());
    Renderer* renderer = cube->QueryComponent<Renderer>();
    // Leaving here means that no file is written and adjustCamera is not called.
    if (renderer == nullptr)
    {
        error = "the fixture cube has no renderer";
        return false;
    }
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material.GetInstanceID());

    // Calling an empty std::function would throw, hence the test. The change comes last so that it
    // can override the clear flags and background set above.
    if (adjustCamera)
        adjustCamera(camera);
    AddLevelObjects(writer, made, {cameraObject, cube}, material);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
