/*
 * Answers the play check with a constant, and asks the engine for the interface state on every
 * airplane-mode query, caching nothing.
 */
#include "core/Network/NetworkSettingsManager.h"

#include "engine/platform/Device.h"

namespace LMCore::Network {

void NetworkSettingsManager::Initialise(UI::CoreUI::IDelegate* coreUIInterface) {
    m_coreUIInterface = coreUIInterface;
}

bool NetworkSettingsManager::CheckForConnectionToPlay(std::function<void()>) { return true; }

bool NetworkSettingsManager::IsAirplaneMode() const { return !gp::Device::HasNetworkInterfaceUp(); }

}  // namespace LMCore::Network
