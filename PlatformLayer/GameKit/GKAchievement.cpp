/*
 * Progress reports are turned into plain copies on the caller's thread, then posted to the
 * service, which merges them into the stored document and saves it. Loading goes the other way:
 * posted work reads the document, builds fresh objects and passes the handler a list or an error.
 * The objects are thus snapshots: changing one stores nothing until it is reported, and a report
 * does not update the object it came from. Sign-in is checked when the posted work runs, not when
 * the call is made.
 */
#include "PlatformLayer/GameKit/GKAchievement.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
// Values copied out of an achievement at the moment of the call, so posted work never touches the
// object and later changes to it cannot alter a report already on its way.
struct ReportedProgress
{
    std::string identifier;
    double percent;
    bool showsBanner;
};

// Maps 130 to 100 and -5 to 0. Infinity and NaN become 0, so an infinite value does not count as
// completion, and NaN cannot reach the comparisons in RecordProgress.
double ClampPercent(double percent)
{
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
}

// The result points into the document's own list, or is null for an unknown identifier. Use it
// only while the access is open and the list is unchanged.
const StoredAchievementDescription* FindDescription(gameservice::DocumentAccess& access, const std::string& identifier)
{
    for (const StoredAchievementDescription& description : access.document().descriptions)
    {
        if (description.identifier == identifier)
            return &description;
    }
    return nullptr;
}

// Merges a batch into the document in order and returns null on success. When signed out it
// returns an error before opening the document, so nothing is changed.
NSErrorRef RecordProgress(const std::vector<ReportedProgress>& reports)
{
    if (!gameservice::IsSignedIn())
        return gameservice::NotSignedInError();
    const double now = gameservice::Now();
    gameservice::DocumentAccess access;
    std::vector<StoredAchievement>& achievements = access.document().achievements;
    for (const ReportedProgress& report : reports)
    {
        // Searched anew for each report: an identifier that occurs twice in a batch finds the
        // entry its first report added, and growing the list cannot leave an old pointer in use.
        auto found = std::find_if(achievements.begin(), achievements.end(),
                                  [&](const StoredAchievement& achievement) { return achievement.identifier == report.identifier; });
        StoredAchievement* stored = found != achievements.end() ? &*found : nullptr;
        if (stored == nullptr)
        {
            stored = &achievements.emplace_back();
            stored->identifier = report.identifier;
        }
        // Must be worked out before the stored value is raised. Stored 60 and reported 100
        // completes; stored 100 and reported 100 does not, so a repeated report shows no second
        // banner.
        const bool completes = stored->percentComplete < 100.0 && report.percent >= 100.0;
        // Progress never goes down here: stored 60 and reported 40 stays 60. The date below moves
        // on all the same.
        stored->percentComplete = std::max(stored->percentComplete, report.percent);
        stored->lastReportedDate = now;
        if (completes && report.showsBanner)
        {
            const StoredAchievementDescription* description = FindDescription(access, report.identifier);
            // An achievement without a description or title is announced by its identifier.
            const std::string title = description != nullptr && description->title ? *description->title : report.identifier;
            PlatformLog("Game Center banner: achievement %s completed\n", title.c_str());
        }
    }
    // One save covers the whole batch.
    access.save();
    return nullptr;
}

// Shared end of both report calls. The handler may be empty; the progress is recorded either way.
void Report(std::vector<ReportedProgress> reports, GKAchievement::CompletionHandler handler)
{
    gameservice::PostCompletion([reports = std::move(reports), handler = std::move(handler)] {
        NSErrorRef error = RecordProgress(reports);
        if (handler)
            handler(error);
    });
}

ReportedProgress ProgressOf(const GKAchievement& achievement)
{
    return {achievement.identifier(), achievement.percentComplete(), achievement.showsCompletionBanner()};
}
}

// Stores the percentage as given. Only the setter and the loader clamp it, so other callers must
// pass a value from 0 to 100.
GKAchievement::GKAchievement(std::string identifier, double percent, double lastReported)
    : m_Identifier(std::move(identifier)), m_Percent(percent), m_LastReported(lastReported)
{
}

GKAchievementRef GKAchievement::initWithIdentifier(const std::string& identifier)
{
    return std::make_shared<GKAchievement>(identifier, 0.0, 0.0);
}

