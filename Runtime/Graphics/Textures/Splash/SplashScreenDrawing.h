#pragma once

// The drawing's kept objects: the splash material is destroyed and the
// watermark fetched again on the next development-build frame. Main thread.
void ReleaseSplashScreenDrawing();
