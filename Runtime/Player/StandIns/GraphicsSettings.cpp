/*
 * Holds the out-of-line destructor, the transfer implementation and the class registration of
 * GraphicsSettings.
 */
#include "Runtime/Player/StandIns/GraphicsSettings.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

GraphicsSettings::~GraphicsSettings() = default;

KESTU_IMPLEMENT_TRANSFER(GraphicsSettings)
KESTU_REGISTER_NATIVE_CLASS(GraphicsSettings);
