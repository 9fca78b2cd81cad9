// The timer's formats and timed actions, and the typewriter with its tags and talking sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "gameplay_template/Widgets/TextWriter.h"
#include "gameplay_template/Widgets/TimerWidget.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::TextWriter;
using LMGameplay::TimerWidget;

namespace {

// A recorder the timer's actions call with the second they fired at.
std::vector<std::string> s_fired;

}  // namespace

class TimeActionRecorder : public gp::Behaviour {
public:
    // The action is called with no argument, so the second it fired at is read from the timer's
    // static ActionTime().
    void Fired() { s_fired.push_back(std::to_string(TimerWidget::ActionTime())); }
};

namespace {

class WidgetsTest : public templatetest::TemplateTest {
protected:
    // The result is dereferenced unchecked, so the named object must carry a Text.
    static gp::ui::Text& Label(const char* name) { return *Object(name)->GetComponent<gp::ui::Text>(); }
};

// The actions are listed smallest first, so the order 8, 7, 5 expected below cannot come from the
// list order. Two share the time 8 to show what duplicates do.
const char* TIMER = R"({"name": "Timer", "components": [{"type": "Text"}, {"type": "TimeActionRecorder"},
    {"type": "LMGameplay.TimerWidget", "fields": {"m_display": {"ref": "Timer", "component": "Text"},
     "m_displayFormat": "SECONDS", "m_timeActions": [
       {"time": 5, "action": [{"target": {"ref": "Timer"}, "component": "TimeActionRecorder", "method": "Fired"}]},
       {"time": 8, "action": [{"target": {"ref": "Timer"}, "component": "TimeActionRecorder", "method": "Fired"}]},
       {"time": 8, "action": [{"target": {"ref": "Timer"}, "component": "TimeActionRecorder", "method": "Fired"}]}]}}]})";

// The pause of 0.015 s is shorter than a default frame of 1/60 s (about 0.0167 s), so one frame is
// enough for the next step.
const char* WRITER =
    R"({"name": "Writer", "components": [{"type": "Text", "fields": {"m_supportRichText": true}},
    {"type": "LMGameplay.TextWriter", "fields": {"m_letterPause": 0.015}}]})";

}  // namespace

// The timer's JSON finds the component and its method by these strings, so they must stay equal to
// the "TimeActionRecorder" and "Fired" written there.
GP_REFLECT(TimeActionRecorder) {
    t.Base<gp::Behaviour>();
    t.Method("Fired", &TimeActionRecorder::Fired);
}

TEST(TimerWidget, WritesItsThreeFormats) {
    using F = TimerWidget::Format;
    // Minutes are not carried into hours: 3725 s is 62 * 60 + 5, hence "62:05". Fractions are cut
    // before the 1 is added, so 2.3 gives 2 + 1 = 3.
    const struct {
        float time;
        F format;
        const char* text;
    } cases[] = {
        {75.4f, F::MINUTES_SECONDS, "01:15"}, {3725, F::MINUTES_SECONDS, "62:05"},
        {0, F::MINUTES_SECONDS, "00:00"},     {75.4f, F::SECONDS, "75"},
        {2.3f, F::SECONDS_PLUS_1, "3"},       {0, F::SECONDS_PLUS_1, "1"},
        {1e12f, F::SECONDS, "2147483647"},  // held, not wrapped
    };
    for (const auto& c : cases) EXPECT_EQ(TimerWidget::FormatTime(c.time, c.format), c.text) << c.time;
}

