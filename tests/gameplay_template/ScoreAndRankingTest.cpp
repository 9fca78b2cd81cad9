// Scores per placement and their widgets, the ranking's order and its once-a-frame re-sort, the
// real-time rows and the generated opponent names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "gameplay_template/Score/RandomAINameManager.h"
#include "gameplay_template/Score/RankedPlayer.h"
#include "gameplay_template/Score/Ranking.h"
#include "gameplay_template/Score/RankingCell.h"
#include "gameplay_template/Score/RealTimeRankingWidget.h"
#include "gameplay_template/Score/ScoreManager.h"
#include "gameplay_template/Score/ScoreWidget.h"
#include "tests/gameplay_template/TemplateFixture.h"

using LMGameplay::RankedPlayer;
using LMGameplay::Ranking;
using LMGameplay::ScoreManager;

namespace {

class ScoreTest : public templatetest::TemplateTest {
protected:
    static ScoreManager& Scores() { return *ScoreManager::Instance(); }
    // The object carries the player's name, so a test can later find it with Object("P0"). Points
    // are set after Init, once name and local flag are known.
    static RankedPlayer* Player(const std::string& name, std::int32_t points, bool local = false) {
        auto* p = gp::GameObject::Create(name)->AddComponent<RankedPlayer>();
        p->Init(name, local);
        p->SetPoints(points);
        return p;
    }
    // Reads the list as it was last sorted and asks for no sort, so a test runs a frame first if
    // it wants recent point changes reflected.
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (RankedPlayer* p : Ranking::RankedPlayers()) names.push_back(p->Name());
        return names;
    }
    // Splits at the first slash: "Board/R0/Name" looks up the object Board by name and then
    // "R0/Name" below it. The path needs a part after the root and must lead to an object with a
    // Text.
    static std::string Label(const std::string& path) {
        gp::GameObject* root = Object(path.substr(0, path.find('/')));
        return root->GetTransform()
            ->Find(path.substr(path.find('/') + 1))
            ->GetGameObject()
            ->GetComponent<gp::ui::Text>()
            ->GetText();
    }
};

// An English locale for collating names. The machine may have none installed (Debian builds only
// what /etc/locale.gen asks for), so it is compiled from the locales package's sources into the
// build tree once, and glibc is pointed at it.
std::optional<std::locale> EnglishLocale() {
    // Both spellings of the name are tried because std::locale throws for one the system does not
    // know; the catch simply moves on to the next.
    for (const char* name : {"en_US.UTF-8", "en_US.utf8"}) {
        try {
            return std::locale(name);
        } catch (const std::exception&) {
        }
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GP_BINARY_DIR) / "locale";
    // The collation file marks a locale built by an earlier run, in which case the build is
    // skipped.
    if (!fs::exists(dir / "en_US.UTF-8" / "LC_COLLATE")) {
        // The process id keeps test processes that run side by side from writing into the same
        // directory.
        const fs::path building = dir / ("building-" + std::to_string(getpid()));
        fs::create_directories(building);
        const auto made = gp::test::RunProcess(
            "/usr/bin/localedef", {"-c", "-i", "en_US", "-f", "UTF-8", (building / "en_US.UTF-8").string()});
        std::error_code ec;
        // The finished locale is moved into place in one step, so other processes never see a
        // half-written one. If another process got there first the rename fails, and the error
        // code keeps that from throwing; the locale already there is used.
        if (made.exitCode == 0) fs::rename(building / "en_US.UTF-8", dir / "en_US.UTF-8", ec);
        fs::remove_all(building, ec);
    }
    // glibc consults LOCPATH when it loads a locale, so it must be set before the constructor
    // below runs. The 1 replaces a value already in the environment.
    setenv("LOCPATH", dir.c_str(), 1);
    try {
        return std::locale("en_US.UTF-8");
    } catch (const std::exception&) {
        // An empty result leaves the decision to the caller, whose assertion then fails with a
        // hint on what to install.
        return std::nullopt;
    }
}

