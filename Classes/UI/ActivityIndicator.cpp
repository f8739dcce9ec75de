/*
 * Holds the single loading wheel from ShowActivityIndicator to HideActivityIndicator and keeps it
 * centred in its parent at each layout.
 */
#include "Classes/UI/ActivityIndicator.h"

#include "PlatformLayer/UIKit/UIScreen.h"

namespace
{
StrongRef<ActivityIndicator> s_Indicator;
} // namespace

void ActivityIndicator::show(UIView* view)
{
    m_Parent = StrongRef<UIView>(view);
    if (view != nullptr)
        view->addSubview(this);
    startAnimating();
}

void ActivityIndicator::layoutSubviews()
{
    if (!m_Parent)
        return;
    const CGSize parent = m_Parent->bounds().size;
    const CGSize size = bounds().size;
    // Half the parent less half the wheel: a 20 by 20 wheel in a 320 by 480 parent gets its origin
    // at 150, 230.
    setFrame(CGRectMake(parent.width / 2.0 - size.width / 2.0, parent.height / 2.0 - size.height / 2.0, size.width, size.height));
    UIActivityIndicatorView::layoutSubviews();
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Indicator.get();
}

void ShowActivityIndicator(UIView* view, int32_t style)
{
    if (s_Indicator || style < 0)
        return;
    s_Indicator = MakeObject<ActivityIndicator>(style);
    s_Indicator->setContentScaleFactor(UIScreen::mainScreen()->scale());
    s_Indicator->show(view);
}

void HideActivityIndicator()
{
    if (!s_Indicator)
        return;
    // The local reference keeps the wheel alive through both calls below, after the static one has
    // been given up.
    StrongRef<ActivityIndicator> indicator = std::move(s_Indicator);
    indicator->stopAnimating();
    indicator->removeFromSuperview();
}
