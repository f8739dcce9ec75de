/*
 * Builds a small level with a camera and a particle fountain and writes it to one serialized file.
 * WriteParticleFixtureScene makes the objects, has SetUpFountainTransform and SetUpFountain
 * configure the emitter, ties the renderer to a material, and leaves the level's layout to
 * AddLevelObjects. The two set-up functions touch only what they are given, so another caller can
 * place or configure an emitter the same way.
 */
#include "Tools/Content/ParticleFixtureScene.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void SetUpFountain(ParticleSystem& system)
{
    ParticleMainSettings& settings = system.GetMainSettings();
    // With the automatic seed off, the fixed seed below decides the random values, so runs can be
    // compared with each other.
    settings.autoRandomSeed = false;
    settings.randomSeed = 1234;
    settings.moveWithTransform = kParticleSpaceWorld;
    settings.looping = true;
    ParticleModuleSet& modules = system.GetModules();
    // Every particle leaves the emitter itself, along its axis: no emission shape.
    modules.shape.enabled = false;
    modules.initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    // For a curve between two constants, Reset takes the upper value and SetMinScalar the lower:
    // speeds from 5 to 8, and below it sizes from 0.25 to 0.6.
    modules.initial.startSpeed.Reset(kMinMaxCurveTwoConstants, 8.0f);
    modules.initial.startSpeed.SetMinScalar(5.0f);
    modules.initial.startSize.Reset(kMinMaxCurveTwoConstants, 0.6f);
    modules.initial.startSize.SetMinScalar(0.25f);
    modules.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.4f);
    modules.initial.startColor.Reset(kMinMaxGradientTwoColors);
    modules.initial.startColor.minColor = ColorRGBAf(1.0f, 0.45f, 0.1f, 0.9f);
    modules.initial.startColor.maxColor = ColorRGBAf(1.0f, 0.9f, 0.3f, 0.9f);
    // The curves are rebuilt after their last change. A curve edited further down needs its own
    // call, as rateOverTime gets.
    for (MinMaxCurve* curve : {&modules.initial.startLifetime, &modules.initial.startSpeed, &modules.initial.startSize, &modules.initial.gravityModifier})
        curve->RebuildReady();
    modules.emission.rateOverTime.Reset(kMinMaxCurveConstant, 60.0f);
    modules.emission.rateOverTime.RebuildReady();
}

void SetUpFountainTransform(Transform& transform)
{
    transform.SetLocalPosition(Vector3f(-2.5f, -3.5f, 0.0f));
    // A quarter turn that brings the emission axis (z) to (sin a, cos a, 0):
    // up, leaning right by a = 0.35 radians.
    const float lean = 0.35f, half = std::sqrt(0.5f);
    // With h = sqrt(0.5), this quaternion takes z to (2h·h·sin a, 2h·h·cos a, 1 - 2h·h), which is
    // (sin a, cos a, 0). For a = 0.35 that is about (0.343, 0.939, 0). Its squared length is 0.5 +
    // 0.5 = 1, so it needs no normalizing.
    transform.SetLocalRotation(Quaternionf(-std::cos(lean) * half, std::sin(lean) * half, 0.0f, half));
}

bool WriteParticleFixtureScene(const std::string& path, std::string& error)
{
    MadeObjects made;
    SerializedFileWriter writer;
    const int32_t extraFile = writer.AddExternalReference(kBuiltinExtraResourcesPath);

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    cameraObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(kParticleFixtureBackground[0], kParticleFixtureBackground[1], kParticleFixtureBackground[2],
                                         kParticleFixtureBackground[3]));

    Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
    // The shader object only lends its instance ID: the material's reference to it is written as a
    // reference into the extra resources file. The shader itself is not added to this level.
    writer.MapReference(shader.GetInstanceID(), extraFile, kParticleShaderExtraFileID);
    Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic(), false));
    material.SetName("Fountain");
    material.SetShader(&shader);

    GameObject* fountain = CreateGameObjectWithComponents("Fountain", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    made.Keep(fountain);
    SetUpFountainTransform(*fountain->QueryComponent<Transform>());
    SetUpFountain(*fountain->QueryComponent<ParticleSystem>());
    ParticleSystemRenderer& renderer = *fountain->QueryComponent<ParticleSystemRenderer>();
    // The slot has to exist before a material is put in it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(0, material.GetInstanceID());

    // Path IDs follow the order of this list, the camera with its components first, so reordering
    // it changes the IDs in the file.
    AddLevelObjects(writer, made, {cameraObject, fountain}, material);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
