#pragma once
// Stand-in: an object's six transfer entry points while only the stream back
// ends exist. The stream read, swapped read and write entries run the class's
// transfer function; the type-tree build, type-tree read and reference-remap
// entries arrive with the type-tree layer and do nothing until then. Once it
// lands, KESTU_IMPLEMENT_TRANSFER replaces this.
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"

#define KESTU_IMPLEMENT_STREAM_TRANSFER(Class)                                          \
    void Class::VirtualTransfer(StreamReadTransfer& transfer) { Transfer(transfer); }        \
    void Class::VirtualTransfer(SwappedStreamReadTransfer& transfer) { Transfer(transfer); } \
    void Class::VirtualTransfer(StreamWriteTransfer& transfer) { Transfer(transfer); }       \
    void Class::VirtualTransfer(TypeTreeBuildTransfer&) {}                                   \
    void Class::VirtualTransfer(TypeTreeReadTransfer&) {}                                    \
    void Class::VirtualTransfer(ReferenceRemapTransfer&) {}