double GKAchievement::percentComplete() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Percent;
}

void GKAchievement::setPercentComplete(double percent)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Percent = ClampPercent(percent);
}

double GKAchievement::lastReportedDate() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastReported;
}

bool GKAchievement::showsCompletionBanner() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ShowsBanner;
}

void GKAchievement::setShowsCompletionBanner(bool shows)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ShowsBanner = shows;
}

// The handler is called without a check, so it must not be empty.
void GKAchievement::loadAchievementsWithCompletionHandler(AchievementsHandler handler)
{
    gameservice::PostCompletion([handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        // The list lives only until the handler returns; a handler that needs it longer must copy
        // it. The inner block closes the document before the handler runs.
        GKAchievementList achievements;
        {
            gameservice::DocumentAccess access;
            // Each load makes new objects with the banner setting off, since that setting is not
            // among the values read from the document.
            for (const StoredAchievement& stored : access.document().achievements)
                achievements.push_back(std::make_shared<GKAchievement>(stored.identifier, ClampPercent(stored.percentComplete), stored.lastReportedDate));
        }
        handler(&achievements, nullptr);
    });
}

void GKAchievement::reportAchievements(const GKAchievementList& achievements, CompletionHandler handler)
{
    // Without the selector nothing is posted, and the handler never runs.
    if (!GKRequireSelector(GKSelector::reportAchievements))
        return;
    std::vector<ReportedProgress> reports;
    for (const GKAchievementRef& achievement : achievements)
    {
        // Null entries are skipped. A list left empty is still posted, so the handler gets its
        // answer.
        if (achievement != nullptr)
            reports.push_back(ProgressOf(*achievement));
    }
    Report(std::move(reports), std::move(handler));
}

void GKAchievement::reportAchievementWithCompletionHandler(CompletionHandler handler)
{
    Report({ProgressOf(*this)}, std::move(handler));
}

// Drops the entries themselves instead of setting them to 0, so the next report of an achievement
// adds a new entry. When signed out, the handler gets the error and the document stays as it was.
void GKAchievement::resetAchievementsWithCompletionHandler(CompletionHandler handler)
{
    gameservice::PostCompletion([handler = std::move(handler)] {
        NSErrorRef error;
        if (!gameservice::IsSignedIn())
            error = gameservice::NotSignedInError();
        else
        {
            gameservice::DocumentAccess access;
            access.document().achievements.clear();
            access.save();
        }
        if (handler)
            handler(error);
    });
}

GKAchievementDescription::GKAchievementDescription(std::string identifier, std::optional<std::string> title, std::optional<std::string> achieved,
                                                   std::optional<std::string> unachieved, bool hidden, int64_t points, std::string image)
    : m_Identifier(std::move(identifier)), m_Title(std::move(title)), m_Achieved(std::move(achieved)), m_Unachieved(std::move(unachieved)),
      m_Hidden(hidden), m_Points(points), m_Image(std::move(image))
{
}

// Works like the achievement loader: the handler must not be empty, and the list it receives is
// gone once it returns.
void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(DescriptionsHandler handler)
{
    gameservice::PostCompletion([handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        GKAchievementDescriptionList descriptions;
        {
            gameservice::DocumentAccess access;
            for (const StoredAchievementDescription& stored : access.document().descriptions)
                descriptions.push_back(std::make_shared<const GKAchievementDescription>(stored.identifier, stored.title, stored.achievedDescription,
                                                                                        stored.unachievedDescription, stored.hidden, stored.maximumPoints,
                                                                                        stored.image));
        }
        handler(&descriptions, nullptr);
    });
}

void GKAchievementDescription::loadImageWithCompletionHandler(ImageHandler handler) const
{
    // Copied so that the posted work needs only the file name and the description may be destroyed
    // meanwhile.
    const std::string image = m_Image;
    gameservice::PostCompletion([image, handler = std::move(handler)] {
        // An empty name gives an empty path, which skips the load and ends in the same error as an
        // image that fails to load.
        const std::string path = image.empty() ? std::string() : gameservice::FileBesideDocument(image);
        UIImageRef loaded = path.empty() ? nullptr : UIImage::imageWithContentsOfFile(path);
        handler(loaded, loaded != nullptr ? nullptr : MakeError("The achievement has no image."));
    });
}
