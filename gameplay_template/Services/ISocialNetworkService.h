#pragma once
// What the game asks of a social network's SDK. A port fills it with the platform's SDK; this
// platform has none, so a local back end stands in (LocalSocialNetworkService).
#include <functional>

namespace LMGameplay {

class ISocialNetworkService {
public:
    virtual ~ISocialNetworkService() = default;
    // Starts the SDK; `onInitialised` runs once it has finished (at once or later).
    virtual void Init(std::function<void()> onInitialised) = 0;
    virtual bool IsInitialized() const = 0;
    // Reports that the application was activated (started or brought back).
    virtual void ActivateApp() = 0;
};

}  // namespace LMGameplay
