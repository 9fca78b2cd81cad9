#pragma once
// Network state. The game needs no connection to play, so the play check always passes and shows
// nothing; airplane mode is reported when no network interface other than loopback is up.
#include <functional>

#include "core/UI/CoreUI.h"

namespace LMCore::Network {

class NetworkSettingsManager {
public:
    // The delegate holds the force-connection pop-up, which this game never shows.
    void Initialise(UI::CoreUI::IDelegate* coreUIInterface);

    // True in every case; `closedCallback` belongs to a pop-up that is never shown, so it is not
    // called.
    bool CheckForConnectionToPlay(std::function<void()> closedCallback = {});
    bool IsAirplaneMode() const;

private:
    UI::CoreUI::IDelegate* m_coreUIInterface = nullptr;
};

}  // namespace LMCore::Network
