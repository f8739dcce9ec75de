#include "PlatformLayer/UIKit/Input/UIActivityIndicatorView.h"

namespace
{
// The platform's sizes: the large wheel, and the small one of the other styles.
constexpr double kLargeSide = 37.0;
constexpr double kSmallSide = 20.0;
} // namespace

UIActivityIndicatorView::UIActivityIndicatorView(int32_t style)
    : UIView(CGRectMake(0.0, 0.0, style == 0 ? kLargeSide : kSmallSide, style == 0 ? kLargeSide : kSmallSide)), m_Style(style)
{
}
