#pragma once
#include <cstdint>

// Fixed numbers of game objects, one line each.

// Layers a game object can be in; m_Layer indexes them.
constexpr uint32_t kLayerCount = 32;
// Layers 0-7 belong to the engine; stored data never renames them.
constexpr uint32_t kFirstUserLayer = 8;

// The tag value that means "untagged".
constexpr uint16_t kUntaggedTag = 0;
// User tags take consecutive values from here, in the order they are stored.
constexpr uint32_t kFirstUserTag = 20000;
// Only tag values up to this one are written back.
constexpr uint32_t kLastUserTag = 30000;

// GameObject::m_ActiveCache when the state has not been computed yet.
constexpr uint8_t kActiveCacheUnknown = 255;

// GameObject::m_ActivationState bits.
enum GameObjectActivationState : uint32_t
{
    kActivatingWalk = 0x1,
    kActivatingComponents = 0x2,
    kDeactivatingWalk = 0x4,
    kDeactivatingComponents = 0x8,
    kActivationInProgressMask = 0xF,
    kBeingDestroyed = 0x10,
};

// GameObject::Deactivate modes, handed to every component's Deactivate.
enum DeactivateMode : int
{
    kDeactivatePlain = 0,
    kDeactivateRemoveComponent = 1, // the component is removed and destroyed
    kDeactivateForDestruction = 2, // the game object is about to be destroyed
};

// AwakeAfterLoad modes used by game objects and components.
enum AwakeMode : int
{
    kAwakePlain = 0,
    kAwakeReload = 3,
    kAwakeCreated = 4,    // made by the engine or a script
    kAwakeActivated = 8,  // the component's game object became active
};

// The culling mask of a new game object and of a new scene: only the top bit.
constexpr uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;

// The serialized form's version.
constexpr int kGameObjectTransferVersion = 5;

// Hide flags a component gets when the game object that lists it does not own it.
constexpr int kHideFlagsOfDisownedComponent = 61;
