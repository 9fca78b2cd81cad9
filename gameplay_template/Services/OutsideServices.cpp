/*
 * Keeps one owning pointer per service in a function-local static and creates the local back end
 * on the first request that finds it empty. Installing a service destroys the previous one, so a
 * reference got earlier must not be used after a Set call; callers should ask again at each use.
 */
#include "gameplay_template/Services/OutsideServices.h"

#include "gameplay_template/Services/LocalAnalyticsService.h"
#include "gameplay_template/Services/LocalSocialNetworkService.h"

namespace LMGameplay {

namespace {

std::unique_ptr<ISocialNetworkService>& Social() {
    static std::unique_ptr<ISocialNetworkService> s_social;
    return s_social;
}

std::unique_ptr<IAnalyticsService>& AnalyticsBackEnd() {
    static std::unique_ptr<IAnalyticsService> s_analytics;
    return s_analytics;
}

}  // namespace

ISocialNetworkService& OutsideServices::SocialNetwork() {
    if (!Social()) Social() = std::make_unique<LocalSocialNetworkService>();
    return *Social();
}

IAnalyticsService& OutsideServices::Analytics() {
    if (!AnalyticsBackEnd()) AnalyticsBackEnd() = std::make_unique<LocalAnalyticsService>();
    return *AnalyticsBackEnd();
}

void OutsideServices::SetSocialNetwork(std::unique_ptr<ISocialNetworkService> service) {
    Social() = std::move(service);
}

void OutsideServices::SetAnalytics(std::unique_ptr<IAnalyticsService> service) {
    AnalyticsBackEnd() = std::move(service);
}

}  // namespace LMGameplay
