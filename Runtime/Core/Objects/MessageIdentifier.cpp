/*
 * Keeps the process-wide list of message identifiers and the execution restriction bits. Each
 * constructor appends its own address to the list, and GetMessageByIndex looks messages up by
 * position once they are numbered.
 */
#include "Runtime/Core/Objects/MessageIdentifier.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"

namespace
{
int32_t s_ExecutionRestrictions = 0;
}

dynamic_array<MessageIdentifier*>& GetMessageRegistrationList()
{
    // Never freed: identifiers register from static initialisers in any unit.
    static dynamic_array<MessageIdentifier*>* list = KESTU_NEW(dynamic_array<MessageIdentifier*>, kMemPermanent)(kMemPermanent);
    return *list;
}

MessageIdentifier::MessageIdentifier(const char* name, int32_t messageOptions, const TypeRecord* parameter, const char* scriptParameterClass)
    : messageName(name), scriptParameterClassName(scriptParameterClass), messageID(-1), parameterType(parameter), options(messageOptions)
{
    GetMessageRegistrationList().push_back(this);
}

MessageIdentifier* GetMessageByIndex(int index)
{
    // Identifiers keep messageID -1 until the table is built, so the last test makes every index
    // give null before then.
    dynamic_array<MessageIdentifier*>& list = GetMessageRegistrationList();
    if (index < 0 || static_cast<size_t>(index) >= list.size() || list[index]->messageID != index)
        return nullptr;
    return list[index];
}

int32_t GetExecutionRestrictions() { return s_ExecutionRestrictions; }

int32_t SetExecutionRestrictions(int32_t restrictions)
{
    // The old bits are returned so that a caller can put them back.
    const int32_t previous = s_ExecutionRestrictions;
    s_ExecutionRestrictions = restrictions;
    return previous;
}
