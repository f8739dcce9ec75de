/*
 * Turns a command id into its name by expanding the command table into one switch case per entry.
 */
#include "Runtime/Camera/CommandBuffers/CommandBufferRecords.h"

const char* GetCommandBufferCommandName(uint32_t id)
{
    switch (id)
    {
#define CB_COMMAND(id, Name, fields) \
    case id:                         \
        return #Name;
#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#undef CB_COMMAND
    default:
        return "";
    }
}
