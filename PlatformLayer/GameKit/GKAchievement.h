#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSError.h"
#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/UIKit/UIImage.h"

class GKAchievement;
using GKAchievementRef = std::shared_ptr<GKAchievement>;
using GKAchievementList = std::vector<GKAchievementRef>;

// The local player's progress on one achievement. Callers may change the
// progress and banner setting from any thread; a report sends the values of
// the moment it is asked for. The service keeps the best progress reported
// and shows its completion banner (a log line) when a report completes an
// achievement whose banner setting is on. Handlers run on the service's
// thread.
class GKAchievement : public GKObject
{
public:
    static GKAchievementRef initWithIdentifier(const std::string& identifier);

    GKClassID classID() const override { return GKClassID::GKAchievement; }

    const std::string& identifier() const { return m_Identifier; }
    double percentComplete() const;
    void setPercentComplete(double percent);
    bool isCompleted() const { return percentComplete() >= 100.0; }
    bool isHidden() const { return false; }
    // Seconds since 1970; 0 before the first report.
    double lastReportedDate() const;
    bool showsCompletionBanner() const;
    void setShowsCompletionBanner(bool shows);

    using AchievementsHandler = std::function<void(const GKAchievementList* achievements, NSErrorRef error)>;
    static void loadAchievementsWithCompletionHandler(AchievementsHandler handler);
    using CompletionHandler = std::function<void(NSErrorRef error)>;
    // Newer generation.
    static void reportAchievements(const GKAchievementList& achievements, CompletionHandler handler);
    // Older generation.
    void reportAchievementWithCompletionHandler(CompletionHandler handler);
    static void resetAchievementsWithCompletionHandler(CompletionHandler handler);

    GKAchievement(std::string identifier, double percent, double lastReported);

private:
    const std::string m_Identifier;
    mutable std::mutex m_Mutex;
    double m_Percent;
    double m_LastReported;
    bool m_ShowsBanner = false;
};

class GKAchievementDescription;
using GKAchievementDescriptionRef = std::shared_ptr<const GKAchievementDescription>;
using GKAchievementDescriptionList = std::vector<GKAchievementDescriptionRef>;

// What the game's achievements are: texts, points and an image. Immutable.
class GKAchievementDescription : public GKObject
{
public:
    GKClassID classID() const override { return GKClassID::GKAchievementDescription; }

    const std::string& identifier() const { return m_Identifier; }
    const std::optional<std::string>& title() const { return m_Title; }
    const std::optional<std::string>& achievedDescription() const { return m_Achieved; }
    const std::optional<std::string>& unachievedDescription() const { return m_Unachieved; }
    bool isHidden() const { return m_Hidden; }
    int64_t maximumPoints() const { return m_Points; }

    using DescriptionsHandler = std::function<void(const GKAchievementDescriptionList* descriptions, NSErrorRef error)>;
    static void loadAchievementDescriptionsWithCompletionHandler(DescriptionsHandler handler);
    using ImageHandler = std::function<void(UIImageRef image, NSErrorRef error)>;
    // An error when the description has no image or it cannot be read.
    void loadImageWithCompletionHandler(ImageHandler handler) const;

    GKAchievementDescription(std::string identifier, std::optional<std::string> title, std::optional<std::string> achieved,
                             std::optional<std::string> unachieved, bool hidden, int64_t points, std::string image);

private:
    std::string m_Identifier;
    std::optional<std::string> m_Title;
    std::optional<std::string> m_Achieved;
    std::optional<std::string> m_Unachieved;
    bool m_Hidden;
    int64_t m_Points;
    std::string m_Image;
};
