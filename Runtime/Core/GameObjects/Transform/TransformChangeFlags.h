#pragma once
#include <cstdint>

// What changed about a transform. The low six bits are kept per entry as
// pending bits; all of them travel as the int argument of "OnTransformChanged".
enum TransformChangeFlags : uint32_t
{
    kTransformPositionChanged = 0x01,   // also added to every descendant of a changed entry
    kTransformRotationChanged = 0x02,
    kTransformScaleChanged = 0x08,
    kTransformAncestorMoved = 0x10,     // a descendant that had no change of its own
    kTransformCanvasPlaced = 0x20,      // the canvas placed its own rectangle
    kTransformAnimated = 0x40,          // passed through pending flushes by the animation code
    kTransformParentChanged = 0x80,
    kTransformLayoutDriven = 0x100,     // awakening and the rect transform's own layout update
    kTransformSiblingOrderChanged = 0x200,

    kTransformPendingBitsMask = 0x3F,
    kTransformPositionAndRotation = kTransformPositionChanged | kTransformRotationChanged,                        // 3
    kTransformTRSChanged = kTransformPositionChanged | kTransformRotationChanged | kTransformScaleChanged,       // 11
    kTransformLayoutPositionChanged = kTransformPositionChanged | kTransformLayoutDriven,                        // 257
    kTransformLayoutTRSChanged = kTransformTRSChanged | kTransformLayoutDriven,                                  // 267
    kTransformReparented = kTransformTRSChanged | kTransformParentChanged,                                       // 139
    kTransformPassThroughMask = 0x3C0,  // extra bits SendPendingChanges forwards
};

// The structural events of TransformHierarchyChangeDispatch.
enum TransformHierarchyChangeKind : uint32_t
{
    kHierarchyChangeStorage = 1,        // built, rebuilt or replaced by growth
    kHierarchyChangeChildren = 2,       // raised for the entry and all its ancestors
    kHierarchyChangeParent = 4,         // new parent within the same hierarchy
    kHierarchyChangeParentAndStorage = 5,
    kHierarchyChangeDestroyed = 8,      // the subtree is about to be destroyed
};

// Interest bits of a change system: which kinds of write it wants to hear of.
enum TransformChangeInterest : uint32_t
{
    kTransformInterestPosition = 1,
    kTransformInterestRotation = 2,
    kTransformInterestScale = 4,
    kTransformInterestFourth = 8,       // stored and queryable; no transform write marks it
};

// How a tree of transforms is copied into a hierarchy.
enum TransformCopyMode
{
    kTransformCopyKeep,   // reparenting and growth: change bookkeeping travels along
    kTransformCopyFresh,  // instantiated copies: bookkeeping starts from the given bits
};
