/*
 * Starts achievement requests and carries their results back to scripts. Completion handlers
 * either attach their thread and invoke the script method at once, or queue it to run later from
 * the player loop; textures and final triggers take the queue. Progress reports are filtered
 * through a cache keyed by identifier, which a full load replaces and a first report fills when it
 * is still missing. The script's callback object is held from the request until its result is
 * delivered.
 */
#include "Runtime/Platform/GameCenter/GameCenterAchievements.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GKAchievement.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Platform/GameCenter/GameCenterValues.h"
#include "Runtime/Platform/GameCenter/GameCenterViews.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/Platform/PlatformStrings.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
using AchievementCache = std::map<std::string, GKAchievementRef>;

// Guards s_Cache and changes to the cached achievements' progress. It is released before a result
// is delivered or a report is sent.
Mutex s_CacheLock;
// An empty map still counts as filled: a player without achievements does not cause a new load on
// every report.
std::optional<AchievementCache> s_Cache;  // none until first filled
// Atomic because the setter writes it without the cache lock, while a report may read it from a
// completion handler.
std::atomic<bool> s_ShowDefaultBanner{false};

using ResultHandler = std::function<void(int32_t result)>;

ScriptingStringPtr NewString(const std::string& text)
{
    return NewScriptingStringOrNull(text);
}

void InvokeWithInt(const char* method, int32_t value)
{
    ScriptMethodCall arguments;
    arguments.AddInt(value);
    InvokeGameCenterCallback(method, arguments);
}

void InvokeWithStructAndIndex(const char* method, void* value, int32_t index)
{
    ScriptMethodCall arguments;
    arguments.AddStruct(value);
    arguments.AddInt(index);
    InvokeGameCenterCallback(method, arguments);
}

// Creates a managed string, so the calling thread must be attached to scripting.
void FillAchievement(GcAchievementData& data, const GKAchievement& achievement)
{
    data.identifier = NewString(achievement.identifier());
    data.percentCompleted = achievement.percentComplete();
    data.completed = achievement.isCompleted() ? 1 : 0;
    data.hidden = achievement.isHidden() ? 1 : 0;
    data.lastReportedDate = DateSecondsSince1970(achievement.lastReportedDate());
}

// Prefers the class-wide report call and falls back to the achievement's own method where the
// class does not respond to it. The completion is moved into whichever call is made.
void ReportSingleAchievement(const GKAchievementRef& achievement, GKAchievement::CompletionHandler completion)
{
    const GKClass* achievementClass = GetGameKitAchievementClass();
    if (achievementClass != nullptr && achievementClass->respondsToSelector(GKSelector::reportAchievements))
        GKAchievement::reportAchievements({achievement}, std::move(completion));
    else
        achievement->reportAchievementWithCompletionHandler(std::move(completion));
}

// Needs a filled cache, because s_Cache is dereferenced without a test; both callers establish
// that first. It decides under the lock what to send, then reports or answers after the lock is
// gone.
void ReportProgressWithCache(double percent, const std::string& identifier, const ResultHandler& result)
{
    GKAchievementRef toReport;
    {
        Mutex::AutoLock lock(s_CacheLock);
        AchievementCache& cache = *s_Cache;
        auto found = cache.find(identifier);
        const bool banner = s_ShowDefaultBanner;
        if (found != cache.end())
        {
            const GKAchievementRef& cached = found->second;
            const double current = cached->percentComplete();
            // With 40 cached, a report of 60 passes and raises the cached value to 60; a following
            // 50 is not sent. At 100 nothing more is sent, whatever the new percentage.
            if (current < 100.0 && current < percent)
            {
                cached->setShowsCompletionBanner(banner);
                cached->setPercentComplete(percent);
                toReport = cached;
            }
        }
        else
        {
            // An identifier the cache does not know is reported without a comparison, even at 0
            // percent, and its new entry becomes the basis for later reports.
            toReport = GKAchievement::initWithIdentifier(identifier);
            toReport->setPercentComplete(percent);
            toReport->setShowsCompletionBanner(banner);
            cache[toReport->identifier()] = toReport;
        }
    }
    // Nothing to send still has to answer the script, with the same 0 that a failed report gives.
    if (toReport == nullptr)
    {
        result(0);
        return;
    }
    // The handler copies the result function, since it can run after this call has returned.
    ReportSingleAchievement(toReport, [result](NSErrorRef error) { result(error == nullptr ? 1 : 0); });
}
}

