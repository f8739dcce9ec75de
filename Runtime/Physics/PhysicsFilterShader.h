#pragma once
#include "PlatformLayer/PhysX/PxFiltering.h"

// The engine's pair filter. Word 0: layer in bits 0-7, contact-report pair
// flags in bits 8-23; words 1 and 3: the low and high halves of the owning
// collider's address; word 2: actor kind in bits 0-1, 0x4 continuous
// detection, 0x8 continuous dynamic detection, 0x10 collisions disabled.
// Runs on the thread that steps the scene.
physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                                         physx::PxPairFlags& pairFlags, const void* constantBlock, physx::PxU32 constantBlockSize);

// Pair flags the shader sets.
constexpr physx::PxPairFlags kTriggerPairFlags = 0x414;    // touch found, touch lost, discrete detection
constexpr physx::PxPairFlags kSolidPairFlags = 0x401;      // solve contacts, discrete detection
constexpr physx::PxPairFlags kContinuousPairFlags = 0x801; // solve contacts, continuous detection
// Word 2 bit of a shape whose collisions are off.
constexpr physx::PxU32 kFilterCollisionsDisabled = 0x10;
