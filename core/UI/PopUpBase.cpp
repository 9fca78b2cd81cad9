#include "core/UI/PopUpBase.h"

#include <vector>

#include "audio/AudioSoundList.h"
#include "core/Events/CoreEvents.h"
#include "engine/app/Engine.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(LMCore::UI::PopUpBase) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Method("Close", &LMCore::UI::PopUpBase::Close);
    t.Method("OnClosedPopUpPressed", &LMCore::UI::PopUpBase::OnClosedPopUpPressed);
}

namespace LMCore::UI {

int PopUpBase::s_popupsActive = 0;

namespace {

// The counted pop-ups in the order they were opened.
std::vector<gp::Ref<PopUpBase>>& OpenPopUps() {
    static std::vector<gp::Ref<PopUpBase>> open;
    return open;
}

// The count belongs to one engine run.
void ResetCountAtStop(int& count) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    gp::Engine::AtStop([&count] {
        count = 0;
        OpenPopUps().clear();
        registered = false;
    });
}

}  // namespace

PopUpBase::~PopUpBase() = default;

void PopUpBase::PlaceOnCanvas(gp::GameObject* instance) {
    gp::ui::Canvas* canvas = Umbrella::Instance().Core().GetCanvas();
    if (!canvas) return;
    instance->GetTransform()->SetParent(canvas->GetTransform(), false);
    instance->GetTransform()->SetAsLastSibling();
}

void PopUpBase::InitialiseBase(std::function<void()> closedCallback) {
    m_closedcallback = std::move(closedCallback);
    if (!m_initialised) {
        m_initialised = true;
        ResetCountAtStop(s_popupsActive);
        s_popupsActive += 1;
        OpenPopUps().emplace_back(this);
        Events::CoreEvents::SystemBackPressed.Subscribe(this, &PopUpBase::HandleBackPressed);
    }
    m_uiAnimator = GetComponent<UIAnimator>();
}

void PopUpBase::Close() {
    m_closing = true;
    PlayCloseSound();
    UIAnimator* animator = m_uiAnimator.Get();
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO)) {
        const gp::Ref<PopUpBase> self = this;
        const bool playing = animator->PlayAnimation(ANIM_OUTRO, [self] {
            if (PopUpBase* popup = self.Get()) popup->Closed();
        });
        if (playing) return;
        // An outro that cannot play would never report its end; the pop-up closes now instead.
    }
    Closed();
}

void PopUpBase::Closed() {
    const gp::Ref<gp::GameObject> object = GetGameObject();
    // A copy: the callback may open another pop-up or close this one again.
    const std::function<void()> callback = m_closedcallback;
    if (callback) callback();
    if (gp::GameObject* go = object.Get()) gp::Object::Destroy(go);
}

void PopUpBase::HandleBackPressed() {
    if (s_popupsActive == 1 && AllowHardBackButtonPress()) Close();
}

void PopUpBase::OnDestroy() {
    Utils::BaseBehaviour::OnDestroy();
    // Only pop-ups that were counted uncount themselves: one placed in a scene, or one whose
    // ShowPopup asked for another type, was never counted.
    if (!m_initialised) return;
    m_initialised = false;
    s_popupsActive -= 1;
    std::erase_if(OpenPopUps(), [this](const gp::Ref<PopUpBase>& p) { return !p || p.Get() == this; });
    Events::CoreEvents::SystemBackPressed.Unsubscribe(this, &PopUpBase::HandleBackPressed);
}

PopUpBase* PopUpBase::Topmost() {
    const auto& open = OpenPopUps();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        PopUpBase* p = it->Get();
        if (p && !p->m_closing) return p;
    }
    return nullptr;
}

void PopUpBase::PlayCloseSound() {
    Umbrella::AudioAccess& audio = Umbrella::Instance().Audio();
    if (const LMAudio::AudioSoundList* sounds = audio.GetAudioSoundList())
        audio.PlaySFX(sounds->ButtonNegative);
}

}  // namespace LMCore::UI
