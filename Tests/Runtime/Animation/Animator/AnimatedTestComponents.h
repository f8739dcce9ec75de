#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

struct ProbeInner
{
    float f = 0.0f;
    bool b = false;
    int32_t n = 0;

    static const char* GetTypeString() { return "ProbeInner"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A behaviour with a field of each kind the binding cache tells apart; it
// counts the awakenings an animated write causes.
class AnimatedProbe : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(AnimatedProbe, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AnimatedProbe(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void AwakeAfterLoad(int mode) override;

    float speed = 0.0f;
    bool visible = false;
    uint8_t lit = 0;      // an integer flagged as a boolean
    uint8_t level = 0;    // a plain integer byte
    bool locked = false;  // flagged as not animatable
    float frozen = 0.0f;  // flagged as not animatable
    int32_t count = 0;
    ProbeInner inner;
    int32_t lastAwakeMode = -1;
    int32_t awakeCount = 0;
};

// A second class with one float, for the one-table-per-class check.
class SecondProbe : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(SecondProbe, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit SecondProbe(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    float weight = 0.0f;
};
