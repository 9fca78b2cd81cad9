#pragma once
// What the game asks of an analytics SDK. A port fills it with the platform's SDK; this platform
// has none, so a local back end stands in (LocalAnalyticsService).
namespace LMGameplay {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
};

}  // namespace LMGameplay
