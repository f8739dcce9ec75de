/*
 * Keeps a tree of views, their geometry and the one first responder. The frame lies in the
 * superview's coordinates and the bounds size in the view's own; the transform links them, so
 * setting one side recomputes the other. A changed bounds size asks for layout and passes the
 * growth to flexible children through setFrame, which repeats this further down. Parents hold
 * their children strongly, while the pointer back to the parent is cleared on removal and
 * destruction. Focus changes update the shared pointer first, then tell the old view, then the
 * listener.
 */
#include "PlatformLayer/UIKit/Input/UIView.h"

#include <algorithm>
#include <cmath>

namespace
{
// Not owned; the destructor clears it when the focused view goes away.
UIView* s_FirstResponder = nullptr;
bool s_AnimationsEnabled = true;
UIView::FirstResponderListener& FirstResponderListenerSlot()
{
    // Made on first use, so a listener can be set even during static initialisation elsewhere.
    static UIView::FirstResponderListener listener;
    return listener;
}

void NotifyFirstResponderChange(UIView* previous, UIView* current)
{
    if (FirstResponderListenerSlot())
        FirstResponderListenerSlot()(previous, current);
}
}

UIView::UIView(const CGRect& frame) : m_Frame(frame), m_BoundsSize(frame.size)
{
}

void UIView::setFrame(const CGRect& frame)
{
    const CGSize previous = m_BoundsSize;
    m_Frame = frame;
    // Turned by a quarter, the frame's width is the bounds' height.
    const CGAffineTransform back = CGAffineTransformInvert(m_Transform);
    // For a quarter turn the inverse has a = d = 0, b = -1 and c = 1, so a 30 x 50 frame gives
    // bounds of 50 x 30; fabs drops the sign.
    m_BoundsSize = CGSize{std::fabs(frame.size.width * back.a + frame.size.height * back.c),
                          std::fabs(frame.size.width * back.b + frame.size.height * back.d)};
    if (m_Layer)
        m_Layer->setBounds(bounds());
    ResizeSubviews(previous);
}

void UIView::setBounds(const CGRect& bounds)
{
    const CGSize previous = m_BoundsSize;
    // Only the size is taken; the origin passed in is not stored.
    m_BoundsSize = bounds.size;
    FrameFromBounds();
    if (m_Layer)
        m_Layer->setBounds(this->bounds());
    ResizeSubviews(previous);
}

void UIView::setTransform(const CGAffineTransform& transform)
{
    m_Transform = transform;
    // The bounds size is untouched, so no child is resized here.
    FrameFromBounds();
}

void UIView::FrameFromBounds()
{
    // The centre of the old frame stays put: a 100 x 40 frame at (0, 0) turned by a quarter
    // becomes 40 x 100 at (30, -30).
    const double centerX = m_Frame.origin.x + m_Frame.size.width / 2.0;
    const double centerY = m_Frame.origin.y + m_Frame.size.height / 2.0;
    const double width = std::fabs(m_BoundsSize.width * m_Transform.a + m_BoundsSize.height * m_Transform.c);
    const double height = std::fabs(m_BoundsSize.width * m_Transform.b + m_BoundsSize.height * m_Transform.d);
    m_Frame = CGRectMake(centerX - width / 2.0, centerY - height / 2.0, width, height);
}

void UIView::ResizeSubviews(const CGSize& previous)
{
    // An unchanged size also ends the recursion through the children's frames.
    if (previous.width == m_BoundsSize.width && previous.height == m_BoundsSize.height)
        return;
    setNeedsLayout();
    if (!m_AutoresizesSubviews)
        return;
    const double grownWidth = m_BoundsSize.width - previous.width;
    const double grownHeight = m_BoundsSize.height - previous.height;
    // The copy holds strong references, so the walk stays valid if the list changes while a child
    // is resized.
    const std::vector<StrongRef<UIView>> children = m_Subviews;
    for (const StrongRef<UIView>& child : children)
    {
        const uint32_t mask = child->m_AutoresizingMask;
        if ((mask & (kFlexibleWidth | kFlexibleHeight)) == 0)
            continue;
        CGRect frame = child->m_Frame;
        // A flexible side takes the whole growth: when the parent goes from 100 to 130 wide, a
        // child of 40 becomes 70. Shrinking stops at zero.
        if ((mask & kFlexibleWidth) != 0)
            frame.size.width = std::max(0.0, frame.size.width + grownWidth);
        if ((mask & kFlexibleHeight) != 0)
            frame.size.height = std::max(0.0, frame.size.height + grownHeight);
        child->setFrame(frame);
    }
}

void UIView::layoutIfNeeded()
{
    // Layout code may drop the last other reference to this view.
    StrongRef<UIView> keep(this);
    if (m_NeedsLayout)
    {
        // Cleared first, so a layout request made inside layoutSubviews survives for the next
        // pass.
        m_NeedsLayout = false;
        layoutSubviews();
    }
    // Copied after layoutSubviews, so children it added are laid out in this same pass.
    const std::vector<StrongRef<UIView>> children = m_Subviews;
    for (const StrongRef<UIView>& child : children)
        child->layoutIfNeeded();
}

void UIView::setAnimationsEnabled(bool enabled)
{
    s_AnimationsEnabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return s_AnimationsEnabled;
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto found = std::find_if(m_Subviews.begin(), m_Subviews.end(), [view](const StrongRef<UIView>& child) { return child.get() == view; });
    if (found == m_Subviews.end())
        return;
    // The front is the end of the list; this reference keeps the view alive between the erase and
    // the push.
    StrongRef<UIView> moved = *found;
    m_Subviews.erase(found);
    m_Subviews.push_back(moved);
}

CALayer* UIView::layer() const
{
    // The layer is made on first request and given the current size and scale; until then the
    // setters have no layer to update.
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
    // Children may outlive this view through other references and must not keep a pointer to it.
    for (StrongRef<UIView>& child : m_Subviews)
        child->m_Superview = nullptr;
}

void UIView::addSubview(UIView* view)
{
    // A view that is already a child keeps its place in the order.
    if (view == nullptr || view->m_Superview == this)
        return;
    // The old parent may hold the only reference, which the removal below releases.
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
    // Adds up frame origins to the root; no transform is applied on the way.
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
    // Goes through screen coordinates: from a view at (10, 20) to one at (4, 5), the point (1, 1)
    // becomes (7, 16).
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
    // Set before the old view is told, so its hook already sees the new holder. The listener then
    // hears of one change, not of a loss and a gain.
    s_FirstResponder = this;
    if (previous != nullptr)
        previous->didResignFirstResponder();
    NotifyFirstResponderChange(previous, this);
    return true;
}

bool UIView::resignFirstResponder()
{
    // A view without the focus counts as resigned: it answers true and notifies nobody.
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
    // Replaces the former listener; an empty function turns the reports off.
    FirstResponderListenerSlot() = std::move(listener);
}

// By default touches are ignored and are not passed on to the superview.
void UIView::touchesBegan(const UITouchSet&, const UIEvent&) {}
void UIView::touchesMoved(const UITouchSet&, const UIEvent&) {}
void UIView::touchesEnded(const UITouchSet&, const UIEvent&) {}
void UIView::touchesCancelled(const UITouchSet&, const UIEvent&) {}
