/*
 * Gathers native argument lists into the managed calls that format, join and log text.
 */
#include "Scripts/Game/Support/GameText.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"

namespace KestuGame
{
VurdelString* FormatText(VurdelString* format, std::initializer_list<VurdelObject*> args)
{
    // Null arguments are stored too, so each one keeps the position its placeholder refers to.
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(args.size()));
    intptr_t i = 0;
    for (VurdelObject* arg : args)
        vurdel::ArraySetReference(array, i++, arg);
    return vurdel::FormatString(format, array);
}

VurdelString* ConcatText(std::initializer_list<VurdelObject*> parts)
{
    // Joins left to right, starting from null. With no parts the text is still null at the end,
    // and the return turns it into an empty string.
    VurdelString* text = nullptr;
    for (VurdelObject* part : parts)
        text = vurdel::ConcatStrings(text, part != nullptr ? vurdel::ObjectToString(part) : nullptr);
    return text != nullptr ? text : vurdel::NewString("");
}

void LogText(VurdelObject* message) { KestuEngine::Debug_Log(message); }
}
