/*
 * Keeps the input code's single record of shell facts, built on first use.
 */
#include "Runtime/Input/InputPlatformFacts.h"

InputPlatformFacts& GetInputPlatformFacts()
{
    static InputPlatformFacts facts;
    return facts;
}
