#pragma once
// The six transfer back ends every serialized class runs its one transfer
// function under, in the order of Object's virtual slots 17-22.
class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuildTransfer;
class SwappedStreamReadTransfer;
class TypeTreeReadTransfer;

// Inside a class that serializes anything: declares its transfer function
// template and the six overrides that run it.
#define KESTU_DECLARE_TRANSFER()                                         \
public:                                                                  \
    template <class TransferFunction>                                    \
    void Transfer(TransferFunction& transfer);                           \
    void VirtualTransfer(StreamWriteTransfer& transfer) override;        \
    void VirtualTransfer(StreamReadTransfer& transfer) override;         \
    void VirtualTransfer(ReferenceRemapTransfer& transfer) override;     \
    void VirtualTransfer(TypeTreeBuildTransfer& transfer) override;      \
    void VirtualTransfer(SwappedStreamReadTransfer& transfer) override;  \
    void VirtualTransfer(TypeTreeReadTransfer& transfer) override;

// In the class's source, after the transfer function's definition and
// Runtime/Core/Objects/TransferBackEnds.h: the six overrides side by side.
// The type-tree back ends open the root field "Base" typed with the class's
// registered name around the class's fields.
#define KESTU_IMPLEMENT_TRANSFER(Class)                                                                  \
    void Class::VirtualTransfer(TypeTreeBuildTransfer& transfer) { TransferAsRootField(transfer, *this); } \
    void Class::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferAsRootField(transfer, *this); }  \
    void Class::VirtualTransfer(StreamReadTransfer& transfer) { Transfer(transfer); }                    \
    void Class::VirtualTransfer(SwappedStreamReadTransfer& transfer) { Transfer(transfer); }             \
    void Class::VirtualTransfer(StreamWriteTransfer& transfer) { Transfer(transfer); }                   \
    void Class::VirtualTransfer(ReferenceRemapTransfer& transfer) { Transfer(transfer); }
