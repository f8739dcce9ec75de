#include "Runtime/Core/Objects/BuiltinMessages.h"

#include "Runtime/Core/Objects/NativeTypes.h"

// Option values: 1 sent to scripts, 4 only enabled scripts, 8 fast check.
// Every definition of one of these messages elsewhere must use the same
// parameter, or the message table reports a conflict.
namespace BuiltinMessages
{
MessageIdentifier kOnAnimatorMove("OnAnimatorMove", 13);
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, &NativeType::RootMotionData);
MessageIdentifier kOnAnimatorIK("OnAnimatorIK", 13, &NativeType::Int);
MessageIdentifier kOnParticleCollision("OnParticleCollision", 1, &NativeType::GameObject);
MessageIdentifier kOnParticleTrigger("OnParticleTrigger", 1);
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", 1, &NativeType::Collider);
MessageIdentifier kOnTriggerExit("OnTriggerExit", 1, &NativeType::Collider);
MessageIdentifier kOnTriggerStay("OnTriggerStay", 9, &NativeType::Collider);
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", 9, &NativeType::Collision);
MessageIdentifier kOnCollisionExit("OnCollisionExit", 9, &NativeType::Collision);
MessageIdentifier kOnCollisionStay("OnCollisionStay", 9, &NativeType::Collision);
MessageIdentifier kOnJointBreak("OnJointBreak", 1, &NativeType::Float);
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", 12, &NativeType::Vector3f);
}
