#pragma once

namespace UI
{
// What the canvas system publishes in the core's module slots; nothing
// calls through it yet, so it has no operations of its own.
class IUISystem
{
public:
    virtual ~IUISystem() = default;
};
} // namespace UI
