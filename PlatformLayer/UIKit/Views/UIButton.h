#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/UIKit/UIColor.h"

// A button: a title per control state and targets per control event.
// Headless, a tap is sendActionsForControlEvents. Main thread.
class UIButton : public UIView
{
public:
    enum ButtonType : int32_t
    {
        kButtonTypeCustom = 0,
        kButtonTypeRoundedRect = 1,
    };
    static constexpr uint32_t kControlStateNormal = 0;
    static constexpr uint32_t kControlEventTouchUpInside = 1u << 6;

    using Action = std::function<void(UIButton* sender)>;

    static StrongRef<UIButton> buttonWithType(int32_t type);

    int32_t buttonType() const { return m_Type; }
    void setTitle(const std::string& title, uint32_t state) { m_Titles[state] = title; }
    // The normal state's title for a state without one.
    std::string titleForState(uint32_t state) const;
    const UIColor& backgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(const UIColor& color) { m_BackgroundColor = color; }

    void addTarget(Action action, uint32_t events);
    // Runs the actions of every target whose events meet the mask, in the order added.
    void sendActionsForControlEvents(uint32_t events);

protected:
    explicit UIButton(int32_t type) : m_Type(type) {}
    ~UIButton() override = default;

private:
    struct Target
    {
        Action action;
        uint32_t events;
    };

    int32_t m_Type;
    std::map<uint32_t, std::string> m_Titles;
    UIColor m_BackgroundColor;
    std::vector<Target> m_Targets;
};
