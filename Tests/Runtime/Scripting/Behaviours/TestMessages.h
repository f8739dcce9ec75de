#pragma once
#include "Runtime/Core/Objects/MessageIdentifier.h"

// Messages of the behaviour tests, delivered to scripts.
extern MessageIdentifier kOnTestTransform;  // a Transform
extern MessageIdentifier kOnTestAny;        // a Transform, to a method taking object
extern MessageIdentifier kOnTestFlag;       // a bool
extern MessageIdentifier kOnTestPlain;      // nothing; only to enabled behaviours
extern MessageIdentifier kOnTestRoutine;    // nothing; the method returns an enumerator
