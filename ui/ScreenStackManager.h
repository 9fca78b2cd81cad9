#pragma once
// The screen stack shared by UI::ScreenManager and its twin LMUserInterface::ScreenManager: screens
// instantiated from templates under one root canvas, a stack whose top is the visible screen, a
// covered screen switched off, removed screens destroyed at the end of the frame.
//
// Every push or replace instantiates a fresh copy of a template (a Screen on a loaded resource)
// and loads path templates anew each time. Operations the stack cannot carry out (no canvas, no
// resource or no Screen on its root, a replace on an empty stack, a pop that would leave no screen,
// a negative stack level) throw before any screen is made and before the stack changes.
//
// The stack is kept bottom first: GetScreenStack().back() is the visible screen, index 0 stack
// level 0.
#include <string>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/Errors.h"
#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace UI {

template <class TManager, class TScreen>
class ScreenStackManager : public LMCore::Utils::MonoSingleton<TManager> {
public:
    void SetRootCanvas(gp::ui::Canvas* canvas) {
        m_canvas = canvas;
        m_canvasScaler = gp::Ref<gp::ui::Canvas>(canvas)->GetComponent<gp::ui::CanvasScaler>();
    }
    gp::ui::Canvas* GetCanvas() const { return m_canvas.Get(); }
    // Throws when the canvas has no scaler.
    gp::Vec2 GetCanvasRefResolution() const { return m_canvasScaler->GetReferenceResolution(); }
    // The canvas's size in canvas units as last laid out.
    gp::Vec2 GetCanvasResolution() const { return m_canvas->GetSize(); }

    const std::vector<gp::Ref<TScreen>>& GetScreenStack() const { return m_screenStack; }
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    // The top of the stack; none when the stack is empty.
    TScreen* GetCurrentScreen() const { return m_screenStack.empty() ? nullptr : m_screenStack.back().Get(); }

    TScreen* PushScreen(const std::string& screenName, bool pushBehind) {
        return PushScreen(GetScreenModel(screenName), pushBehind);
    }
    TScreen* PushScreen(TScreen* screen, bool pushBehind) {
        TScreen* instance = Instantiate(screen);
        const gp::Ref<TScreen> prevScreen = GetCurrentScreen();
        if (instance) m_screenStack.emplace_back(instance);
        if (pushBehind && prevScreen && instance) TakeDrawPlace(instance, prevScreen.Get());
        DoScreenSwap(prevScreen, instance);
        return instance;
    }

    TScreen* ReplaceScreen(const std::string& screenName, bool pushBehind) {
        return ReplaceScreen(GetScreenModel(screenName), pushBehind);
    }
    TScreen* ReplaceScreen(TScreen* screen, bool pushBehind) {
        RequireScreens(1, "ReplaceScreen");
        TScreen* instance = Instantiate(screen);
        const gp::Ref<TScreen> prevScreen = m_screenStack.back();
        m_screenStack.pop_back();
        if (pushBehind && prevScreen && instance) TakeDrawPlace(instance, prevScreen.Get());
        m_screensToDestory.push_back(prevScreen);
        m_screenStack.emplace_back(instance);
        DoScreenSwap(prevScreen, instance);
        return instance;
    }

    TScreen* ReplaceAllScreens(const std::string& screenName) {
        return ReplaceAllScreens(GetScreenModel(screenName));
    }
    TScreen* ReplaceAllScreens(TScreen* screen) { return ReplaceScreenAtStackLevel(screen, 0); }

    void ReplaceScreenAtStackLevel(const std::string& screenName, int stackLevel) {
        ReplaceScreenAtStackLevel(GetScreenModel(screenName), stackLevel);
    }
    TScreen* ReplaceScreenAtStackLevel(TScreen* screen, int stackLevel) {
        if (stackLevel < 0) {
            throw gp::IndexError("stack level " + std::to_string(stackLevel) + " is negative");
        }
        RequireScreens(1, "ReplaceScreenAtStackLevel");
        TScreen* instance = Instantiate(screen);
        const gp::Ref<TScreen> prevScreen = m_screenStack.back();
        // Top first, so the old top is the first to go.
        while (GetScreenStackCount() > stackLevel) {
            m_screensToDestory.push_back(m_screenStack.back());
            m_screenStack.pop_back();
        }
        m_screenStack.emplace_back(instance);
        DoScreenSwap(prevScreen, instance);
        return instance;
    }

    // Takes the top off and shows the screen below again (the covering push switched it off).
    void PopScreen() {
        RequireScreens(2, "PopScreen");
        const gp::Ref<TScreen> prevScreen = m_screenStack.back();
        m_screenStack.pop_back();
        const gp::Ref<TScreen> newScreen = m_screenStack.back();
        m_screensToDestory.push_back(prevScreen);
        DoScreenSwap(prevScreen, newScreen);
        if (TScreen* top = newScreen.Get()) top->GetGameObject()->SetActive(true);
    }

    // Screens removed by the current operation; empty between operations unless a destroy failed.
    const std::vector<gp::Ref<TScreen>>& GetScreensToDestory() const { return m_screensToDestory; }

private:
    // The Screen on the root of the resource's template (not an instance): none when the root has
    // no Screen, which the instantiation then refuses.
    static TScreen* GetScreenModel(const std::string& screenName) {
        gp::GameObject* model = gp::Resources::Load(screenName);
        if (!model) throw gp::MissingReferenceError("no screen resource at \"" + screenName + "\"");
        return model->GetComponent<TScreen>();
    }

    TScreen* Instantiate(TScreen* screen) const {
        if (!screen) throw gp::MissingReferenceError("the screen template has no Screen on its root");
        gp::ui::Canvas* canvas = m_canvas.Get();
        if (!canvas) throw gp::MissingReferenceError("the screen stack has no root canvas (SetRootCanvas)");
        return gp::Resources::Instantiate(screen, canvas->GetTransform(), false);
    }

    void RequireScreens(int atLeast, const char* operation) const {
        if (GetScreenStackCount() >= atLeast) return;
        throw gp::IndexError(std::string(operation) + " needs at least " + std::to_string(atLeast) +
                             (atLeast == 1 ? " screen" : " screens") + " on the stack; it holds " +
                             std::to_string(GetScreenStackCount()));
    }

    // The new screen draws where the previous one did, not over every other child of the canvas.
    static void TakeDrawPlace(TScreen* instance, TScreen* prevScreen) {
        instance->GetTransform()->SetSiblingIndex(prevScreen->GetTransform()->GetSiblingIndex());
    }

    void DoScreenSwap(const gp::Ref<TScreen>& prevScreen, const gp::Ref<TScreen>& newScreen) {
        (void)newScreen;  // its active state is left as it is
        if (TScreen* prev = prevScreen.Get()) prev->GetGameObject()->SetActive(false);
        // A screen already gone makes the dereference throw; the list then stays as it is.
        for (const gp::Ref<TScreen>& screen : m_screensToDestory)
            gp::Object::Destroy(screen->GetGameObject());
        m_screensToDestory.clear();
    }

    gp::Ref<gp::ui::Canvas> m_canvas;
    gp::Ref<gp::ui::CanvasScaler> m_canvasScaler;
    std::vector<gp::Ref<TScreen>> m_screenStack;       // bottom first
    std::vector<gp::Ref<TScreen>> m_screensToDestory;  // removed, destroyed by the next swap
};

}  // namespace UI
