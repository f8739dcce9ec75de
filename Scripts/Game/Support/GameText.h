#pragma once
#include <initializer_list>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Texts the game's scripts build from their literals: String.Format and
// String.Concat as C# spells them, and Debug.Log of the result.
namespace KestuGame
{
// String.Format(format, args...).
VurdelString* FormatText(VurdelString* format, std::initializer_list<VurdelObject*> args);
// String.Concat of the objects' texts (null as empty).
VurdelString* ConcatText(std::initializer_list<VurdelObject*> parts);
// Debug.Log(message).
void LogText(VurdelObject* message);
}
