/*
 * Builds a level with a camera, a light, a ground slab and a square grid of boxes, then writes it
 * as a serialized file. The box count sets the side of the grid, the side sets the width of the
 * slab, and the slab sets the distance of the camera, so the view scales with the count. The slab
 * and the boxes share one material, and their mesh and shader are references into two built-in
 * files.
 */
#include "Tools/Content/BoxesFixtureScene.h"

#include <algorithm>
#include <cmath>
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
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/Content/ShadowFixtureScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr uint32_t kBoxesClearSolid = 2;
// Scene angles go z, then x, then y.
constexpr int kBoxesEulerOrder = 4;
constexpr int32_t kBoxesSoftShadows = 2;
constexpr float kBoxSpacing = 1.0f;
constexpr float kBoxSize = 0.5f;
constexpr float kBoxesSmallestSlab = 10.0f;
// The camera sits this many slab widths up and back from the slab's
// centre, tilted 30 degrees down: the whole slab fits its 60-degree view.
constexpr float kBoxesCameraHeight = 0.6f;
// From 0.6 up and 1.0 back, the slab's centre lies about 31 degrees below the horizontal, which
// the tilt of 30 degrees nearly matches. Change the three values together.
constexpr float kBoxesCameraBack = 1.0f;
constexpr float kBoxesCameraTilt = 30.0f;
}

bool WriteBoxesFixtureScene(const std::string& path, int32_t count, bool shadows, std::string& error)
{
    // Rejected before any object is made. A count below 1 would also give a side of 0, or no valid
    // square root.
    if (count < kBoxesFixtureMinCount || count > kBoxesFixtureMaxCount)
    {
        error = "the boxes fixture takes 1 to 100000 boxes";
        return false;
    }
    MadeObjects made;
    SerializedFileWriter writer;
    const int32_t builtinFile = writer.AddExternalReference(kBuiltinResourceFileName);
    const int32_t extraFile = writer.AddExternalReference(kBuiltinExtraResourcesPath);

    // The smallest square that holds the count, whose last rows may be partly filled or empty: 10
    // boxes give a side of 4, with rows of 4, 4 and 2.
    const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    // 10 boxes need a width of 4 and get the minimum of 10, while 400 boxes give a side of 20 and
    // a slab of 20.
    const float slab = std::max(static_cast<float>(side) * kBoxSpacing, kBoxesSmallestSlab);

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    Transform& cameraTransform = *cameraObject->QueryComponent<Transform>();
    // A slab of 10 puts the camera at (0, 6, -10).
    cameraTransform.SetLocalPosition(Vector3f(0.0f, kBoxesCameraHeight * slab, -kBoxesCameraBack * slab));
    cameraTransform.SetLocalRotation(EulerToQuaternion(Vector3f(kBoxesCameraTilt, 0.0f, 0.0f) * kDeg2Rad, kBoxesEulerOrder));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kBoxesClearSolid);
    camera.SetBackgroundColor(FixtureColor(kShadowFixtureBackground));

    GameObject* sun = CreateGameObjectWithComponents("Sun", {"Transform", "Light"});
    made.Keep(sun);
    sun->QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDeg2Rad, kBoxesEulerOrder));
    Light& light = *sun->QueryComponent<Light>();
    light.SetType(kLightDirectional);
    light.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetIntensity(1.0f);
    light.SetShadowType(shadows ? kBoxesSoftShadows : 0);
    light.SetShadowStrength(1.0f);

    Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
    // The shader comes from the extra resources file, while the meshes below come from the other
    // built-in file, so the two file indices must not be swapped.
    writer.MapReference(shader.GetInstanceID(), extraFile, kLitShaderExtraFileID);
    Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic(), false));
    material.SetName("Lit Grey");
    material.SetShader(&shader);
    FastPropertyName color;
    color.Init("_Color");
    material.GetSavedProperties().GetOrAddColor(color) = FixtureColor(kShadowFixtureAlbedo);

    std::vector<GameObject*> levelObjects = {cameraObject, sun};
    // Room for the boxes plus the camera, the sun and the ground, so the list does not grow during
    // the loop.
    levelObjects.reserve(static_cast<size_t>(count) + 3);
    // With a height of 0.1 and its centre at -0.05, the top of the slab lies at y = 0. The boxes'
    // centres at half their size, 0.25, make them stand exactly on it.
    levelObjects.push_back(
        AddFixtureMeshObject(made, writer, builtinFile, "Ground", "Cube.fbx", Vector3f(0.0f, -0.05f, 0.0f), Vector3f(slab, 0.1f, slab), material));
    // Centres the grid on the origin: a side of 4 starts at -1.5 and ends at 1.5. The outer boxes
    // reach 0.25 further, which still leaves 0.25 or more to the slab's edge.
    const float first = -0.5f * static_cast<float>(side - 1) * kBoxSpacing;
    for (int32_t index = 0; index < count; ++index)
    {
        // The remainder picks the column along x and the quotient the row along z: with a side of
        // 4, index 9 is column 1 of row 2, at x = -0.5 and z = 0.5.
        const Vector3f position(first + static_cast<float>(index % side) * kBoxSpacing, 0.5f * kBoxSize,
                                first + static_cast<float>(index / side) * kBoxSpacing);
        levelObjects.push_back(
            AddFixtureMeshObject(made, writer, builtinFile, "Box", "Cube.fbx", position, Vector3f(kBoxSize, kBoxSize, kBoxSize), material));
    }
    // One search after the loop covers the ground and the boxes, and it must run before the list
    // is handed on, since a null entry stands for an object that could not be set up.
    if (std::find(levelObjects.begin(), levelObjects.end(), nullptr) != levelObjects.end())
    {
        error = "a fixture mesh object has no renderer";
        return false;
    }
    const ColorRGBAf ambient = FixtureColor(kShadowFixtureAmbient);
    AddLevelObjects(writer, made, levelObjects, material, &ambient);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
