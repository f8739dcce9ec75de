/*
 * Sizes the view from its image before moving the image into the member.
 */
#include "PlatformLayer/UIKit/Input/UIImageView.h"

UIImageView::UIImageView(UIImageRef image)
    : UIView(image ? CGRectMake(0.0, 0.0, image->size().width, image->size().height) : CGRect()), m_Image(std::move(image))
{
}
