/*
 * Types a message by appending to whatever the label shows at that moment, so the label itself
 * holds the progress, and emptying it midway removes only what was already written. SetText stops
 * the running coroutine before it starts another, which keeps two of them from writing into the
 * same label. FinishMessage stops it as well, then puts the stored m_message over the partial
 * text.
 */
#include "gameplay_template/Widgets/TextWriter.h"

#include "audio/AudioSoundList.h"
#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Utf8.h"

GP_REFLECT(LMGameplay::TextWriter) {
    using LMGameplay::TextWriter;
    t.Base<gp::Behaviour>();
    t.Field("m_letterPause", &TextWriter::m_letterPause);
    t.Field("m_message", &TextWriter::m_message);
    t.Field("m_textComp", &TextWriter::m_textComp);
    t.Field("m_sound", &TextWriter::m_sound);
    t.Method("FinishMessage", &TextWriter::FinishMessage);
    t.Method("ClearMessage", &TextWriter::ClearMessage);
}

namespace LMGameplay {

void TextWriter::Awake() {
    if (!m_textComp) m_textComp = GetComponent<gp::ui::Text>();
}

void TextWriter::SetText(const std::string& text, std::function<void()> callback) {
    StopSequence(m_typing);
    m_textComp.Checked()->SetText("");
    m_message = text;
    m_typing = StartSequence(Type(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopSequence(m_typing);
    m_textComp.Checked()->SetText(m_message);
}

void TextWriter::ClearMessage() { m_textComp.Checked()->SetText(""); }

void TextWriter::PlayTalk() {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    if (const LMAudio::AudioSoundList* sounds = audio.GetAudioSoundList())
        audio.PlaySFX(sounds->Talk, 0, true, false, {}, 2, 1.0f);
}

gp::Sequence TextWriter::Type(std::function<void()> callback) {
    // Code points, so a character of any script is one step and never split.
    const std::u32string message = gp::ui::DecodeUtf8(m_message);
    const std::size_t n = message.size();
    for (std::size_t i = 0; i < n; ++i) {
        gp::ui::Text* label = m_textComp.Checked();
        std::u32string step(1, message[i]);
        // For a one-letter b tag wrapped round "hi" and followed by "!", the opening matches at i
        // = 0 and the closing tag is found at k = 5. Characters 1 to 8 join the step and i moves
        // to 8, so the next step is "!". Without a match the step stays a lone "<".
        if (message[i] == U'<' && label->GetSupportRichText() && i + 2 < n && message[i + 2] == U'>') {
            const char32_t letter = message[i + 1];
            for (std::size_t k = i + 2; k + 3 < n; ++k) {
                if (message[k] == U'<' && message[k + 1] == U'/' && message[k + 2] == letter) {
                    step.append(message, i + 1, k + 3 - i);
                    i = k + 3;
                    break;
                }
            }
        }
        label->SetText(label->GetText() + gp::ui::EncodeUtf8(step));
        if (m_sound) PlayTalk();
        m_sound = !m_sound;
        // The pause follows the last character too, so the callback comes one m_letterPause after
        // it.
        co_await gp::WaitSeconds{m_letterPause};
    }
    if (callback) callback();
}

}  // namespace LMGameplay