void GameCenterLoadAchievementDescriptions(ScriptingObjectPtr callbackObject)
{
    if (GetGameKitAchievementDescriptionClass() == nullptr)
        return;
    // Held before the request starts, so the script object stays referenced until a handler hands
    // it to the queue.
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler([callback](const GKAchievementDescriptionList* descriptions,
                                                                                          NSErrorRef error) {
        if (error != nullptr || descriptions == nullptr)
        {
            PlatformLog("Failed to load achievement descriptions %s\n", error != nullptr ? error->localizedDescription().c_str() : "(null)");
            // Both entries go through the same first-in, first-out queue, so scripts see the
            // emptied list before the trigger.
            QueueGameCenterCallback("ClearAchievementDescriptions", nullptr, {GameCenterValue::Int(0)});
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback", callback, {});
            return;
        }
        // The loop below creates managed strings on this thread, which therefore has to be
        // attached first. Each way out from here on detaches again.
        ScriptingAttachScope scope;
        AttachCurrentThreadToScripting(scope, GetGameCenterScriptingDomain());
        const int32_t count = static_cast<int32_t>(descriptions->size());
        // Invoked at once rather than queued: scripts learn the count before the first description
        // is set by index.
        InvokeWithInt("ClearAchievementDescriptions", count);
        // Without descriptions no image handler would run, so the trigger has to be queued here.
        if (count == 0)
        {
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback", callback, {});
            DetachCurrentThreadFromScripting(scope);
            return;
        }
        // This batch's own count of images back.
        const auto imagesBack = std::make_shared<std::atomic<int32_t>>(0);
        // Each description is delivered before its image is requested, so the image always finds
        // its index already set.
        for (int32_t i = 0; i < count; ++i)
        {
            const GKAchievementDescription& description = *(*descriptions)[static_cast<size_t>(i)];
            GcAchievementDescriptionData data{};
            data.identifier = NewString(description.identifier());
            data.title = NewScriptingStringOrNull(description.title());
            data.achievedDescription = NewScriptingStringOrNull(description.achievedDescription());
            data.unachievedDescription = NewScriptingStringOrNull(description.unachievedDescription());
            data.hidden = description.isHidden() ? 1 : 0;
            data.points = static_cast<int32_t>(description.maximumPoints());
            InvokeWithStructAndIndex("SetAchievementDescription", &data, i);
            description.loadImageWithCompletionHandler([callback, imagesBack, count, i](UIImageRef image, NSErrorRef imageError) {
                // The texture is made on the main thread, before the trigger.
                if (imageError == nullptr)
                {
                    // The pixels are shared because a std::function must be copyable, and sharing
                    // avoids copying the image along with it.
                    auto pixels = std::make_shared<GameCenterImage>(ImageFromPlatformImage(image.get()));
                    QueueGameCenterAction([pixels, i] {
                        ScriptMethodCall arguments;
                        arguments.AddObject(TextureFromImage(*pixels));
                        arguments.AddInt(i);
                        InvokeGameCenterCallback("SetAchievementDescriptionImage", arguments);
                    });
                }
                // Failed images count too, otherwise one error would hold the trigger back for
                // good. Each handler queues its image before counting, so the trigger lands behind
                // them all. With three descriptions, only the handler that raises the count to 3
                // queues it, which matters because queueing takes the object out of the callback.
                if (++*imagesBack == count)
                    QueueGameCenterCallback("TriggerAchievementDescriptionCallback", callback, {});
            });
        }
        DetachCurrentThreadFromScripting(scope);
    });
}

