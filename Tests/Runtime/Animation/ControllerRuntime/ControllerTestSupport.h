#pragma once
// What the controller suites share: controllers made for one case with the
// controller builder, and the description most cases start from.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// The objects a case made are destroyed after it, last first (a case that
// destroys one itself takes it out of `objects`).
class ControllerObjectsTest : public ::testing::Test
{
protected:
    AnimatorController& NewController()
    {
        AnimatorController* controller = NewTestObject<AnimatorController>(kMemAnimation);
        objects.push_back(controller);
        return *controller;
    }
    AnimatorController& BuildController(const controllerbuilder::Controller& description)
    {
        AnimatorController& controller = NewController();
        controllerbuilder::Build(description, controller);
        return controller;
    }
    AnimationClip& NewClip(const char* name)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(kMemAnimation);
        clip->SetName(name);
        objects.push_back(clip);
        return *clip;
    }
    void TearDown() override
    {
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            Object::DestroyObjectImmediately(*object);
    }
    std::vector<Object*> objects;
};

// Two layers on one state machine (the second synchronized, supplying motion
// set 1), parameters of every type, two states with a transition on a
// trigger, a one-dimensional blend and an any-state transition; `clips`
// names the controller's clips (the blend plays clips 0 and 1, "Idle" clip 0
// in motion set 0 and nothing in motion set 1).
inline controllerbuilder::Controller TwoLayerDescription(const std::vector<InstanceID>& clips)
{
    using namespace controllerbuilder;
    Controller description;
    description.name = "Walker";
    description.clips = clips;
    description.parameters = {{"Speed", 1, 0.5f}, {"Lives", 3, 0.0f, 3}, {"Grounded", 4, 0.0f, 0, true}, {"Jump", 9}};
    StateMachine machine;
    machine.name = "Base Layer";
    machine.motionSetCount = 2;
    State idle;
    idle.name = "Idle";
    idle.motions = {StateMotion{0}};
    idle.transitions = {Transition{"ToMove", "Move", {Condition{1, "Jump"}}, 0.1f}};
    idle.tag = "Rest";
    State move;
    move.name = "Move";
    move.speed = 1.5f;
    move.speedParameter = "Speed";
    move.motions = {StateMotion{-1, "Speed", {BlendChild{0, 0.0f}, BlendChild{1, 1.0f}}}, StateMotion{1}};
    move.transitions = {Transition{"", "Idle", {Condition{4, "Speed", 0.1f}}, 0.2f, 0.0f, 0.75f, true}};
    machine.states = {idle, move};
    machine.anyStateTransitions = {Transition{"Fall", "Idle", {Condition{2, "Grounded"}}}};
    machine.defaultState = "Idle";
    description.stateMachines = {machine};
    description.layers = {Layer{"Base Layer", 0, 0, 1.0f}, Layer{"Upper", 0, 1, 0.25f, false, true}};
    return description;
}
