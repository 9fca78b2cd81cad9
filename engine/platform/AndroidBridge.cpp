/*
 * Each public call uses the matching function of one process-wide backend, or the platform's own
 * answer when that function is empty. On Android the platform answers go through JNI, where a
 * missing class, member or view and a thrown Java exception all come out as an empty result or
 * false. Elsewhere the same helpers return those values at once. Memory size comes from Device on
 * every platform.
 */
#include "engine/platform/AndroidBridge.h"

#include <string>

#include "engine/platform/Device.h"

#ifdef __ANDROID__
#include <SDL.h>
#include <jni.h>
#endif

namespace gp {
namespace {

AndroidBridge::Backend& CurrentBackend() {
    // Built on first use, so a call made during static initialisation still finds a constructed
    // backend.
    static AndroidBridge::Backend backend;
    return backend;
}

#ifdef __ANDROID__
JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

// A global reference that is released with the last handle.
AndroidBridge::JavaObject Hold(JNIEnv* env, jobject local) {
    if (!local) return nullptr;
    // A local reference belongs to one thread and ends with its native frame; only a global one
    // can live as long as the handle.
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    return AndroidBridge::JavaObject(global, [](void* object) {
        // The last handle may be dropped on another thread, and a JNIEnv is per thread, so it is
        // fetched again here rather than captured.
        if (JNIEnv* e = Env()) e->DeleteGlobalRef(static_cast<jobject>(object));
    });
}

// True when the JNI calls before it threw. The exception must be cleared before further lookups or
// calls, since JNI permits only a few functions while one is pending.
bool ClearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::optional<int> PlatformStaticInt(std::string_view className, std::string_view fieldName) {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    std::string jniName(className);
    // FindClass wants slashes: "android.view.View" becomes "android/view/View".
    for (char& c : jniName) c = c == '.' ? '/' : c;
    jclass cls = env->FindClass(jniName.c_str());
    if (ClearException(env) || !cls) return std::nullopt;
    // "I" is the JNI signature for int, so a field of another type fails the lookup and ends as
    // nullopt.
    jfieldID field = env->GetStaticFieldID(cls, std::string(fieldName).c_str(), "I");
    std::optional<int> value;
    if (!ClearException(env) && field) value = env->GetStaticIntField(cls, field);
    env->DeleteLocalRef(cls);
    return value;
}

// The activity's decor view: the root of the window the game's surface sits in.
AndroidBridge::JavaObject PlatformPlayerView() {
    JNIEnv* env = Env();
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return nullptr;
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getWindow = env->GetMethodID(activityClass, "getWindow", "()Landroid/view/Window;");
    // A failed method lookup skips the call and leaves its exception pending. Deleting local
    // references is allowed in that state, so they are released first and the exception is cleared
    // after.
    jobject window = getWindow ? env->CallObjectMethod(activity, getWindow) : nullptr;
    env->DeleteLocalRef(activityClass);
    env->DeleteLocalRef(activity);
    if (ClearException(env) || !window) return nullptr;
    jclass windowClass = env->GetObjectClass(window);
    jmethodID getDecorView = env->GetMethodID(windowClass, "getDecorView", "()Landroid/view/View;");
    jobject view = getDecorView ? env->CallObjectMethod(window, getDecorView) : nullptr;
    env->DeleteLocalRef(windowClass);
    env->DeleteLocalRef(window);
    if (ClearException(env)) return nullptr;
    return Hold(env, view);
}

bool PlatformHapticFeedback(const AndroidBridge::JavaObject& view, int feedbackConstant) {
    JNIEnv* env = Env();
    if (!env || !view) return false;
    auto object = static_cast<jobject>(view.get());
    jclass viewClass = env->GetObjectClass(object);
    jmethodID perform = env->GetMethodID(viewClass, "performHapticFeedback", "(I)Z");
    const bool done = perform && env->CallBooleanMethod(object, perform, feedbackConstant);
    env->DeleteLocalRef(viewClass);
    // The exception check comes first so that it runs even when the call was skipped or answered
    // false.
    return !ClearException(env) && done;
}
#else
std::optional<int> PlatformStaticInt(std::string_view, std::string_view) { return std::nullopt; }
AndroidBridge::JavaObject PlatformPlayerView() { return nullptr; }
bool PlatformHapticFeedback(const AndroidBridge::JavaObject&, int) { return false; }
#endif

}  // namespace

std::optional<int> AndroidBridge::GetStaticIntField(std::string_view className, std::string_view fieldName) {
    const Backend& b = CurrentBackend();
    return b.getStaticIntField ? b.getStaticIntField(className, fieldName)
                               : PlatformStaticInt(className, fieldName);
}

AndroidBridge::JavaObject AndroidBridge::GetPlayerView() {
    const Backend& b = CurrentBackend();
    return b.getPlayerView ? b.getPlayerView() : PlatformPlayerView();
}

bool AndroidBridge::PerformHapticFeedback(const JavaObject& view, int feedbackConstant) {
    const Backend& b = CurrentBackend();
    return b.performHapticFeedback ? b.performHapticFeedback(view, feedbackConstant)
                                   : PlatformHapticFeedback(view, feedbackConstant);
}

long long AndroidBridge::SystemMemoryMegabytes() {
    const Backend& b = CurrentBackend();
    return b.systemMemoryMegabytes ? b.systemMemoryMegabytes() : Device::SystemMemoryMegabytes();
}

void AndroidBridge::SetBackend(Backend backend) { CurrentBackend() = std::move(backend); }

}  // namespace gp