void GameCenterLoadAchievements(ScriptingObjectPtr callbackObject)
{
    if (GetGameKitAchievementClass() == nullptr)
        return;
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    GKAchievement::loadAchievementsWithCompletionHandler([callback](const GKAchievementList* achievements, NSErrorRef error) {
        ScriptingAttachScope scope;
        AttachCurrentThreadToScripting(scope, GetGameCenterScriptingDomain());
        ScriptingClassPtr dataClass = GetGameCenterScriptingClasses().gcAchievementData;
        ScriptingArrayPtr array = nullptr;
        if (error != nullptr || achievements == nullptr)
        {
            PlatformLog("Failed to load achievements %s\n", error != nullptr ? error->localizedDescription().c_str() : "(null)");
            // A failed load still answers the script, with an empty array, and leaves the existing
            // cache alone.
            array = NewValueArray(dataClass, 0, sizeof(GcAchievementData));
        }
        else
        {
            array = NewValueArray(dataClass, achievements->size(), sizeof(GcAchievementData));
            // Built outside the lock and moved in whole, so a concurrent report sees either the
            // old cache or the complete new one.
            AchievementCache fresh;
            for (size_t i = 0; i < achievements->size(); ++i)
            {
                const GKAchievementRef& achievement = (*achievements)[i];
                PlatformLog("Nr %d: %s - %d - %s\n", static_cast<int>(i), achievement->identifier().c_str(), achievement->isCompleted() ? 1 : 0,
                            DescribeDate(achievement->lastReportedDate()).c_str());
                fresh[achievement->identifier()] = achievement;
                // The cache is filled even when no array could be made; only the copy for scripts
                // is skipped.
                if (array != nullptr)
                    FillAchievement(*static_cast<GcAchievementData*>(ScriptingArrayElementAddress(array, i, sizeof(GcAchievementData))), *achievement);
            }
            Mutex::AutoLock lock(s_CacheLock);
            s_Cache = std::move(fresh);
        }
        ScriptMethodCall arguments;
        // Get leaves the handle with the holder, which releases it when the last copy of the
        // handler goes.
        arguments.AddObject(callback->Get());
        arguments.AddArray(array);
        InvokeGameCenterCallback("AchievementCallbackWrapper", arguments);
        DetachCurrentThreadFromScripting(scope);
    });
}

void GameCenterReportProgress(const core::string& identifier, ScriptingObjectPtr callbackObject, double percent)
{
    if (GetGameKitAchievementClass() == nullptr)
        return;
    // Copied to an owned string because the load handler can outlive the caller's identifier.
    const std::string id = NSStringFromString(identifier);
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    const ResultHandler result = [callback](int32_t value) {
        QueueGameCenterCallback("ProgressCallbackWrapper", callback, {GameCenterValue::Int(value)});
    };
    bool cached;
    {
        // Locked for the test only; ReportProgressWithCache takes the lock itself. A filled cache
        // is never emptied again, so the answer stays valid after the unlock.
        Mutex::AutoLock lock(s_CacheLock);
        cached = s_Cache.has_value();
    }
    if (cached)
    {
        ReportProgressWithCache(percent, id, result);
        return;
    }
    GKAchievement::loadAchievementsWithCompletionHandler([percent, id, result](const GKAchievementList* achievements, NSErrorRef error) {
        if (error != nullptr || achievements == nullptr)
        {
            result(0);
            return;
        }
        {
            Mutex::AutoLock lock(s_CacheLock);
            // Tested again because another load may have filled the cache while this one was under
            // way. Keeping that cache preserves progress already raised in it.
            if (!s_Cache)
            {
                AchievementCache loaded;
                for (const GKAchievementRef& achievement : *achievements)
                    loaded[achievement->identifier()] = achievement;
                s_Cache = std::move(loaded);
            }
        }
        ReportProgressWithCache(percent, id, result);
    });
}

void GameCenterResetAllAchievements()
{
    if (GetGameKitAchievementClass() == nullptr)
        return;
    // No script object belongs to this request, so the trigger is queued with a null callback and
    // carries only the result.
    GKAchievement::resetAchievementsWithCompletionHandler([](NSErrorRef error) {
        QueueGameCenterCallback("TriggerResetAchievementCallback", nullptr, {GameCenterValue::Int(error != nullptr ? 0 : 1)});
    });
}

void GameCenterSetShowDefaultAchievementBanner(bool show)
{
    s_ShowDefaultBanner = show;
}

void GameCenterShowAchievementsUI()
{
    AchievementWrapper::Shared().showAchievementsUI();
}
