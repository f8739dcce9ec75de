#pragma once
#include <cstdint>

namespace gaitrix
{
class ConstantChecker;
struct ControllerConstant;

// The check a controller constant read from an asset passes before anything
// evaluates it: every record and array inside the blob, every layer on a
// state machine of the constant and a motion set below that machine's count
// (itself at most the layer count),
// every default state, transition and selector destination, blend-tree index
// (or -1), child and neighbour index within its table, every leaf's clip
// below clipCount, and the parameters' slots within the default values.
void CheckControllerConstant(ConstantChecker& checker, const ControllerConstant& constant, uint32_t clipCount);
} // namespace gaitrix
