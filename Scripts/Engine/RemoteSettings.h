#pragma once

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// RemoteSettings: the scripts' notification that the remote preferences of
// the connect client changed. The engine calls CallOnUpdate on the main
// thread after each "prefs" section it read.
namespace KestuEngine
{
struct RemoteSettings_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* Updated; // RemoteSettings.UpdatedEventHandler, or null
    };
};

// The accessors combine or remove with a compare-and-swap retried until no
// other thread changed the field in between.
void RemoteSettings_add_Updated(VurdelObject* value);
void RemoteSettings_remove_Updated(VurdelObject* value);
// Raises Updated: the handlers in the order combined; one that throws stops
// the rest.
void RemoteSettings_CallOnUpdate();
}
