#pragma once
// The table of distinct generic bindings the builder of a clip set's generic
// bindings collects over the clips (the union of their bindings): one entry
// per distinct binding with whether every clip holds it constant at one value.
#include <cstdint>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Core/Containers/dynamic_array.h"

enum ClipBindingState : uint8_t
{
    kClipBindingUnset = 0,
    kClipBindingConstant = 1,
    kClipBindingVarying = 2,
};

// The value kinds of the union, the value type codes of the set's constant.
enum ClipBindingKind : int32_t
{
    kClipBindingFloat = 1,
    kClipBindingObjectReference = 3,
    kClipBindingPosition = 6,
    kClipBindingRotation = 7,
    kClipBindingScale = 8,
    kClipBindingNone = 10,
};

struct DistinctBinding
{
    GenericBinding binding;
    int32_t kind;
    int32_t index;
    uint8_t state;
    float constants[4];
};

bool IsTransformBinding(const GenericBinding& binding);
// The consecutive clip curves a binding uses.
int BindingCurveCount(const GenericBinding& binding);
// Union equality: rotations match as quaternion or Euler and ignore the
// custom kind, which holds an Euler binding's rotation order.
bool SameUnionBinding(const GenericBinding& a, const GenericBinding& b);

// An open-addressing hash set over the entries: a power-of-two bucket count
// from 32 kept at most half full, quadratic probing. Scratch memory.
class DistinctBindingTable
{
public:
    DistinctBindingTable();

    // The entry equal to the binding, appended unset when there is none.
    DistinctBinding& Insert(const GenericBinding& binding);
    // The entry equal to the binding, or null.
    DistinctBinding* Find(const GenericBinding& binding);

    dynamic_array<DistinctBinding>& Entries() { return m_Entries; }

private:
    static constexpr int32_t kEmptySlot = -1;
    static constexpr int32_t kDeletedSlot = -2;
    size_t ProbeFor(const GenericBinding& binding) const;
    void Grow();

    dynamic_array<DistinctBinding> m_Entries;
    dynamic_array<int32_t> m_Slots; // entry index, or a marker
};
