/*
 * Holds the one shell entry table, whose entries start null.
 */
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"

GlesShellGlue& GetGlesShellGlue()
{
    static GlesShellGlue glue = {};
    return glue;
}
