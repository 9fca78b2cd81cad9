#pragma once
// Analytics on a platform without its SDK: each call is written to the log as what would have been
// sent, and nothing leaves the machine.
#include "gameplay_template/Services/IAnalyticsService.h"

namespace LMGameplay {

class LocalAnalyticsService : public IAnalyticsService {
public:
    void Initialize() override;
    bool IsInitialized() const override { return m_initialised; }

private:
    bool m_initialised = false;
};

}  // namespace LMGameplay
