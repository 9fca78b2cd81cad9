// The gallery ("My pictures") on the real Main scene: opened by its button and by G over the
// gameplay screen, which comes back as it was; the game clock stands still while it is open; a
// press on it is no pour; its cards newest first, scrolled by rows; a card opens large, and
// Escape closes the large picture before the gallery.
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/PictureGallery.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"
#include "ui/GalleryButton.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/LevelSelectScreen.h"

namespace {

// Drives the gallery through queued pointer and key input on the loaded Main scene, and checks the
// result on live scene objects. SetUp runs frames until the first glitter pot can be dragged, so
// both tests start from a playable level. The lookups search the scene afresh on each call, so
// they follow screen changes, while the input helpers queue events and then run the frames that
// deliver them. One test leaves the gallery empty and compares the game before and after; the
// other seeds pictures before opening it, then scrolls and opens a card.
class GalleryScreenTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets("Main");
        // Pot() is null until the manager, its level and the pot exist, so it is asked again
        // before each frame. The loop gives up after 1200 frames, and the assertion below turns
        // that into a failure.
        for (int i = 0; i < 1200 && !(Pot() && Pot()->CanDrag()); ++i) Frame();
        ASSERT_TRUE(Pot() && Pot()->CanDrag());
    }
    static UI::Screen* Top() {
        UI::ScreenManager* screens = gp::FindObjectOfType<UI::ScreenManager>();
        return screens ? screens->GetCurrentScreen() : nullptr;
    }
    // Null both when no screen is up and when the top one is of another type, so it also tells
    // whether the gallery is on top.
    static LevelSelectScreen* Gallery() { return dynamic_cast<LevelSelectScreen*>(Top()); }
    static GlitterPot* Pot() {
        GameManager* manager = gp::FindObjectOfType<GameManager>();
        Level* level = manager ? manager->Level() : nullptr;
        return level ? level->GetGlitterPot(0) : nullptr;
    }
    static gp::Vec2 CentreOf(const gp::GameObject* object) {
        return object->GetComponent<gp::ui::RectTransform>()->GetScreenRect().Center();
    }
    // Press and release are queued together, so one frame receives the whole tap.
    void Tap(gp::Vec2 at) {
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, at});
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, at});
        Frame();
    }
    // Down and up get a frame each, so a key press costs two frames.
    void Key(gp::Key key) {
        gp::Input::QueueKeyEvent({key, true});
        Frame();
        gp::Input::QueueKeyEvent({key, false});
        Frame();
    }
    // Entries 1..count with one-colour thumbnails, as level completes would leave them.
    static void Seed(int count) {
        for (int i = 1; i <= count; ++i) {
            const PictureGallery::Entry e{i, "Picture" + std::to_string(i), 1799000000 + i,
                                          std::to_string(i) + "-Picture" + std::to_string(i) + ".png"};
            // The image is written before its entry is added. A failed save leaves Seed early but
            // does not stop the calling test by itself; the size check there catches the
            // shortfall. The red channel differs for ten entries: 0.1 to 0.9 for 1 to 9, and 0 for
            // 10.
            ASSERT_TRUE(gp::Image(8, 12, gp::Color(0.1f * (i % 10), 0.5f, 0.5f, 1))
                            .SavePng(PictureGallery::PathOf(e)));
            PictureGallery::AddEntry(e);
        }
    }
};