TEST_F(WidgetsTest, ACountdownFiresItsActionsOnTheirSecondsAndCallsBackAtZero) {
    Boot({TIMER});
    // The recorder's list is shared by the whole process, so entries from an earlier run must go
    // first.
    s_fired.clear();
    auto* timer = Find<TimerWidget>();
    // Static because the callback captures nothing; the separate assignment resets it when the
    // test is repeated in one process.
    static int finished = 0;
    finished = 0;
    static std::string shownAtFinish;
    timer->StartCountDown(10, [] {
        ++finished;
        shownAtFinish = gp::FindObjectOfType<TimerWidget>()->GetTime() == 0 ? "0" : "?";
    });
    std::vector<std::string> firstShown;  // the label on the frame each action fired
    std::size_t seen = 0;
    // Allows 11 s of frames for a 10 s countdown, so a callback that never comes ends in a failed
    // expectation instead of an endless loop.
    for (int frame = 0; frame < 11 * 60 && finished == 0; ++frame) {
        Frame(1);
        // Takes one label per frame with new entries. Two actions firing in the same frame would
        // leave firstShown shorter than s_fired and fail the comparison below.
        if (s_fired.size() > seen) {
            seen = s_fired.size();
            firstShown.push_back(Label("Timer").GetText());
        }
    }
    EXPECT_EQ(s_fired, (std::vector<std::string>{"8", "7", "5"}))
        << "largest first; the second action at 8 waits for the next change of the second";
    EXPECT_EQ(firstShown, (std::vector<std::string>{"8", "7", "5"}))
        << "on the frame the label first shows it";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(shownAtFinish, "0");
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(Label("Timer").GetText(), "0");

    timer->StartCountDown(30);
    Frame(60);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetTime(), 30) << "back to the countdown's length";
    EXPECT_TRUE(timer->IsRunning());
    // Starting the stopwatch drops the countdown's 30 s: 90 frames of 1/60 s then read 1.5,
    // counted up from 0.
    timer->StartTimer();
    Frame(90);
    EXPECT_NEAR(timer->GetTime(), 1.5, 1e-3);
    timer->PauseTimer();
    Frame(30);
    EXPECT_NEAR(timer->GetTime(), 1.5, 1e-3);
    timer->AddTime(-1);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetTime(), 0) << "a stopwatch resets to 0";
}

TEST_F(WidgetsTest, TheTypewriterKeepsOneLetterTagsWholeAndTypesOthersAsText) {
    Boot({WRITER});
    auto* writer = Find<TextWriter>();
    const struct {
        const char* message;
        bool rich;
        // The pair of tags and the text between them arrive in a single step, from "ab " straight
        // to "ab <b>cd</b>".
        std::vector<std::string> steps;
    } cases[] = {
        {"ab <b>cd</b> e", true, {"a", "ab", "ab ", "ab <b>cd</b>", "ab <b>cd</b> ", "ab <b>cd</b> e"}},
        {"a<b>c", true, {"a", "a<", "a<b", "a<b>", "a<b>c"}},  // no closing tag
        {"<color=red>x</color>", true, {"<", "<c", "<co"}},    // a longer tag: one character each
        {"a<b>c</b>", false, {"a", "a<", "a<b", "a<b>"}},      // the label renders no rich text
        {"日本", true, {"日", "日本"}},                        // characters, not bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Label("Writer").SetSupportRichText(c.rich);
        static bool done = false;
        done = false;
        writer->SetText(c.message, [] { done = true; });
        // The first step is read before any frame has run, because SetText itself shows the first
        // character.
        std::vector<std::string> steps = {Label("Writer").GetText()};
        // Collects only as many steps as the case lists, so a shorter list checks just the
        // beginning: "<co" leaves the rest of that message untyped for FinishMessage.
        while (steps.size() < c.steps.size()) {
            Frame(1);
            if (Label("Writer").GetText() != steps.back()) steps.push_back(Label("Writer").GetText());
        }
        EXPECT_EQ(steps, c.steps);
        writer->FinishMessage();
        EXPECT_EQ(Label("Writer").GetText(), c.message);
        Frame(5);
        // Where the steps already reached the whole message, this also shows that the callback
        // does not run in the frame that types the last character.
        EXPECT_FALSE(done) << "a finished-at-once message does not call back";
    }

    static int called = 0;
    called = 0;
    writer->SetText("", [] { ++called; });
    EXPECT_EQ(called, 1) << "an empty message calls back at once";
    writer->SetText("abc", [] { ++called; });
    Frame(1);
    writer->SetText("xy", [] { called += 10; });  // abandons "abc" without its callback
    Frame(10);
    // 1 from the empty message plus 10 from "xy"; a callback from the abandoned "abc" would make
    // it 12.
    EXPECT_EQ(called, 11);
    EXPECT_EQ(Label("Writer").GetText(), "xy");
}

TEST_F(WidgetsTest, TheTalkingSoundPlaysOnEverySecondStep) {
    Boot({WRITER});
    templatetest::RecordingAudio audio;
    UseAudio(audio);
    auto* writer = Find<TextWriter>();
    std::vector<std::string> soundAtStep;
    writer->SetText("abcde");
    for (std::size_t step = 1; step <= 5; ++step) {
        // Read before the frame runs, so the first entry belongs to the character shown by SetText
        // and each later one to the frame before it. Clearing the list afterwards keeps a sound
        // from being counted for two steps.
        soundAtStep.push_back(audio.m_played.empty() ? "-" : audio.m_played.back());
        audio.m_played.clear();
        Frame(1);
    }
    EXPECT_EQ(soundAtStep, (std::vector<std::string>{"-", "Talk@2", "-", "Talk@2", "-"}));
}
