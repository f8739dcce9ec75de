/*
 * Gives the social classes their value texts, joined strings, plain log lines and callback calls.
 * Each value text boxes the native value as its managed class and asks the boxed object for its
 * string, so numbers, dates and enumeration names read as scripts would print them. Log lines and
 * callbacks go back to the engine or to script delegates.
 */
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Log type 3: a plain log line, as Debug.Log writes it.
constexpr int32_t kLogTypeLog = 3;

template <typename T>
VurdelString* BoxedText(VurdelClass* klass, T value)
{
    // Box reads the value through its address as klass, so T must match that class's layout, as
    // int32_t does for Int32.
    return vurdel::ObjectToString(vurdel::Box(klass, &value));
}
}

VurdelString* BoolText(bool value) { return BoxedText(vurdel::Corlib().boolean, value); }
VurdelString* Int32Text(int32_t value) { return BoxedText(vurdel::Corlib().int32, value); }
VurdelString* Int64Text(int64_t value) { return BoxedText(vurdel::Corlib().int64, value); }
VurdelString* UInt32Text(uint32_t value) { return BoxedText(vurdel::Corlib().uint32, value); }
VurdelString* DoubleText(double value) { return BoxedText(vurdel::Corlib().doubleClass, value); }
VurdelString* DateText(DateTime_t value)
{
    // Looked up on the first call and kept for later ones.
    static VurdelClass* dateTime = vurdel_class_from_name(vurdel_get_corlib(), "System", "DateTime");
    return BoxedText(dateTime, value);
}

VurdelString* SocialEnumText(const char* enumName, int32_t value)
{
    // The enumeration is looked up in the image that holds UserProfile, and its value is boxed as
    // a 32-bit integer.
    VurdelClass* enumClass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<UserProfile_t>()), "KestuEngine.SocialPlatforms", enumName);
    return BoxedText(enumClass, value);
}

VurdelString* ConcatAll(std::initializer_list<VurdelString*> parts)
{
    // Starting from an empty string means that an empty list gives a string and not null.
    VurdelString* text = vurdel::NewString("");
    for (VurdelString* part : parts)
        text = vurdel::ConcatStrings(text, part);
    return text;
}

VurdelString* SocialLiteral(VurdelClass* klass, const char* name) { return ClassLiteral(klass, name); }

void LogSocialMessage(VurdelClass* klass, const char* name)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        kLogTypeLog, ClassLiteral(klass, name), nullptr);
}

void InvokeBoolCallback(VurdelObject* callback, bool value)
{
    if (callback == nullptr)
        return;
    // A value type is passed by its address, which stays valid for the whole call.
    void* arguments[] = {&value};
    vurdel::InvokeDelegate(callback, arguments);
}

void InvokeArrayCallback(VurdelObject* callback, VurdelArray* array)
{
    if (callback == nullptr)
        return;
    // An array is already a reference, so it goes in directly and not by address.
    void* arguments[] = {array};
    vurdel::InvokeDelegate(callback, arguments);
}
}
