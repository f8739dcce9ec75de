#pragma once

// Stand-in for the lights, until they exist: what the graphics settings ask
// of them. RefreshAllLights makes every light recompute its derived colour
// data; until the lights install their refresh it runs the installed
// function, if any. Main thread.
using LightsRefresh = void (*)();
void SetLightsRefresh(LightsRefresh refresh);
void RefreshAllLights();
