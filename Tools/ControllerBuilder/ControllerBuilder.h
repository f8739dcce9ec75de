#pragma once
// Animator controllers from a description in code. Every name becomes its
// CRC-32 name ID in the constant and an entry of the string table; states are
// named by their path "<state machine>.<state>", as the animator's queries
// hash them.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"

class AnimatorController;

namespace controllerbuilder
{
struct Parameter
{
    std::string name;
    uint32_t type = 1; // 1 float, 3 integer, 4 bool, 9 trigger
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct Condition
{
    uint32_t mode = 1; // the core's condition modes: 1 if, 2 if not, 3 greater, 4 less, 6 equals, 7 not equals
    std::string parameter;
    float threshold = 0.0f;
};

struct Transition
{
    std::string name;
    std::string destination; // a state of the same state machine
    std::vector<Condition> conditions;
    float duration = 0.25f;
    float offset = 0.0f;
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool fixedDuration = false;
    bool canTransitionToSelf = false;
};

struct BlendChild
{
    int32_t clip = -1; // index into the controller's clips
    float threshold = 0.0f;
};

// What a state plays in one motion set: nothing (clip -1 and no children),
// one clip, or the children blended by a float parameter along thresholds.
struct StateMotion
{
    int32_t clip = -1;
    std::string blendParameter;
    std::vector<BlendChild> children;
};

struct State
{
    std::string name;
    std::vector<StateMotion> motions; // by motion set; missing ones play nothing
    std::vector<Transition> transitions;
    std::string tag;
    std::string speedParameter;
    float speed = 1.0f;
    bool loop = true;
};

struct StateMachine
{
    std::string name;
    std::vector<State> states;
    std::vector<Transition> anyStateTransitions;
    std::string defaultState; // the first state when empty
    uint32_t motionSetCount = 1;
};

struct Layer
{
    std::string name;
    uint32_t stateMachine = 0;
    uint32_t motionSet = 0; // n > 0: synchronized with the machine's layer, supplying motion set n
    float defaultWeight = 1.0f;
    bool additive = false;
    bool syncedLayerAffectsTiming = false;
    bool ikPass = true;
};

// A behaviour object attached to a state of a layer's state machine.
struct Behaviour
{
    uint32_t layer = 0;
    std::string state;
    InstanceID object = kInstanceIDNone;
};

struct Controller
{
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<StateMachine> stateMachines;
    std::vector<InstanceID> clips;
    std::vector<Behaviour> behaviours;
    bool multiThreaded = true;
};

// One layer ("Base Layer") whose state machine's one state plays the clip.
Controller OneStateController(const std::string& name, const std::string& stateName, InstanceID clip, bool loop);

// The name ID of a text, as the constant holds it.
uint32_t NameID(const std::string& text);

// Fills a controller that holds nothing yet with the description compiled, then runs
// its after-load step (which checks the constant and builds the bindings).
// Names a transition or default state gives that no state has are compiled as
// state 0.
void Build(const Controller& description, AnimatorController& controller);
} // namespace controllerbuilder
