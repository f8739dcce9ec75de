/*
 * Looks up titles by control state and runs the actions registered for control events.
 */
#include "PlatformLayer/UIKit/Views/UIButton.h"

#include <utility>

StrongRef<UIButton> UIButton::buttonWithType(int32_t type) { return StrongRef<UIButton>::Adopt(new UIButton(type)); }

std::string UIButton::titleForState(uint32_t state) const
{
    auto found = m_Titles.find(state);
    // An empty title set for the state counts as found.
    if (found == m_Titles.end())
        found = m_Titles.find(kControlStateNormal);
    return found != m_Titles.end() ? found->second : std::string();
}

void UIButton::addTarget(Action action, uint32_t events) { m_Targets.push_back({std::move(action), events}); }

void UIButton::sendActionsForControlEvents(uint32_t events)
{
    // Kept alive through the actions: one may take the button out of its view.
    const StrongRef<UIButton> self(this);
    // Copied, so that an action may add targets without disturbing the loop; they run from the
    // next send on.
    const std::vector<Target> targets = m_Targets;
    for (const Target& target : targets)
    {
        if ((target.events & events) != 0)
            target.action(this);
    }
}
