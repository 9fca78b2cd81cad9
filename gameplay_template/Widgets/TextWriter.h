#pragma once
// Types a message into a label one character (code point) per step, m_letterPause seconds of game
// time apart, and plays the Talk sound on every second step. On a label that renders rich text a
// one-letter tag ("<b>word</b>") is written whole in one step together with the text it wraps;
// longer tags ("<color=red>") and a tag without its closing tag are typed like any text.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class TextWriter : public gp::Behaviour {
public:
    // Abandons a message in progress (its callback is not called), clears the label and types
    // `text`; `callback` runs after the last character (at once for an empty text).
    void SetText(const std::string& text, std::function<void()> callback = {});
    // The whole message at once; the callback is not called.
    void FinishMessage();
    // Empties the label; typing in progress goes on.
    void ClearMessage();

    bool IsTyping() const { return gp::SequenceScheduler::IsRunning(m_typing); }
    const std::string& GetMessage() const { return m_message; }

    void Awake() override;

private:
    GP_REFLECT_ACCESS(TextWriter);

    gp::Sequence Type(std::function<void()> callback);
    void PlayTalk();

    float m_letterPause = 0.015f;  // seconds between characters
    std::string m_message;
    gp::Ref<gp::ui::Text> m_textComp;
    bool m_sound = false;  // the next step plays the sound

    gp::SequenceHandle m_typing;
};

}  // namespace LMGameplay
