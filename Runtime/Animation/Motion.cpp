/*
 * Defines the two motion messages, passes messages on to the linked users and undoes the links at
 * clean-up.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"

MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", 0);

Motion::~Motion() = default;

void Motion::MainThreadCleanup()
{
    // The links go before the base clean-up runs, while the motion is still intact.
    ReferenceList::Clear(m_Users);
    Super::MainThreadCleanup();
}

void Motion::NotifyUsers(const MessageIdentifier& message) const
{
    SendMessageToReferenceList(m_Users, message);
}

KESTU_REGISTER_NATIVE_CLASS(Motion);
