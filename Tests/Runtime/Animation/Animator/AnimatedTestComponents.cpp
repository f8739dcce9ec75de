/*
 * Streams the fields of the probe components used by the binding tests, with the flags that decide
 * whether a field can be animated and as what, and registers both component classes.
 */
#include "Tests/Runtime/Animation/Animator/AnimatedTestComponents.h"

#include "Runtime/Animation/BindingCache/AnimationBindingLimits.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

template <class TransferFunction>
void ProbeInner::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(f, "f");
    transfer.Transfer(b, "b");
    transfer.Align();
    transfer.Transfer(n, "n");
}

template <class TransferFunction>
void AnimatedProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "speed");
    transfer.Transfer(visible, "visible");
    // The flag makes this byte bind as a boolean, while level, the same type without it, does not
    // bind.
    transfer.Transfer(lit, "lit", kMetaFlagIntegerIsBool);
    transfer.Transfer(level, "level");
    transfer.Transfer(locked, "locked", kMetaFlagNotAnimatable);
    transfer.Align();
    transfer.Transfer(frozen, "frozen", kMetaFlagNotAnimatable);
    transfer.Transfer(count, "count");
    transfer.Transfer(inner, "inner");
}

void AnimatedProbe::AwakeAfterLoad(int mode)
{
    // Kept for the tests, which read the mode to see that the component was awakened after an
    // animated write.
    lastAwakeMode = mode;
    ++awakeCount;
}

template <class TransferFunction>
void SecondProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(weight, "weight");
}

KESTU_IMPLEMENT_TRANSFER(AnimatedProbe)
KESTU_IMPLEMENT_TRANSFER(SecondProbe)
KESTU_REGISTER_TEST_CLASS(AnimatedProbe, kFirstTestClassID + 9501);
KESTU_REGISTER_TEST_CLASS(SecondProbe, kFirstTestClassID + 9502);
