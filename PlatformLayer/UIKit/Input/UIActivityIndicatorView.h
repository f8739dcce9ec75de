#pragma once
#include <cstdint>

#include "PlatformLayer/UIKit/Input/UIView.h"

// The spinning wheel of a wait, of one of the platform's styles (0 large
// white, 1 white, 2 grey). Headless it only keeps whether it spins. Main thread.
class UIActivityIndicatorView : public UIView
{
public:
    explicit UIActivityIndicatorView(int32_t style);

    int32_t activityIndicatorViewStyle() const { return m_Style; }
    void startAnimating() { m_Animating = true; }
    void stopAnimating() { m_Animating = false; }
    bool isAnimating() const { return m_Animating; }

private:
    int32_t m_Style;
    bool m_Animating = false;
};
