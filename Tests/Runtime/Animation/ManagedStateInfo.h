#pragma once
// What the animation suites' script images share: the managed form of the
// animator state record scripts receive, and the name of the native object
// behind a script object.
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/ScriptingObjects.h"

// The 36-byte state record as scripts see it: nine words.
struct ManagedStateInfo
{
    int32_t w0, w1, w2, w3, w4, w5, w6, w7, w8;
};

// Declares the record as "Game.StateInfo" in the image.
inline void DeclareManagedStateInfo(vurdel::ImageBuilder& builder)
{
    auto c = builder.Class<ManagedStateInfo>("public struct Game.StateInfo");
    VURDEL_FIELD("public int w0", w0);
    VURDEL_FIELD("public int w1", w1);
    VURDEL_FIELD("public int w2", w2);
    VURDEL_FIELD("public int w3", w3);
    VURDEL_FIELD("public int w4", w4);
    VURDEL_FIELD("public int w5", w5);
    VURDEL_FIELD("public int w6", w6);
    VURDEL_FIELD("public int w7", w7);
    VURDEL_FIELD("public int w8", w8);
}

// "null" for no object, "<unbound>" for one without a native side.
inline std::string NativeNameOf(VurdelObject* object)
{
    if (object == nullptr)
        return "null";
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(object));
    return native != nullptr ? native->GetName() : "<unbound>";
}
