/*
 * Attaches the custom views of its items as subviews and runs an item's action by its system item
 * number.
 */
#include "PlatformLayer/UIKit/Input/UIToolbar.h"

void UIToolbar::setItems(std::vector<UIBarButtonItem> items)
{
    m_Items = std::move(items);
    for (const UIBarButtonItem& item : m_Items)
    {
        if (item.customView)
            addSubview(item.customView.get());
    }
}

bool UIToolbar::tapSystemItem(int32_t systemItem) const
{
    for (const UIBarButtonItem& item : m_Items)
    {
        // An item without an action is passed over, so a later one with the same number can still
        // answer.
        if (item.systemItem == systemItem && item.action)
        {
            // The action may replace the items: run a copy.
            const std::function<void()> action = item.action;
            action();
            return true;
        }
    }
    return false;
}
