/*
 * Gives the same answer for every index, whatever is passed.
 */
#include "Runtime/Settings/StandIns/DisplayRecords.h"

bool GetDisplayRenderingSize(int, int&, int&) { return false; }
