#pragma once
// The base of the game's pop-ups: opened from a resource (or a template) on top of the UI canvas,
// counted while open, closed with the "Outro" state of its UIAnimator when it has one.
//
//   PopUpSettings* p = PopUpBase::ShowPopup<PopUpSettings>("Prefabs/Popups/PopUpSettings", onClosed);
//
// The count goes up when a pop-up is initialised and down when its object is destroyed. Close
// runs the closed callback and destroys the object (at the end of the frame) once the outro has
// finished, or at once when the driver does not know "Outro" or cannot play it (a disabled
// Animator, an inactive object), so that a close always completes.
#include <functional>
#include <string>

#include "core/UI/UIAnimator.h"
#include "core/Umbrella.h"
#include "core/Utils/BaseBehaviour.h"
#include "engine/base/Errors.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"

namespace LMCore::UI {

class PopUpBase : public Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_INTRO = "Intro";  // the controller's default state; no code plays it
    static constexpr const char* ANIM_OUTRO = "Outro";

    ~PopUpBase() override = 0;

    // Loads the resource at `path`, makes an instance and initialises it. Throws when nothing is
    // stored at the path; returns none when the instance has no T (it then stays, uninitialised).
    template <class T>
    static T* ShowPopup(const std::string& path, std::function<void()> closedCallback = {}) {
        gp::GameObject* model = gp::Resources::Load(path);
        if (!model) throw gp::MissingReferenceError("no pop-up resource at \"" + path + "\"");
        return ShowPopup<T>(model, std::move(closedCallback));
    }
    template <class T>
    static T* ShowPopup(gp::GameObject* popupTemplate, std::function<void()> closedCallback = {}) {
        if (!popupTemplate) throw gp::MissingReferenceError("the pop-up template is none");
        return InitialisePopup<T>(gp::Resources::Instantiate(popupTemplate), std::move(closedCallback));
    }
    // Puts the instance on the facade's canvas (as its last child, drawn over the rest) when there
    // is one, else leaves it where it is; then initialises its T.
    template <class T>
    static T* InitialisePopup(gp::GameObject* instance, std::function<void()> closedCallback) {
        if (!instance) return nullptr;
        PlaceOnCanvas(instance);
        T* popup = instance->GetComponent<T>();
        if (popup) popup->InitialiseBase(std::move(closedCallback));
        return popup;
    }

    void InitialiseBase(std::function<void()> closedCallback);
    void Close();
    void OnClosedPopUpPressed() { Close(); }
    // The system back button closes the only open pop-up, if it allows it.
    void HandleBackPressed();
    virtual bool AllowHardBackButtonPress() { return true; }

    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }
    // The open pop-up opened last that is not closing yet (drawn over the others); none when
    // there is no such pop-up.
    static PopUpBase* Topmost();
    // Close was called: the pop-up is on its way out (its outro plays) and still counts as open.
    bool IsClosing() const { return m_closing; }

    void OnDestroy() override;

protected:
    GP_REFLECT_ACCESS(PopUpBase);

    std::function<void()> m_closedcallback;
    gp::Ref<UIAnimator> m_uiAnimator;

private:
    static void PlaceOnCanvas(gp::GameObject* instance);
    static void PlayCloseSound();
    // The end of a close: the callback, then the object goes.
    void Closed();

    bool m_initialised = false;  // counted in s_popupsActive
    bool m_closing = false;
    static int s_popupsActive;
};

}  // namespace LMCore::UI
