/*
 * Registers the internal calls and then looks up each name in nine families' tables, so a name
 * that is listed but resolves to nothing fails with that name printed.
 */
#include <gtest/gtest.h>

#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"

namespace
{
// The player carries the canvas, text, playable, game-service, notification,
// particle, physics, GUI and rendering families: once the linked families
// are registered, as the runtime's start-up does, every name resolves.
template <typename Family>
void ExpectEveryNameResolves()
{
    // The family type selects the name table at compile time. The check is not fatal, so one run
    // reports every missing name; a table with no names would pass.
    for (const char* name : InternalCallTable<Family>::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST(PlayerBindingFamilies, EveryLinkedFamilysCallsAreRegisteredWithThePlayer)
{
    // Must come before the lookups, which search what this call registers.
    RegisterInternalCallList();
    // Nothing enumerates the families: a newly linked one is covered only once it has a line of
    // its own here.
    ExpectEveryNameResolves<UICanvasInternalCalls>();
    ExpectEveryNameResolves<TextRenderingInternalCalls>();
    ExpectEveryNameResolves<PlayablesInternalCalls>();
    ExpectEveryNameResolves<GameCenterInternalCalls>();
    ExpectEveryNameResolves<NotificationsInternalCalls>();
    ExpectEveryNameResolves<ParticlesAndPhysicsInternalCalls>();
    ExpectEveryNameResolves<IMGUIEventsInternalCalls>();
    ExpectEveryNameResolves<GUIStyleInternalCalls>();
    ExpectEveryNameResolves<RenderingInternalCalls>();
}
}
