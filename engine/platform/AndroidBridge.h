#pragma once
// The few calls the game makes into Android's Java side, in one place. Off Android there is no
// Java side: reads give nothing, the player view is none and calls do nothing (and say so by
// their result).
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace gp {

class AndroidBridge {
public:
    // A Java object held for as long as the handle lives; empty when there is none.
    using JavaObject = std::shared_ptr<void>;

    // A static int field of a Java class ("android.view.HapticFeedbackConstants", "VIRTUAL_KEY").
    static std::optional<int> GetStaticIntField(std::string_view className, std::string_view fieldName);
    // The view the game draws into, in the current activity.
    static JavaObject GetPlayerView();
    // View.performHapticFeedback(feedbackConstant); its answer (false without a view).
    static bool PerformHapticFeedback(const JavaObject& view, int feedbackConstant);
    // Physical memory in MiB.
    static long long SystemMemoryMegabytes();

    // Stands in for the platform (tests); an empty function keeps the platform's answer.
    struct Backend {
        std::function<std::optional<int>(std::string_view className, std::string_view fieldName)>
            getStaticIntField;
        std::function<JavaObject()> getPlayerView;
        std::function<bool(const JavaObject& view, int feedbackConstant)> performHapticFeedback;
        std::function<long long()> systemMemoryMegabytes;
    };
    static void SetBackend(Backend backend);
};

}  // namespace gp
