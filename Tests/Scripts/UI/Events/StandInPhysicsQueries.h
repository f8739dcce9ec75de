#pragma once
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// While alive, the shared physics query cache calls the test's own queries
// instead of the kit's: every all-hits query answers one hit per distance
// listed, on the collider given, and records what it was asked. The cache's
// own bindings come back at the end. Main thread; one at a time.
class StandInPhysicsQueries
{
public:
    StandInPhysicsQueries();
    ~StandInPhysicsQueries();
    StandInPhysicsQueries(const StandInPhysicsQueries&) = delete;
    StandInPhysicsQueries& operator=(const StandInPhysicsQueries&) = delete;

    std::vector<float> hits3D;
    std::vector<float> hits2D;
    // The 2D hits' point, normal and collider (a component).
    float point2DX = 0.0f, point2DY = 0.0f;
    VurdelObject* collider = nullptr;

    int calls = 0;
    float lastReach = 0.0f;
    int lastLayers = 0;

private:
    VurdelObject* m_Saved[4];
};
