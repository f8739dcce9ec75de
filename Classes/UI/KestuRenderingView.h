#pragma once
#include <cstdint>

#include "PlatformLayer/UIKit/Input/UIView.h"

// A view the engine renders into: its layer is of the kind the rendering
// API draws with, chosen once at launch (an OpenGL ES layer for API 2 and 3,
// the platform's plain layer before the choice and for any other API).
// Main thread.
class KestuRenderingView : public UIView
{
public:
    explicit KestuRenderingView(const CGRect& frame) : UIView(frame) {}

    static void InitializeForAPI(int32_t api);

protected:
    StrongRef<CALayer> makeLayer() const override;
};
