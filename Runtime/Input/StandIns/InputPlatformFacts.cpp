/*
 * Holds the process's one set of platform facts, built on first use and shared by reference.
 */
#include "Runtime/Input/StandIns/InputPlatformFacts.h"

InputPlatformFacts& GetInputPlatformFacts()
{
    static InputPlatformFacts facts;
    return facts;
}
