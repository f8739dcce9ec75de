#pragma once
#include <cstdint>

class IAnimationBinding;
class Object;

// One resolved curve target, owned by whoever bound it. For kinds 5, 6 and 9
// target is the value's address; for a custom kind it holds the attribute
// the custom binding recognises.
struct BoundValue
{
    void* target = nullptr;
    int32_t kind = 0; // BoundValueKind, or a custom binding kind
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr; // the component, script behaviour or game object that owns the value
};
