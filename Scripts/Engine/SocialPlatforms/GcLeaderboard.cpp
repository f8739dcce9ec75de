/*
 * Links a score load to the Leaderboard that asked for it. GameCenterPlatform creates the object,
 * lists it and starts the load; the answers then come back through the setters, which turn raw
 * records into Score objects and store them on the same Leaderboard. Starting, polling and ending
 * a request are passed to the engine through internal calls, which are looked up by their full
 * managed signature.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

// GcLeaderboard: one Leaderboard's request to the game service. The bridge
// fills the leaderboard through the setters below, by name, before it
// reports the load; each does nothing once the leaderboard is gone.
namespace KestuEngine
{
// Sets only the board; m_InternalLeaderboard is left to the service, which has no record until a
// load begins.
void GcLeaderboard_ctor(GcLeaderboard_t* self, Leaderboard_t* board) { self->m_GenericLeaderboard = board; }
GcLeaderboard_t* GcLeaderboard_New(Leaderboard_t* board)
{
    auto* request = static_cast<GcLeaderboard_t*>(vurdel::NewObject(vurdel::ClassOf<GcLeaderboard_t>()));
    GcLeaderboard_ctor(request, board);
    return request;
}
// Compares references, not IDs: two Leaderboard objects with the same ID count as different
// boards, so GetLoading has to be asked with the object that was loaded.
bool GcLeaderboard_Contains(GcLeaderboard_t* self, Leaderboard_t* board) { return NotNull(self)->m_GenericLeaderboard == board; }

// The records are converted only when there is a board to take them, so without one the incoming
// array is not even read.
void GcLeaderboard_SetScores(GcLeaderboard_t* self, VurdelArray* scoreDatas)
{
    VURDEL_METHOD_FRAME(GcLeaderboard_SetScores);
    if (self->m_GenericLeaderboard != nullptr)
        Leaderboard_SetScores(self->m_GenericLeaderboard, ScoresFromData(scoreDatas));
}
// The record arrives by value, so the address passed on is that of this call's own copy. It must
// not be kept beyond the call; the Score built from it is a separate object.
void GcLeaderboard_SetLocalScore(GcLeaderboard_t* self, GcScoreData_t scoreData)
{
    if (self->m_GenericLeaderboard != nullptr)
        Leaderboard_SetLocalUserScore(self->m_GenericLeaderboard, GcScoreData_ToScore(&scoreData));
}
void GcLeaderboard_SetMaxRange(GcLeaderboard_t* self, uint32_t maxRange)
{
    if (self->m_GenericLeaderboard != nullptr)
        Leaderboard_SetMaxRange(self->m_GenericLeaderboard, maxRange);
}
void GcLeaderboard_SetTitle(GcLeaderboard_t* self, VurdelString* title)
{
    if (self->m_GenericLeaderboard != nullptr)
        Leaderboard_SetTitle(self->m_GenericLeaderboard, title);
}

void GcLeaderboard_Internal_LoadScores(GcLeaderboard_t* self, VurdelString* category, int32_t from, int32_t count, VurdelArray* userIDs, int32_t playerScope,
                                       int32_t timeScope, VurdelObject* callback)
{
    // The quoted signature lists seven parameters, while the call passes eight arguments, because
    // the object itself comes first and is not listed. Types and order have to stay in step with
    // the declaration: category, from, count, userIDs, playerScope, timeScope, callback.
    KESTU_ICALL(GameCenterInternalCalls, "KestuEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,"
                                         "System.String[],System.Int32,System.Int32,System.Object)")(self, category, from, count, userIDs, playerScope,
                                                                                                      timeScope, callback);
}
// The state is asked of the service each time; no flag is kept on this side that could fall out of
// step.
bool GcLeaderboard_Loading(GcLeaderboard_t* self)
{
    return KESTU_ICALL(GameCenterInternalCalls, "KestuEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()")(self);
}
// Both an explicit release and the finaliser end here, so the two cannot drift apart.
void GcLeaderboard_Dispose(GcLeaderboard_t* self) { KESTU_ICALL(GameCenterInternalCalls, "KestuEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()")(self); }
// System.Object's own finaliser does nothing, so an exception from Dispose
// leaves nothing else to run first.
void GcLeaderboard_Finalize(GcLeaderboard_t* self) { GcLeaderboard_Dispose(self); }

#define GC "KestuEngine.SocialPlatforms."
VURDEL_CLASS(GcLeaderboard_t, "KestuEngine.dll", "public sealed class KestuEngine.SocialPlatforms.GameCenter.GcLeaderboard")
{
    // A pointer-sized handle that managed code sees as an IntPtr, so the collector does not follow
    // it.
    VURDEL_FIELD("private IntPtr m_InternalLeaderboard", m_InternalLeaderboard);
    VURDEL_FIELD("private " GC "Leaderboard m_GenericLeaderboard", m_GenericLeaderboard);
    VURDEL_METHOD("internal .ctor(" GC "Leaderboard board)", GcLeaderboard_ctor);
    // The override of Finalize is what lets the collector release a request that nobody disposed.
    VURDEL_METHOD("protected override void Finalize()", GcLeaderboard_Finalize);
    VURDEL_METHOD("internal bool Contains(" GC "Leaderboard board)", GcLeaderboard_Contains);
    // Takes an array of structs, whose elements lie inline, whereas SetLocalScore below takes a
    // single struct by value.
    VURDEL_METHOD("internal void SetScores(GcScoreData[] scoreDatas)", GcLeaderboard_SetScores);
    VURDEL_METHOD("internal void SetLocalScore(GcScoreData scoreData)", GcLeaderboard_SetLocalScore);
    VURDEL_METHOD("internal void SetMaxRange(uint maxRange)", GcLeaderboard_SetMaxRange);
    VURDEL_METHOD("internal void SetTitle(string title)", GcLeaderboard_SetTitle);
    VURDEL_METHOD("internal void Internal_LoadScores(string category, int from, int count, string[] userIDs, int playerScope, int timeScope, "
                  "object callback)",
                  GcLeaderboard_Internal_LoadScores);
    VURDEL_METHOD("internal bool Loading()", GcLeaderboard_Loading);
    VURDEL_METHOD("public void Dispose()", GcLeaderboard_Dispose);
}
#undef GC
}
