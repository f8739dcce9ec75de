#pragma once
// The six back ends, for the sources that instantiate transfer functions for
// all of them. Widely included headers take TransferFunctionsFwd.h instead.
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
