#pragma once
// The shadow code's entry points in camera culling and the forward loop;
// installed at start-up, removed at clean-up. Main thread.
void InstallShadowHooks();
void RemoveShadowHooks();
