#pragma once
// The social network on a platform without its SDK: each call is written to the log as what would
// have been sent, and nothing leaves the machine.
#include "gameplay_template/Services/ISocialNetworkService.h"

namespace LMGameplay {

class LocalSocialNetworkService : public ISocialNetworkService {
public:
    void Init(std::function<void()> onInitialised) override;
    bool IsInitialized() const override { return m_initialised; }
    void ActivateApp() override;

    int Activations() const { return m_activations; }

private:
    bool m_initialised = false;
    int m_activations = 0;
};

}  // namespace LMGameplay
