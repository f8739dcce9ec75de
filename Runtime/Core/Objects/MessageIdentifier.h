#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct TypeRecord;

enum MessageOptions : int32_t
{
    kMessageSendToScripts = 1,        // a class whose only handler is the all-messages handler handles it
    kMessageOnlyEnabledScripts = 4,   // a disabled script behaviour skips it
    kMessageFastCheck = 8,            // sorted to the front: index below 32, reported in handled-message masks
};

// A named notification sent to the components of a game object. Every
// message is one static identifier that a subsystem defines; its index in the
// message table is assigned at start-up. Construct only from static
// initialisers (main thread, before start-up).
class MessageIdentifier
{
public:
    MessageIdentifier(const char* name, int32_t options = 0, const TypeRecord* parameter = nullptr,
                      const char* scriptParameterClass = nullptr);
    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    const char* messageName;
    // The script enumeration an int parameter arrives as (e.g. "NetworkConnectionError"); null otherwise.
    const char* scriptParameterClassName;
    int32_t messageID;                // -1 until the table is built
    const TypeRecord* parameterType;  // null for messages without a parameter
    int32_t options;

    bool HasOption(int32_t option) const { return (options & option) != 0; }
};

// Every constructed identifier, in registration order until the table is
// built, in table order afterwards. Made on first use under Permanent.
dynamic_array<MessageIdentifier*>& GetMessageRegistrationList();
// Null for an index outside the table.
MessageIdentifier* GetMessageByIndex(int index);
int GetFastCheckMessageCount();
