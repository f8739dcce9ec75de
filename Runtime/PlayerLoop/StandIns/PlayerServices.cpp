#include "Runtime/PlayerLoop/StandIns/PlayerServices.h"

void DirectorSetPaused(bool) {}
void SavePlayerPreferences() {}
void SetDisplayLinkFrameRate(int) {}
