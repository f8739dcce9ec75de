#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// The game's image: its classes name the engine's types without namespace.
VURDEL_IMAGE("Assembly - Game.dll", "KestuEngine; KestuEngine.Events");
