#pragma once
// The one kit scene: made with continuous detection always on and the two
// optional flags, the engine's filter shader and job dispatcher, gravity
// (0, -9.81, 0); the kit's default material is made with it the first time
// and reset to its start values each time. Main thread.
void CreatePhysicsScene(bool adaptiveForce, bool persistentContactManifold);
void ReleasePhysicsScene();