// A game-over widget with both tags and one object to hide on a best.
const char* GAME_OVER = R"({"name": "Over", "active": false, "components": [
    {"type": "LMGameplay.ScoreWidget", "fields": {"m_where": "GAMEOVER", "m_score": {"ref": "Over/Score"},
     "m_bestScore": {"ref": "Over/Best"}, "m_sessionBestScore": {"ref": "Over/Session"}, "m_suffix": " pts",
     "m_bestTag": {"ref": "Over/BestTag"}, "m_dailyBestTag": {"ref": "Over/DailyTag"},
     "m_toDisableOnBest": [{"ref": "Over/TryAgain"}]}}],
  "children": [{"name": "Score", "components": [{"type": "Text"}]}, {"name": "Best", "components": [{"type": "Text"}]},
    {"name": "Session", "components": [{"type": "Text"}]}, {"name": "BestTag"}, {"name": "DailyTag"},
    {"name": "TryAgain"}]})";

// A table of rows: three cells and an extra one.
std::string Rows() {
    // Builds one row whose references all start with "Board/" and the row's name, so they resolve
    // only while the row is a direct child of an object called Board.
    auto cell = [](const std::string& name) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "Image"}, {"type": "LMGameplay.RankingCell",
            "fields": {"m_background": {"ref": "Board/)" +
               name + R"(", "component": "Image"},
            "m_icon": {"ref": "Board/)" +
               name + R"(/Icon"}, "m_nameText": {"ref": "Board/)" + name + R"(/Name"},
            "m_pointsText": {"ref": "Board/)" +
               name + R"(/Points"}, "m_positionText": {"ref": "Board/)" + name +
               R"(/Place"}, "m_colorLocalPlayerDifferent": true, "m_fontSizeChangePerPosition": 4}}],
            "children": [{"name": "Icon", "components": [{"type": "Image"}]},
              {"name": "Name", "components": [{"type": "Text", "fields": {"m_fontSize": 40}}]},
              {"name": "Points", "components": [{"type": "Text"}]}, {"name": "Place", "components": [{"type": "Text"}]}]})";
    };
    // The board starts inactive, so a test can create and sort its players before the widget first
    // fills its rows. Extra is referenced on its own and is not one of m_elements.
    return R"({"name": "Board", "active": false, "components": [{"type": "LMGameplay.RealTimeRankingWidget",
        "fields": {"m_elements": [{"ref": "Board/R0"}, {"ref": "Board/R1"}, {"ref": "Board/R2"}],
                   "m_extraElement": {"ref": "Board/Extra"}}}], "children": [)" +
           cell("R0") + "," + cell("R1") + "," + cell("R2") + "," + cell("Extra") + "]}";
}

}  // namespace

TEST_F(ScoreTest, RunsFoldIntoTheBestsOfTheirPlacement) {
    Boot();
    // Written before the placement is first asked for. The key is "bestScore" followed by the
    // placement's name.
    gp::Prefs::SetInt("bestScoreHard", 70);
    Scores().AddScore(50);
    Scores().UpdateScores();
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_EQ(Scores().BestScore(), 50);
    EXPECT_EQ(Scores().BestSessionScore(), 50);
    EXPECT_EQ(gp::Prefs::GetInt("bestScoreDetaulf", 0), 50) << "the default placement's key, as spelt";
    EXPECT_EQ(Scores().GetBestScore("Hard"), 70);

    static int placementChanges = 0;
    placementChanges = 0;
    // The plus sign turns the lambda into a plain function pointer, so the very same value can be
    // passed to Unsubscribe later.
    auto onPlacement = +[] { ++placementChanges; };
    ScoreManager::PlacementChanged.Subscribe(onPlacement);
    Scores().ChangePlacement("Hard");
    // Changing to the placement already in use raises no event, which is why the count below is 1
    // and not 2.
    Scores().ChangePlacement("Hard");
    ScoreManager::PlacementChanged.Unsubscribe(onPlacement);
    EXPECT_EQ(placementChanges, 1);
    EXPECT_EQ(Scores().BestScore(), 70);
    EXPECT_EQ(Scores().BestSessionScore(), 0);
    // 30 is below the stored 70 but above this placement's session best of 0, so only the session
    // value moves.
    Scores().SetScore(30);
    Scores().UpdateScores();
    EXPECT_EQ(Scores().BestScore(), 70) << "below the best";
    EXPECT_EQ(Scores().BestSessionScore(), 30);
    Scores().ChangePlacement("Detaulf");
    EXPECT_EQ(Scores().BestSessionScore(), 50) << "bests since launch are kept per placement";

    // The stored best survives and the session best starts again at 0. Reading 50 and not 70 also
    // shows that the placement is back at the default one.
    Restart();
    EXPECT_EQ(Scores().BestScore(), 50);
    EXPECT_EQ(Scores().BestSessionScore(), 0) << "not kept beyond the run";
}

