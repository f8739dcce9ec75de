#include "PlatformLayer/UIKit/Input/UIView.h"

#include <algorithm>

namespace
{
UIView* s_FirstResponder = nullptr;
UIView::FirstResponderListener& FirstResponderListenerSlot()
{
    static UIView::FirstResponderListener listener;
    return listener;
}

void NotifyFirstResponderChange(UIView* previous, UIView* current)
{
    if (FirstResponderListenerSlot())
        FirstResponderListenerSlot()(previous, current);
}
}

UIView::UIView(const CGRect& frame) : m_Frame(frame)
{
}

void UIView::setFrame(const CGRect& frame)
{
    m_Frame = frame;
    if (m_Layer)
        m_Layer->setBounds(bounds());
}

CALayer* UIView::layer() const
{
    if (!m_Layer)
    {
        m_Layer = makeLayer();
        m_Layer->setBounds(bounds());
        m_Layer->setContentsScale(m_ContentScaleFactor);
    }
    return m_Layer.get();
}

void UIView::setContentScaleFactor(double scale)
{
    m_ContentScaleFactor = scale;
    if (m_Layer)
        m_Layer->setContentsScale(scale);
}

StrongRef<CALayer> UIView::makeLayer() const
{
    return MakeObject<CALayer>();
}

UIView::~UIView()
{
    if (s_FirstResponder == this)
        s_FirstResponder = nullptr;
    for (StrongRef<UIView>& child : m_Subviews)
        child->m_Superview = nullptr;
}

void UIView::addSubview(UIView* view)
{
    if (view == nullptr || view->m_Superview == this)
        return;
    StrongRef<UIView> keep(view);
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(keep);
}

void UIView::removeFromSuperview()
{
    UIView* parent = m_Superview;
    if (parent == nullptr)
        return;
    m_Superview = nullptr;
    // The entry may hold the last reference: take it out before it goes.
    auto found = std::find_if(parent->m_Subviews.begin(), parent->m_Subviews.end(), [this](const StrongRef<UIView>& child) { return child.get() == this; });
    if (found != parent->m_Subviews.end())
    {
        StrongRef<UIView> last = *found;
        parent->m_Subviews.erase(found);
    }
}

CGPoint UIView::ScreenOrigin() const
{
    CGPoint origin = m_Frame.origin;
    for (const UIView* parent = m_Superview; parent != nullptr; parent = parent->m_Superview)
    {
        origin.x += parent->m_Frame.origin.x;
        origin.y += parent->m_Frame.origin.y;
    }
    return origin;
}

CGPoint UIView::convertPointToView(const CGPoint& point, const UIView* view) const
{
    const CGPoint from = ScreenOrigin();
    const CGPoint to = view != nullptr ? view->ScreenOrigin() : CGPoint();
    return CGPoint{point.x + from.x - to.x, point.y + from.y - to.y};
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const
{
    const CGPoint from = view != nullptr ? view->ScreenOrigin() : CGPoint();
    const CGPoint to = ScreenOrigin();
    return CGRectMake(rect.origin.x + from.x - to.x, rect.origin.y + from.y - to.y, rect.size.width, rect.size.height);
}

bool UIView::becomeFirstResponder()
{
    if (s_FirstResponder == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    UIView* previous = s_FirstResponder;
    s_FirstResponder = this;
    if (previous != nullptr)
        previous->didResignFirstResponder();
    NotifyFirstResponderChange(previous, this);
    return true;
}

bool UIView::resignFirstResponder()
{
    if (s_FirstResponder != this)
        return true;
    // The focus is gone before anyone hears of it, so a listener that asks
    // again finds nothing to resign.
    s_FirstResponder = nullptr;
    didResignFirstResponder();
    NotifyFirstResponderChange(this, nullptr);
    return true;
}

bool UIView::isFirstResponder() const
{
    return s_FirstResponder == this;
}

UIView* UIView::currentFirstResponder()
{
    return s_FirstResponder;
}

void UIView::setFirstResponderListener(FirstResponderListener listener)
{
    FirstResponderListenerSlot() = std::move(listener);
}

void UIView::touchesBegan(const UITouchSet&, const UIEvent&) {}
void UIView::touchesMoved(const UITouchSet&, const UIEvent&) {}
void UIView::touchesEnded(const UITouchSet&, const UIEvent&) {}
void UIView::touchesCancelled(const UITouchSet&, const UIEvent&) {}
