#pragma once
// The object-model test environment is shared by every suite that makes objects.
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
