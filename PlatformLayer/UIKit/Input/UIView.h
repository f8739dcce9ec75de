#pragma once
#include <functional>
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSObject.h"
#include "PlatformLayer/QuartzCore/CALayer.h"

class UITouchSet;
class UIEvent;

// A rectangle of the screen that receives touches and may hold the input
// focus. Frames are in the superview's points; a view without superview sits
// at its frame origin on the screen. The bounds are the view's own size: the
// frame's, unless a transform turns the view (the frame is then the turned
// bounds around the same centre). A view whose size changes lays itself out
// at the next layout pass, and resizes the subviews that follow its width
// or height. Main thread.
class UIView : public NSObject
{
public:
    explicit UIView(const CGRect& frame = CGRect());

    // Autoresizing mask bits.
    static constexpr uint32_t kFlexibleWidth = 1u << 1;
    static constexpr uint32_t kFlexibleHeight = 1u << 4;

    const CGRect& frame() const { return m_Frame; }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return CGRectMake(0.0, 0.0, m_BoundsSize.width, m_BoundsSize.height); }
    // Only the size counts; the origin stays (0, 0).
    void setBounds(const CGRect& bounds);
    const CGAffineTransform& transform() const { return m_Transform; }
    void setTransform(const CGAffineTransform& transform);
    uint32_t autoresizingMask() const { return m_AutoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { m_AutoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_AutoresizesSubviews; }
    void setAutoresizesSubviews(bool resizes) { m_AutoresizesSubviews = resizes; }
    bool isExclusiveTouch() const { return m_ExclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }

    // The layout pass: a view marked as needing layout lays out its
    // subviews (layoutSubviews), then each subview takes its turn.
    void setNeedsLayout() { m_NeedsLayout = true; }
    bool needsLayout() const { return m_NeedsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

    // Whether view changes animate (process-wide).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // The view's layer, made on first use of the kind the view draws with
    // (makeLayer); its bounds and scale follow the view's.
    CALayer* layer() const;
    double contentScaleFactor() const { return m_ContentScaleFactor; }
    void setContentScaleFactor(double scale);
    bool isHidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }

    // The superview holds its subviews strongly.
    void addSubview(UIView* view);
    void removeFromSuperview();
    UIView* superview() const { return m_Superview; }
    // Moves a subview to the end of the list, in front of the others.
    void bringSubviewToFront(UIView* view);
    const std::vector<StrongRef<UIView>>& subviews() const { return m_Subviews; }

    // A point of this view in another view's points (the screen for null).
    CGPoint convertPointToView(const CGPoint& point, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;

    // The input focus: one view at a time holds it.
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static UIView* currentFirstResponder();
    // Told whenever the focus moves (old, new; either may be null).
    using FirstResponderListener = std::function<void(UIView* previous, UIView* current)>;
    static void setFirstResponderListener(FirstResponderListener listener);

    // The four touch callbacks; the touch screen calls them with the touches
    // that changed and the event that holds all current touches.
    virtual void touchesBegan(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesMoved(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesEnded(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesCancelled(const UITouchSet& touches, const UIEvent& event);

protected:
    ~UIView() override;
    // The layer a view of this kind draws into: a plain one.
    virtual StrongRef<CALayer> makeLayer() const;
    // Just after the focus left this view.
    virtual void didResignFirstResponder() {}

private:
    CGPoint ScreenOrigin() const;
    // The frame as the transformed bounds around the frame's centre.
    void FrameFromBounds();
    // The subviews that follow this view's width or height grow with it.
    void ResizeSubviews(const CGSize& previous);

    CGRect m_Frame;
    CGSize m_BoundsSize;
    CGAffineTransform m_Transform;
    uint32_t m_AutoresizingMask = 0;
    bool m_AutoresizesSubviews = true;
    bool m_ExclusiveTouch = false;
    bool m_NeedsLayout = true;
    double m_ContentScaleFactor = 1.0;
    mutable StrongRef<CALayer> m_Layer;
    bool m_Hidden = false;
    bool m_MultipleTouchEnabled = false;
    UIView* m_Superview = nullptr;
    std::vector<StrongRef<UIView>> m_Subviews;
};
