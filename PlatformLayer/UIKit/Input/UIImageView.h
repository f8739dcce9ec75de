#pragma once
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/UIKit/UIImage.h"

// A view that shows an image; made with one, it takes the image's size.
// Headless nothing is drawn: the image is kept for whoever shows the window.
// Main thread.
class UIImageView : public UIView
{
public:
    explicit UIImageView(UIImageRef image);

    const UIImageRef& image() const { return m_Image; }
    void setImage(UIImageRef image) { m_Image = std::move(image); }

private:
    UIImageRef m_Image;
};
