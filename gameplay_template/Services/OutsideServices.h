#pragma once
// The back ends of the outside services in use, for the whole process: the local ones unless a
// port (or a test) installs others.
#include <memory>

#include "gameplay_template/Services/IAnalyticsService.h"
#include "gameplay_template/Services/ISocialNetworkService.h"

namespace LMGameplay {

class OutsideServices {
public:
    static ISocialNetworkService& SocialNetwork();
    static IAnalyticsService& Analytics();
    // Null puts the local back end back.
    static void SetSocialNetwork(std::unique_ptr<ISocialNetworkService> service);
    static void SetAnalytics(std::unique_ptr<IAnalyticsService> service);
};

}  // namespace LMGameplay