TEST_F(GalleryScreenTest, OpensOverTheGameWithTheClockStoppedAndClosesBackToIt) {
    GameScreen* game = dynamic_cast<GameScreen*>(Top());
    ASSERT_NE(game, nullptr);
    const gp::GameObject* button =
        game->GetGameObject()->GetComponentInChildren<UI::GalleryButton>()->GetGameObject();
    const gp::Vec3 potBefore = Pot()->GetTransform()->GetPosition();
    // The second round starts from whatever the first left behind, so closing by the button must
    // bring the game back before G can be tried.
    for (const char* how : {"button", "key"}) {
        if (std::string(how) == "button") {
            Tap(CentreOf(button));
        } else {
            Key(gp::Key::G);
        }
        LevelSelectScreen* gallery = Gallery();
        ASSERT_NE(gallery, nullptr) << how;
        EXPECT_EQ(gp::Time::TimeScale(), 0.0f) << how;
        // Nothing is seeded in this test, so the list is empty and the placeholder shows.
        EXPECT_TRUE(gallery->Shown().empty()) << how;
        const auto* empty = gallery->GetGameObject()->GetTransform()->Find("Frame/Empty");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->GetGameObject()->IsActiveInHierarchy()) << how << ": the friendly line";
        // A press and a drag on the gallery are its own: no pour, the pot stays.
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, {200, 300}});
        Frame();
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::MOVE, {260, 500}});
        Frame(10);
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, {260, 500}});
        Frame();
        EXPECT_FALSE(Pot()->isPouring()) << how;
        EXPECT_EQ(Pot()->GetTransform()->GetPosition(), potBefore) << how;
        if (std::string(how) == "button") {
            Tap(CentreOf(
                gallery->GetGameObject()->GetTransform()->Find("Frame/CloseButton")->GetGameObject()));
        } else {
            Key(gp::Key::ESCAPE);
        }
        Frame();
        // Compares pointers: a newly built gameplay screen would fail here.
        EXPECT_EQ(Top(), game) << how << ": the same gameplay screen, as it was";
        EXPECT_TRUE(game->GetGameObject()->IsActiveInHierarchy()) << how;
        EXPECT_EQ(gp::Time::TimeScale(), 1.0f) << how;
        EXPECT_TRUE(game->IsHintShown()) << how;
    }
}

TEST_F(GalleryScreenTest, CardsAreNewestFirstScrollByRowsAndOpenLarge) {
    Seed(10);
    Key(gp::Key::G);
    LevelSelectScreen* gallery = Gallery();
    ASSERT_NE(gallery, nullptr);
    // Must stop the test on a mismatch, since front() and back() need a filled list.
    ASSERT_EQ(gallery->Shown().size(), 10u);
    EXPECT_EQ(gallery->Shown().front().level, 10);
    EXPECT_EQ(gallery->Shown().back().level, 1);
    const gp::Transform* grid = gallery->GetGameObject()->GetTransform()->Find("Frame/Grid");
    const auto activeCards = [&] {
        int n = 0;
        for (int i = 0; i < grid->GetChildCount(); ++i)
            n += grid->GetChild(i)->GetGameObject()->IsActiveSelf();
        return n;
    };
    EXPECT_EQ(activeCards(), 9) << "three rows of three";
    Key(gp::Key::DOWN);
    // Ten pictures in rows of three take four rows; with three in view, the last possible first
    // row is 4 - 3 = 1.
    EXPECT_EQ(gallery->FirstRow(), 1);
    EXPECT_EQ(activeCards(), 7) << "rows two to four: 3 + 3 + the tenth picture";
    Key(gp::Key::DOWN);
    EXPECT_EQ(gallery->FirstRow(), 1) << "no row past the last";
    // Back to row 0, which the index expected after the tap below relies on.
    Key(gp::Key::PAGE_UP);
    EXPECT_EQ(gallery->FirstRow(), 0);

    // The second card is the second newest.
    Tap(CentreOf(grid->Find("Card1")->GetGameObject()));
    // Counted from 0 in the newest-first list, so 1 is level 9 here; -1 means no picture is open.
    EXPECT_EQ(gallery->OpenIndex(), 1);
    EXPECT_TRUE(gallery->GetGameObject()->GetTransform()->Find("Viewer")->GetGameObject()->IsActiveSelf());
    Key(gp::Key::ESCAPE);
    EXPECT_EQ(Gallery(), gallery) << "Escape closes the large picture first";
    EXPECT_EQ(gallery->OpenIndex(), -1);
    Key(gp::Key::ESCAPE);
    Frame();
    EXPECT_EQ(Gallery(), nullptr);
}

}  // namespace
