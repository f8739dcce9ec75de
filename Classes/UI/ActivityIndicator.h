#pragma once
#include <cstdint>

#include "PlatformLayer/UIKit/Input/UIActivityIndicatorView.h"

// The loading wheel shown over the splash screen until the game view
// replaces it; one at most. Main thread.
class ActivityIndicator : public UIActivityIndicatorView
{
public:
    explicit ActivityIndicator(int32_t style) : UIActivityIndicatorView(style) {}

    // Keeps the view, shows itself on it and starts spinning.
    void show(UIView* view);
    // Centred in the view it is shown on.
    void layoutSubviews() override;
    UIView* parent() const { return m_Parent.get(); }

    // The indicator shown now, or null.
    static ActivityIndicator* Instance();

private:
    StrongRef<UIView> m_Parent;
};

// Nothing when one is shown already or the style is below 0.
void ShowActivityIndicator(UIView* view, int32_t style);
void HideActivityIndicator();
