/*
 * Builds a small animated level from live objects and writes it as a serialized file. The clips
 * are made first, the controller refers to them by instance ID, and the animator on "Runner"
 * refers to the controller. The built-in cube and shader are represented by empty objects whose
 * references are mapped to the built-in resource file. The curve, the parameter and the transition
 * condition are tied together by the name "Speed", and the position curve finds its target by the
 * name "Body", so those strings must change together.
 */
#include "Tools/Content/AnimatorFixtureScene.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/CameraFixtureScene.h"
#include "Tools/Content/DenseMuscleClip.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The clips and the controller follow the level's objects in the file.
constexpr int64_t kFirstAnimationPathID = 1000;

// The body held at x; with `ramp`, the parameter "Speed" rising from 0 to 1.
AnimationClip& MakeClip(MadeObjects& made, const char* name, float x, bool ramp)
{
    AnimationClip& clip = static_cast<AnimationClip&>(*made.Make(AnimationClip::GetTypeRecordStatic()));
    clip.SetName(name);
    clip.m_SampleRate = 30.0f;
    const Vector3f at(x, 0.0f, 0.0f), flat(0, 0, 0);
    Vector3Curve hold;
    hold.path = "Body";
    // Two keys with the same value and flat tangents hold the position still while giving the clip
    // a length of 2 seconds.
    const AnimationCurveVec3::Keyframe holdKeys[] = {{0.0f, at, flat, flat}, {kAnimatorFixtureRampLength, at, flat, flat}};
    hold.curve.Assign(holdKeys, holdKeys + 2);
    clip.m_PositionCurves.push_back(hold);
    if (ramp)
    {
        FloatCurve speed;
        speed.attribute = "Speed";
        speed.classID = &NativeType::Animator;
        // The tangents at both keys equal the slope of the line between them, 1 / 2 = 0.5 per
        // second, so the curve is a straight ramp with the value 0.5 at 1 second. Flat tangents
        // would ease in and out instead and change the values in between.
        const float slope = 1.0f / kAnimatorFixtureRampLength;
        const AnimationCurve::Keyframe speedKeys[] = {{0.0f, 0.0f, slope, slope}, {kAnimatorFixtureRampLength, 1.0f, slope, slope}};
        speed.curve.Assign(speedKeys, speedKeys + 2);
        clip.m_FloatCurves.push_back(speed);
    }
    clip.m_Bounds = AABB(at, Vector3f(0.5f, 0.5f, 0.5f));
    BuildDenseMuscleClip(clip, !ramp);
    return clip;
}

// Describes one layer with the states "Walk" and "Run" and has the builder fill a new controller
// from it. Both clips must exist already, since their instance IDs go into the description.
AnimatorController& MakeController(MadeObjects& made, InstanceID walkClip, InstanceID runClip)
{
    using namespace controllerbuilder;
    Controller description;
    description.name = "Ramp";
    // The order matters: the states' motions pick their clips by index, 0 for walk and 1 for run.
    description.clips = {walkClip, runClip};
    // Starts at 0, below the threshold of 0.5, so the state machine does not leave "Walk" before
    // the clip has raised the parameter.
    description.parameters = {{"Speed", 1, 0.0f}};
    State walk;
    walk.name = "Walk";
    walk.motions = {StateMotion{0}};
    walk.loop = false;
    Transition toRun;
    toRun.name = "ToRun";
    toRun.destination = "Run";
    // The ramp passes 0.5 after 1 second, halfway through the walk clip, so the change of state
    // can be told apart from the clip's end.
    toRun.conditions = {Condition{3, "Speed", kAnimatorFixtureRunSpeed}};
    // With no blend time the body goes from x = -2 straight to x = 2, without positions in
    // between.
    toRun.duration = 0.0f;
    walk.transitions = {toRun};
    // Has no transitions, so once entered it stays the current state.
    State run;
    run.name = "Run";
    run.motions = {StateMotion{1}};
    StateMachine machine;
    machine.name = "Base Layer";
    machine.states = {walk, run};
    description.stateMachines = {machine};
    description.layers = {Layer{"Base Layer"}};
    AnimatorController& controller = static_cast<AnimatorController&>(*made.Make(AnimatorController::GetTypeRecordStatic(), false));
    Build(description, controller);
    return controller;
}
} // namespace

bool WriteAnimatorFixtureScene(const std::string& path, std::string& error)
{
    // Must outlive the WriteFile call at the end, because the writer reads the objects only then.
    MadeObjects made;
    SerializedFileWriter writer;
    const int32_t builtinFile = writer.AddExternalReference(kBuiltinResourceFileName);

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    cameraObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -6.0f));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.15f, 0.15f, 0.2f, 1.0f));

    Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
    // The shader object itself stays empty. A reference to its instance ID is written as a
    // reference to the shader in the built-in file, so this must be set up before the file is
    // written.
    writer.MapReference(shader.GetInstanceID(), builtinFile, kInternalColoredShaderID);
    Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic(), false));
    material.SetName("Body Colour");
    material.SetShader(&shader);
    FastPropertyName color;
    color.Init("_Color");
    material.GetSavedProperties().GetOrAddColor(color) = ColorRGBAf(0.9f, 0.8f, 0.1f, 1.0f);

    GameObject* runner = CreateGameObjectWithComponents("Runner", {"Transform"});
    made.Keep(runner);
    GameObject* body = CreateGameObjectWithComponents("Body", {"Transform"});
    made.Keep(body);
    // The clips' curves use the path "Body", which is resolved from the object that holds the
    // animator, so the body has to be a child of the runner.
    body->QueryComponent<Transform>()->SetParent(runner->QueryComponent<Transform>());
    Object& mesh = *made.Make(Mesh::GetTypeRecordStatic(), false);
    writer.MapReference(mesh.GetInstanceID(), builtinFile, BuiltinMeshPathID("Cube.fbx"));
    AddMeshComponents(*body, mesh.GetInstanceID());
    Renderer* renderer = body->QueryComponent<Renderer>();
    // Checked here because the calls below use the renderer directly.
    if (renderer == nullptr)
    {
        error = "the fixture body has no renderer";
        return false;
    }
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material.GetInstanceID());

    AnimationClip& walk = MakeClip(made, "Walk", kAnimatorFixtureWalkX, true);
    AnimationClip& run = MakeClip(made, "Run", kAnimatorFixtureRunX, false);
    // Walk comes before run, matching the motion indices in the description.
    AnimatorController& controller = MakeController(made, walk.GetInstanceID(), run.GetInstanceID());
    AddComponentByName(*runner, "Animator", nullptr);
    runner->QueryComponent<Animator>()->SetController(controller.GetInstanceID());

    // The body is listed although it is a child of the runner.
    AddLevelObjects(writer, made, {cameraObject, runner, body}, material);
    // These take 1000, 1001 and 1002. Identifiers must be unique within the file, so the level's
    // own objects have to stay clear of them.
    writer.AddObject(kFirstAnimationPathID, walk);
    writer.AddObject(kFirstAnimationPathID + 1, run);
    writer.AddObject(kFirstAnimationPathID + 2, controller);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
