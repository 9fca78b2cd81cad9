#pragma once
// The base of every manager: one instance per type, found in the loaded scenes or created on first
// use, kept across scene loads, initialised exactly once through Init.
//
// A subclass that overrides Awake or OnApplicationQuit must call the base's.
#include <memory>
#include <string>

#include "core/Utils/ApplicationQuitting.h"
#include "core/Utils/BaseBehaviour.h"
#include "engine/app/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"

namespace LMCore::Utils {

template <class T>
class MonoSingleton : public BaseBehaviour {
public:
    // The one instance; none once quitting has started and the instance is gone.
    static T* Instance() { return Find<T>(); }

    // The same, for a project subclass D of a template manager: when no instance exists, an
    // object of type D is searched for and, if need be, created.
    template <class D>
    static D* GetTypedInstance() {
        return dynamic_cast<D*>(Find<D>());
    }

    // Reading Instance is what creates the singleton; this only gives callers a statement to write.
    static void Touch() {}

    static bool isTemporaryInstance() { return s_isTemporaryInstance; }
    // For tests: whether Init has run for this type.
    static bool IsInitialized() { return s_isInitialized; }

    virtual bool PerisistBetweenScenes() const { return false; }

    // The creation hook.
    void Awake() override {
        RegisterReset();
        T* self = static_cast<T*>(this);
        T* recorded = s_instance.Get();
        if (!recorded) {
            s_instance = self;
        } else if (recorded != self) {
            // A second component of this type leaves the first in charge; its object stays.
            gp::Object::DestroyImmediate(this);
            return;
        }
        InitialiseOnce();
    }

    void OnApplicationQuit() override { Quitting().quitting = true; }

protected:
    virtual void Init() = 0;

private:
    // The type's statics belong to one engine run.
    static void RegisterReset() {
        if (s_resetRegistered) return;
        s_resetRegistered = true;
        gp::Engine::AtStop([] {
            s_instance = nullptr;
            s_isInitialized = false;
            s_isTemporaryInstance = false;
            Quitting().quitting = false;
            s_resetRegistered = false;
        });
    }

    template <class D>
    static T* Find() {
        RegisterReset();
        if (T* live = s_instance.Get()) return live;
        if (Quitting().quitting) return nullptr;
        if (D* found = gp::FindObjectOfType<D>()) s_instance = static_cast<T*>(found);
        if (!s_instance.Get()) {
            s_isTemporaryInstance = true;
            gp::GameObject* go = gp::GameObject::Create(TypeName<D>());
            // Its Awake records it and runs Init.
            D* created = go->AddComponent<D>();
            if (created && !s_instance.Get()) s_instance = static_cast<T*>(created);
        }
        if (T* live = s_instance.Get(); live && !s_isInitialized) live->InitialiseOnce();
        return s_instance.Get();
    }

    void InitialiseOnce() {
        if (s_isInitialized) return;
        gp::DontDestroyOnLoad(GetGameObject());
        s_isInitialized = true;
        static_cast<MonoSingleton<T>*>(s_instance.Get())->Init();
    }

    template <class D>
    static std::string TypeName() {
        const gp::TypeInfo* info = gp::TypeRegistry::Get<D>();
        return info ? info->fullName : gp::ReadableTypeName(typeid(D).name());
    }

    static ApplicationQuitting& Quitting() {
        // Made when the type is first used.
        static ApplicationQuitting s_isQuitting;
        return s_isQuitting;
    }

    inline static gp::Ref<T> s_instance;
    inline static bool s_isInitialized = false;
    inline static bool s_isTemporaryInstance = false;
    inline static bool s_resetRegistered = false;
};

}  // namespace LMCore::Utils
