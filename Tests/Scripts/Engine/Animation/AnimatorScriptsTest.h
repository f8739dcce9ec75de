/*
 * Supplies the world the animation script cases run in. The script image is loaded once and
 * reused, while the director manager and the class table are set up for each case. Objects made
 * through NewObject are recorded and destroyed in TearDown, before the base class takes its world
 * down. Derived fixtures may create graphs in their constructors, because the manager exists by
 * then.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// Each case runs in a scripted world over the compiled-in engine image, with
// a director manager and the animation class table built over that image;
// the objects a case made go after it, last first.
inline ScriptingImagePtr AnimationEngineImage()
{
    // A function-local static runs its initializer once, so later cases reuse the image. The
    // internal calls are registered before the image is opened and loaded.
    static ScriptingImagePtr image = [] {
        RegisterInternalCallList();
        ScriptingImagePtr engine = OpenEngineScriptImage();
        LoadTestScriptImages({engine});
        return engine;
    }();
    return image;
}

class AnimatorScripts : public ScriptedWorldTest
{
protected:
    // The comma operator loads the image first and then passes kImagesLoaded, so the scripts are
    // in place before the base constructor runs.
    AnimatorScripts() : ScriptedWorldTest((AnimationEngineImage(), kImagesLoaded))
    {
        CreateDirectorManager();
        BuildAnimationModuleScriptingClassesWithCaches();
    }
    ~AnimatorScripts() override { DestroyDirectorManager(); }
    void TearDown() override
    {
        // Walker records idle, run and then the controller, so walking backwards destroys the
        // controller before the clips it was built from. The director manager outlives this step,
        // since gtest destroys the fixture after TearDown.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            Object::DestroyObjectImmediately(*object);
        ScriptedWorldTest::TearDown();
    }

    template <class T>
    T& NewObject()
    {
        T* object = NewTestObject<T>(kMemAnimation);
        objects.push_back(object);
        return *object;
    }
    // Every call makes two new clips and a new controller, so a case that needs the same
    // controller twice must keep the reference.
    AnimatorController& Walker()
    {
        AnimationClip& idle = NewObject<AnimationClip>();
        AnimationClip& run = NewObject<AnimationClip>();
        AnimatorController& controller = NewObject<AnimatorController>();
        controllerbuilder::Build(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()}), controller);
        return controller;
    }
    Animator& MakeAnimator(AnimatorController& controller)
    {
        Animator& animator = *static_cast<Animator*>(AddComponent(MakeGameObject("Walker"), &NativeType::Animator));
        animator.SetController(controller.GetInstanceID());
        animator.AwakeAfterLoad(0);
        return animator;
    }

    std::vector<Object*> objects;
};
