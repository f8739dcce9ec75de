#pragma once
#include <functional>

class CAMetalLayer;
struct CAEAGLLayerFrame;

// The frames of a Metal layer in the form the frame output writes: RGBA,
// the bottom row first. Holds Metal headers in its source alone (their
// NSRange differs from UIKit's).

void RetainMetalLayer(CAMetalLayer* layer);
void ReleaseMetalLayer(CAMetalLayer* layer);
// The last presented image; false before any present.
bool ReadMetalLayerFrame(CAMetalLayer& layer, CAEAGLLayerFrame& frame);
// Each presented image, read on the presenting thread; null removes it.
void SetMetalLayerFrameHandler(CAMetalLayer& layer, std::function<void(const CAEAGLLayerFrame& frame)> handler);
