#pragma once
#include <initializer_list>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

// What the social classes share: text forms of values, concatenation, and
// the callbacks they answer, each tested for null first.
namespace KestuEngine
{
// The reference itself; null raises System.NullReferenceException.
template <typename T>
T* NotNull(T* reference)
{
    vurdel::CheckNotNull(reference);
    return reference;
}
template <typename T>
T* NotNull(vurdel::Ref<T> reference)
{
    return reference.Checked();
}

VurdelString* BoolText(bool value);
VurdelString* Int32Text(int32_t value);
VurdelString* Int64Text(int64_t value);
VurdelString* UInt32Text(uint32_t value);
VurdelString* DoubleText(double value);
VurdelString* DateText(DateTime_t value);
// The name of the value in the social enumeration of that name.
VurdelString* SocialEnumText(const char* enumName, int32_t value);
// String.Concat of the parts, null parts as empty.
VurdelString* ConcatAll(std::initializer_list<VurdelString*> parts);
// The class's string constant of the name.
VurdelString* SocialLiteral(VurdelClass* klass, const char* name);

// Debug.Log of the class's string constant: a plain log line.
void LogSocialMessage(VurdelClass* klass, const char* name);

void InvokeBoolCallback(VurdelObject* callback, bool value);
void InvokeArrayCallback(VurdelObject* callback, VurdelArray* array);
}

namespace KestuEngine
{
// An Action<bool, string> that passes the flag to the Action<bool> and drops
// the text.
VurdelObject* NewAuthenticateForwarder(VurdelObject* callback);
}
