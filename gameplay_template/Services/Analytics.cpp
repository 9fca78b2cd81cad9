/*
 * Ties the outside services to the behaviour's life. Activations are reported from the Init
 * callback and from each resume, both only once the social network is initialised, so a resume
 * during its start-up reports nothing.
 */
#include "gameplay_template/Services/Analytics.h"

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Services/OutsideServices.h"

GP_REFLECT(LMGameplay::Analytics) { t.Base<gp::Behaviour>(); }

namespace LMGameplay {

void Analytics::Awake() {
    gp::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    // The callback captures nothing and looks the service up again, so it does not depend on this
    // behaviour when it runs later.
    OutsideServices::SocialNetwork().Init([] {
        ISocialNetworkService& social = OutsideServices::SocialNetwork();
        if (social.IsInitialized()) social.ActivateApp();
    });
}

void Analytics::Start() { OutsideServices::Analytics().Initialize(); }

void Analytics::OnApplicationPause(bool paused) {
    if (paused) return;
    ISocialNetworkService& social = OutsideServices::SocialNetwork();
    if (social.IsInitialized()) social.ActivateApp();
}

}  // namespace LMGameplay
