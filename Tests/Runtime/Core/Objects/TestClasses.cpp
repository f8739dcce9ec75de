/*
 * Defines the static records of TestObject and registers both test classes.
 */
#include "Tests/Runtime/Core/Objects/TestClasses.h"

std::vector<InstanceID> TestObject::s_CleanedUpIDs;
int TestObject::s_Destructions = 0;

KESTU_REGISTER_TEST_CLASS(TestObject, kFirstTestClassID + 1);
KESTU_REGISTER_TEST_CLASS(TestDerivedObject, kFirstTestClassID + 2);
