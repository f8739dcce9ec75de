#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Scripting/Bindings/Networking/NetworkingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The engine clears the pointer once its state call returns, so a stream a
// script kept answers this from then on.
StatePacker& PackerOf(ScriptingObjectPtr self)
{
    StatePacker* packer = self != nullptr ? static_cast<StatePacker*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (packer == nullptr)
        RaiseNullReferenceException("CHECK_PTR");
    return *packer;
}
} // namespace

namespace BitStreamBindings
{
void Serializeb(ScriptingObjectPtr self, int32_t* value)
{
    StatePacker& packer = PackerOf(self);
    bool flag = *value != 0;
    packer.SerializeBool(flag);
    *value = flag ? 1 : 0;
}

void Serializec(ScriptingObjectPtr self, uint16_t* value)
{
    StatePacker& packer = PackerOf(self);
    char low = static_cast<char>(*value & 0xFFu);
    packer.SerializeChar(low);
    *value = static_cast<uint16_t>((*value & 0xFF00u) | static_cast<uint8_t>(low));
}

void Serializes(ScriptingObjectPtr self, int16_t* value)
{
    PackerOf(self).SerializeShort(*value);
}

void Serializei(ScriptingObjectPtr self, int32_t* value)
{
    PackerOf(self).SerializeInt(*value);
}

void Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    PackerOf(self).SerializeFloat(*value, maxDelta);
}

void INTERNAL_CALL_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).SerializeQuaternion(*value, maxDelta);
}

void INTERNAL_CALL_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PackerOf(self).SerializeVector3(*value, maxDelta);
}

void INTERNAL_CALL_Serializen(ScriptingObjectPtr self, NetworkViewID* value)
{
    PackerOf(self).SerializeViewID(*value);
}

bool get_isReading(ScriptingObjectPtr self)
{
    return PackerOf(self).IsReading();
}

bool get_isWriting(ScriptingObjectPtr self)
{
    return !get_isReading(self);
}

void Serialize(ScriptingObjectPtr self, ScriptingStringPtr* value)
{
    StatePacker& packer = PackerOf(self);
    core::string text;
    if (packer.IsWriting())
        text = ScriptingStringRefToString(value);
    packer.SerializeString(text);
    if (packer.IsReading())
        *value = ScriptingStringNewWithLength(text.c_str(), text.size());
}
}