TEST_F(ScoreTest, TheGameOverWidgetShowsTagsForNewRecords) {
    Boot({GAME_OVER});
    templatetest::RecordingAudio audio;
    // Has to follow Boot, since the facade takes this recorder for the running engine only. The
    // recorder must outlive its use there, hence a local declared before the loop.
    UseAudio(audio);
    const struct {
        const char* what;
        int run;
        bool bestTag, dailyTag, tryAgain;
        const char* best;  // the label, as read before the records are updated
    } runs[] = {
        {"a first run of 50", 50, true, false, false, "0 pts"},
        {"equal to the best", 50, false, false, true, "50 pts"},
        {"below both", 20, false, false, true, "50 pts"},
        {"a new best again", 80, true, false, false, "50 pts"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        Scores().SetScore(r.run);
        // Emptied before each activation, so the list compared below holds just the sounds of this
        // run.
        audio.m_played.clear();
        // Switching the widget on is what shows the run and folds it into the records, so the
        // score has to be set before this line.
        Object("Over")->SetActive(true);
        Frame(1);
        // The recorder notes sound and channel, so a new best must play NewRecord exactly once, on
        // channel 2, and other runs must play nothing.
        EXPECT_EQ(audio.m_played,
                  r.bestTag ? std::vector<std::string>{"NewRecord@2"} : std::vector<std::string>{});
        auto shown = [](const char* child) {
            return Object("Over")->GetTransform()->Find(child)->GetGameObject()->IsActiveSelf();
        };
        EXPECT_EQ(shown("BestTag"), r.bestTag);
        EXPECT_EQ(shown("DailyTag"), r.dailyTag);
        EXPECT_EQ(shown("TryAgain"), r.tryAgain);
        EXPECT_EQ(Label("Over/Score"), std::to_string(r.run) + " pts");
        EXPECT_EQ(Label("Over/Best"), r.best);
        EXPECT_EQ(Scores().Score(), 0) << "the run was folded in";
        // Switched off again so that the next pass's SetActive(true) is a real activation.
        Object("Over")->SetActive(false);
    }
    EXPECT_EQ(gp::Prefs::GetInt("bestScoreDetaulf", 0), 80);

    // The daily tag: a new best since launch that is not a new best ever.
    Restart();
    // After the restart the stored best is still 80 while the session best is 0, so 60 beats only
    // the latter. In the first loop a new best beat both, and then the best tag alone was shown.
    Scores().SetScore(60);
    Object("Over")->SetActive(true);
    Frame(1);
    EXPECT_FALSE(Object("Over")->GetTransform()->Find("BestTag")->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(Object("Over")->GetTransform()->Find("DailyTag")->GetGameObject()->IsActiveSelf());
}

TEST_F(ScoreTest, TheRankingOrdersByPointsThenTheLocalPlayerThenNamesDescending) {
    Boot();
    Ranking& ranking = *Ranking::Instance();
    RankedPlayer* anna = Player("Anna", 10);
    RankedPlayer* zoe = Player("Zoe", 10);
    RankedPlayer* me = Player("Me", 10, true);
    RankedPlayer* you = Player("You", 10, true);
    RankedPlayer* top = Player("Aiden", 11);
    const struct {
        RankedPlayer *x, *y;
        int sign;
    } pairs[] = {
        {top, anna, -1}, {anna, top, 1},                 // more points first
        {me, zoe, -1},   {zoe, me, 1},                   // equal points: the local player first
        {zoe, anna, -1}, {anna, zoe, 1},                 // then names, descending
        {anna, anna, 0}, {me, you, 1},   {you, me, -1},  // two local players: by name, so it stays an order
    };
    for (const auto& p : pairs) {
        const int c = ranking.Compare(p.x, p.y);
        // Reduces the result to -1, 0 or 1, as only the sign of Compare matters: negative puts x
        // before y.
        EXPECT_EQ((c > 0) - (c < 0), p.sign) << p.x->Name() << " vs " << p.y->Name();
    }
    Frame(1);
    // Aiden leads with 11 points. The other four tie at 10, so the local players come first, You
    // before Me by descending name, and then Zoe before Anna.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Aiden", "You", "Me", "Zoe", "Anna"}));
}

TEST_F(ScoreTest, EqualPointsOrderNamesAsTheLocaleCollatesThemDescending) {
    const std::optional<std::locale> english = EnglishLocale();
    ASSERT_TRUE(english) << "no en_US.UTF-8 locale and localedef could not make one (scripts/install-deps "
                            "installs the locales package)";
    // The collation is static and outlasts a single ranking, so it is set before the players exist
    // and put back to the classic locale further down.
    Ranking::UseCollation(*english);
    Boot();
    for (const char* name : {"anna", "Émile", "Zoe", "Ángel", "Eva"}) Player(name, 10);
    Frame(1);
    // Accents and case sort with their letters, not after "Z" by their bytes.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Zoe", "Eva", "Émile", "anna", "Ángel"}));
    Ranking::UseCollation(std::locale::classic());
    // Adding 0 leaves the totals alone but still requests a sort, so the new collation takes
    // effect. The sort waits for the end of the frame, so the order does not change under this
    // loop.
    for (RankedPlayer* p : Ranking::RankedPlayers()) p->AddPoints(0);
    Frame(1);
    // In UTF-8 both É and Á begin with byte 0xC3, above every ASCII letter, and their second
    // bytes, 0x89 and 0x81, put É first. Lower-case a (0x61) then precedes Z (0x5A) and E (0x45)
    // in descending order.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Émile", "Ángel", "anna", "Zoe", "Eva"}))
        << "the classic locale compares bytes";
}

TEST_F(ScoreTest, ManyPointChangesInAFrameCostOneSortAndOneCallback) {
    Boot();
    RankedPlayer* a = Player("Bob", 0);
    RankedPlayer* b = Player("Cid", 0);
    // Lets the sort caused by creating the players pass before callbacks are counted.
    Frame(1);
    static int callbacks = 0;
    callbacks = 0;
    auto onChanged = +[] { ++callbacks; };
    Ranking::RankingChanged.Subscribe(onChanged);
    // Bob ends on 5 + 3 = 8 and Cid on 7, so the order flips, but only at the end of the frame and
    // with one callback for three changes.
    a->AddPoints(5);
    b->AddPoints(7);
    a->AddPoints(3);
    EXPECT_EQ(callbacks, 0) << "nothing until the end of the frame";
    EXPECT_EQ(Order(), (std::vector<std::string>{"Cid", "Bob"})) << "as sorted last";
    Frame(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Bob", "Cid"}));
    Frame(3);
    EXPECT_EQ(callbacks, 1) << "no changes, no sort";
    a->Reset();
    Frame(1);
    EXPECT_EQ(callbacks, 1) << "Reset asks for no re-sort";
    // A destroyed player leaves the list at once; no frame is run before the order is read.
    gp::Object::DestroyImmediate(b->GetGameObject());
    EXPECT_EQ(Order(), (std::vector<std::string>{"Bob"}));
    Ranking::RankingChanged.Unsubscribe(onChanged);
}

TEST_F(ScoreTest, RealTimeRowsShowTheTopAndTheLocalPlayerBelowThem) {
    Boot({Rows()});
    // P0 to P8 get 100 down to 92. Six of them are above 94, and P6 ties with Me at 94 but loses
    // to the local player, which makes Me 7th.
    for (int i = 0; i < 9; ++i) Player(std::string("P").append(std::to_string(i)), 100 - i);
    RankedPlayer* me = Player("Me", 94, true);  // 7th
    Frame(1);
    // No frame follows, so the labels read next must have been filled during the activation
    // itself.
    Object("Board")->SetActive(true);
    auto shown = [](const char* row) {
        return Object("Board")->GetTransform()->Find(row)->GetGameObject()->IsActiveSelf();
    };
    EXPECT_EQ(Label("Board/R0/Name"), "P0");
    EXPECT_EQ(Label("Board/R0/Points"), "100pts");
    EXPECT_EQ(Label("Board/R2/Place"), "3");
    ASSERT_TRUE(shown("Extra"));
    EXPECT_EQ(Label("Board/Extra/Name"), "Me");
    EXPECT_EQ(Label("Board/Extra/Place"), "7");
    auto* name =
        Object("Board")->GetTransform()->Find("R2/Name")->GetGameObject()->GetComponent<gp::ui::Text>();
    // Each place takes 4 off the authored size of 40: the first row keeps 40 and R2, two places
    // down, gets 32.
    EXPECT_EQ(name->GetResizeTextMaxSize(), 40 - 2 * 4);

    me->SetPoints(1000);
    Frame(1);
    EXPECT_EQ(Label("Board/R0/Name"), "Me") << "re-sorted and refilled at the end of the frame";
    EXPECT_FALSE(shown("Extra")) << "the local player is in the rows";
    gp::Object::DestroyImmediate(me->GetGameObject());
    for (int i = 1; i < 9; ++i)
        gp::Object::DestroyImmediate(Object(std::string("P").append(std::to_string(i))));
    // Only P0 is left. Its extra point requests a sort, and the refill that comes with it sees a
    // ranking of one.
    Object("P0")->GetComponent<RankedPlayer>()->AddPoints(1);
    Frame(1);
    EXPECT_TRUE(shown("R0"));
    EXPECT_FALSE(shown("R1")) << "rows beyond the players hide";
    EXPECT_FALSE(shown("Extra")) << "no local player below the rows: nothing to show";
}

TEST_F(ScoreTest, OpponentNamesComeFromTheShippedListsWithOneCursor) {
    Boot();
    const auto& names = RandomAINameManager::NameList();
    const auto& restricted = RandomAINameManager::NameListRestricted();
    ASSERT_EQ(names.size(), 255u);
    ASSERT_EQ(restricted.size(), 170u);
    EXPECT_EQ(names.front(), "Aiden");
    EXPECT_EQ(names[68], "李军 ") << "the trailing space is part of the name";
    // The restricted list is the main one in order, without other scripts and three nicknames.
    std::vector<std::string> expected;
    for (const std::string& n : names) {
        // Every byte of a non-ASCII character in UTF-8 is 0x80 or more. The cast matters because
        // plain char may be signed, and such bytes would then be negative and pass the test.
        const bool latin =
            std::all_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (latin && n != "Baller" && n != "Bird" && n != "Blade") expected.push_back(n);
    }
    EXPECT_EQ(restricted, expected);

    for (int i = 0; i < 255; ++i) RandomAINameManager::GetRandomName();
    EXPECT_EQ(RandomAINameManager::GetRandomName(), "Aiden") << "the 256th draw starts again";
    // The wrapped draw above left the cursor at 1, so 199 more bring it to 200. That is valid for
    // the 255 names but past the 170 restricted ones, which therefore start again at 0.
    for (int i = 0; i < 199; ++i) RandomAINameManager::GetRandomName();
    ASSERT_EQ(RandomAINameManager::CurrentIndex(), 200);
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), restricted[0])
        << "a cursor past the shorter list starts it again";

    // A copy, so the comparison does not depend on whether names refers to the live list that is
    // about to be shuffled.
    const std::vector<std::string> before = names;
    RandomAINameManager::ShuffleList(42);
    const std::vector<std::string> once = RandomAINameManager::NameList();
    std::size_t stayed = 0;
    for (std::size_t i = 0; i < once.size(); ++i) stayed += once[i] == before[i];
    EXPECT_LE(stayed, 3u) << "every entry moves; only a repeated name can land on its twin";
    // Multisets ignore the order but count repeats, so losing one of two equal names would show.
    EXPECT_EQ(std::multiset<std::string>(once.begin(), once.end()),
              std::multiset<std::string>(before.begin(), before.end()));
    // The same seed gives the same order only from the same starting order, so the restart has to
    // bring back the shipped list before the second shuffle.
    Restart();
    RandomAINameManager::ShuffleList(42);
    EXPECT_EQ(RandomAINameManager::NameList(), once) << "the same seed, the same order";
}

TEST(RandomAINameManager, AShuffleIsOneCycle) {
    std::vector<std::string> list;
    // Each item is its own original index, so after the shuffle the text at a position tells which
    // position to visit next.
    for (int i = 0; i < 50; ++i) list.push_back(std::to_string(i));
    RandomAINameManager::ShuffleInPlace(list);
    // Following where each item went visits all 50 before coming back.
    std::size_t at = 0, steps = 0;
    // Starts at 0 and stops on returning there. Two items that merely swapped places would end it
    // after 2 steps, and the limit ends the walk if a faulty shuffle never led back to 0.
    do {
        at = static_cast<std::size_t>(std::stoi(list[at]));
        ++steps;
    } while (at != 0 && steps <= 50);
    EXPECT_EQ(steps, 50u);
}
