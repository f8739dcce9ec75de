#pragma once

// The six transfer back ends an object's transfer entry points take.
class StreamWriteTransfer;
class StreamReadTransfer;
class SwappedStreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;
