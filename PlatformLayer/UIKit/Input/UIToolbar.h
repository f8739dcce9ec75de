#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "PlatformLayer/UIKit/Input/UIView.h"

enum UIBarButtonSystemItem : int32_t
{
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
};

// A toolbar button: a system item with an action, or a view of its own.
struct UIBarButtonItem
{
    int32_t systemItem = -1;  // -1 for an item that shows a custom view
    StrongRef<UIView> customView;
    std::function<void()> action;
};

// A bar of buttons; a custom view of an item is its subview.
class UIToolbar : public UIView
{
public:
    using UIView::UIView;

    void setItems(std::vector<UIBarButtonItem> items);
    const std::vector<UIBarButtonItem>& items() const { return m_Items; }
    // Runs the action of the first item with the system item; false when none.
    bool tapSystemItem(int32_t systemItem) const;

private:
    std::vector<UIBarButtonItem> m_Items;
};
