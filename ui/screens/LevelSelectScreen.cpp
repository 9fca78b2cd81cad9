/*
 * Shows the saved pictures through nine reusable cards and a large viewer, with the game clock
 * stopped while the screen exists. Awake takes the list of entries once and Start builds the
 * cards, so Awake has to run first. From then on the first row decides which entries the cards
 * stand for: Update turns keys and drags into row steps, and Layout refills the cards after a
 * step. The index of the open picture is the other shared state; it blocks scrolling and tells
 * saving and replaying which entry to use.
 */
#include "ui/screens/LevelSelectScreen.h"

#include <algorithm>
#include <cmath>

#include "core/UI/PopUpBase.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "ui/GameScreenManager.h"
#include "ui/ScreenManager.h"

// Card taps are not among the methods bound by name: Start attaches them in code, because each
// needs its slot number.
GP_REFLECT(LevelSelectScreen) {
    t.Base<UI::Screen>();
    t.Field("m_grid", &LevelSelectScreen::m_grid);
    t.Field("m_cardTemplate", &LevelSelectScreen::m_cardTemplate);
    t.Field("m_empty", &LevelSelectScreen::m_empty);
    t.Field("m_viewer", &LevelSelectScreen::m_viewer);
    t.Field("m_viewerImage", &LevelSelectScreen::m_viewerImage);
    t.Field("m_viewerName", &LevelSelectScreen::m_viewerName);
    t.Field("m_toast", &LevelSelectScreen::m_toast);
    t.Field("m_toastLabel", &LevelSelectScreen::m_toastLabel);
    t.Method("Close", &LevelSelectScreen::Close);
    t.Method("ClosePicture", &LevelSelectScreen::ClosePicture);
    t.Method("SaveImage", &LevelSelectScreen::SaveImage);
    t.Method("PlayAgain", &LevelSelectScreen::PlayAgain);
}

namespace {

// Rows of cards the grid shows at once; more scroll.
constexpr int VISIBLE_ROWS = 3;
// A press that moved this far (pixels) before its release was a drag, not a tap on a picture.
constexpr float TAP_SLOP = 24.0f;

}  // namespace

// Gives null both when there is no screen manager and when the top screen is of another type, so
// callers test one result.
LevelSelectScreen* LevelSelectScreen::Current() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens ? dynamic_cast<LevelSelectScreen*>(screens->GetCurrentScreen()) : nullptr;
}

LevelSelectScreen* LevelSelectScreen::Open() {
    if (LMCore::UI::PopUpBase::IsTherePopupActive() || Current()) return nullptr;
    return dynamic_cast<LevelSelectScreen*>(
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::LEVEL_SELECT, false));
}

void LevelSelectScreen::Awake() {
    // The game stands still under the gallery: the level's timers, animations and physics wait.
    m_timeScaleBefore = gp::Time::TimeScale();
    // The old scale has to be read before this line, or OnDestroy would put back zero and leave
    // the game frozen.
    gp::Time::SetTimeScale(0);
    m_entries = PictureGallery::Entries();
    std::reverse(m_entries.begin(), m_entries.end());
    std::string names;
    for (std::size_t i = 0; i < m_entries.size() && i < 12; ++i)
        names += (i ? ", " : ": ") + m_entries[i].file;
    // The log line is kept short: 14 pictures give 12 names and then the dots.
    if (m_entries.size() > 12) names += ", ...";
    gp::Log::Info(gp::Str("gallery: open with ", m_entries.size(),
                          m_entries.size() == 1 ? " picture" : " pictures", ", newest first", names));
}

// Restoring the clock here rather than in Close covers every way the screen can be destroyed,
// including a replay.
void LevelSelectScreen::OnDestroy() { gp::Time::SetTimeScale(m_timeScaleBefore); }

void LevelSelectScreen::Start() {
    m_empty->SetActive(m_entries.empty());
    m_viewer->SetActive(false);
    m_toast->SetActive(false);
    gp::GameObject* templ = m_cardTemplate.Checked();
    templ->SetActive(false);
    gp::Transform* grid = m_grid->GetTransform();
    gp::Ref<LevelSelectScreen> self(this);
    for (int slot = 0; slot < VISIBLE_ROWS * COLUMNS; ++slot) {
        gp::GameObject* card = gp::Resources::Instantiate(templ, grid, false);
        card->SetName("Card" + std::to_string(slot));
        if (auto* button = card->GetComponent<gp::ui::Button>()) {
            // The index is worked out at the click, since a card stands for another picture after
            // scrolling: slot 4 opens entry 4 at first row 0 and entry 10 at first row 2. The
            // reference is tested first, so a click that outlives the screen does nothing.
            button->OnClick().AddListener([self, slot] {
                if (LevelSelectScreen* screen = self.Get())
                    screen->OpenPicture(screen->m_firstRow * COLUMNS + slot);
            });
        }
        auto* rect = card->GetComponent<gp::ui::RectTransform>();
        const int row = slot / COLUMNS, column = slot % COLUMNS;
        // Anchors are fractions of the grid with y growing upwards, hence the subtraction from 1
        // to put row 0 at the top. Slot 4 is row 1, column 1, and spans 1/3 to 2/3 both ways.
        rect->SetAnchors({float(column) / COLUMNS, 1.0f - float(row + 1) / VISIBLE_ROWS},
                         {float(column + 1) / COLUMNS, 1.0f - float(row) / VISIBLE_ROWS});
        m_cards.emplace_back(card);
    }
    Layout();
}

// Rounds up so that a part-filled row counts: 7 pictures make 3 rows, 10 make 4, none make 0.
int LevelSelectScreen::Rows() const { return (static_cast<int>(m_entries.size()) + COLUMNS - 1) / COLUMNS; }
int LevelSelectScreen::VisibleRows() const { return VISIBLE_ROWS; }

void LevelSelectScreen::ScrollRows(int rows) {
    // The last first row still fills the grid: 10 pictures make 4 rows, so it is 1. With three
    // rows or fewer it is 0, which also keeps the clamp's bounds in order.
    const int last = std::max(0, Rows() - VISIBLE_ROWS);
    const int first = std::clamp(m_firstRow + rows, 0, last);
    if (first == m_firstRow) return;
    m_firstRow = first;
    Layout();
}

std::shared_ptr<gp::Texture> LevelSelectScreen::Thumbnail(int shown) {
    if (auto it = m_thumbnails.find(shown); it != m_thumbnails.end()) return it->second;
    std::string why;
    std::shared_ptr<gp::Texture> texture;
    if (auto image = gp::Image::LoadPng(PictureGallery::PathOf(m_entries[shown]), &why)) {
        texture = std::make_shared<gp::Texture>(std::move(*image), m_entries[shown].file);
    } else {
        // A thumbnail lost or damaged costs only itself: the card shows the name on a blank.
        gp::Log::Warning("gallery: no thumbnail shown for " + m_entries[shown].file + ": " + why);
    }
    // A failed load is stored as null too, so the file is not read again and the warning is not
    // repeated at every layout. Keys stay valid because the entries keep their order after Awake.
    m_thumbnails[shown] = texture;
    return texture;
}

void LevelSelectScreen::Layout() {
    for (int slot = 0; slot < static_cast<int>(m_cards.size()); ++slot) {
        gp::GameObject* card = m_cards[slot].Get();
        if (!card) continue;
        const int shown = m_firstRow * COLUMNS + slot;
        // Cards past the end are hidden, not removed, as a later scroll may need them. With 10
        // pictures at first row 1, slot 6 shows entry 9 and slots 7 and 8 go dark.
        if (shown >= static_cast<int>(m_entries.size())) {
            card->SetActive(false);
            continue;
        }
        card->SetActive(true);
        if (gp::Transform* thumb = card->GetTransform()->Find("Area/Frame/Thumb")) {
            if (auto* image = thumb->GetGameObject()->GetComponent<gp::ui::Image>()) {
                std::shared_ptr<gp::Texture> texture = Thumbnail(shown);
                image->SetSprite(texture);
                image->SetColor(texture ? gp::Color(1, 1, 1, 1) : gp::Color(0.85f, 0.82f, 0.88f, 1));
            }
        }
        if (gp::Transform* name = card->GetTransform()->Find("Name")) {
            if (auto* text = name->GetGameObject()->GetComponent<gp::ui::Text>())
                text->SetText(m_entries[shown].name);
        }
    }
}

void LevelSelectScreen::Update() {
    // Uses real time, because scaled time stands still here, and comes before the open-picture
    // return so that a note also expires over the viewer.
    if (m_toast->IsActiveSelf() && gp::Time::RealtimeSinceStartup() >= m_toastUntil)
        m_toast->SetActive(false);
    if (m_open >= 0) return;
    if (gp::Input::GetKeyDown(gp::Key::DOWN)) ScrollRows(1);
    if (gp::Input::GetKeyDown(gp::Key::UP)) ScrollRows(-1);
    if (gp::Input::GetKeyDown(gp::Key::PAGE_DOWN)) ScrollRows(VISIBLE_ROWS);
    if (gp::Input::GetKeyDown(gp::Key::PAGE_UP)) ScrollRows(-VISIBLE_ROWS);
    // A drag up shows the older pictures below, a row for each row's height dragged.
    if (gp::Input::GetMouseButton(0) && !gp::Input::GetMouseButtonDown(0)) {
        // One row is a quarter of the screen height, and never under one pixel, which avoids
        // dividing by zero.
        const float rowPixels = std::max(1.0f, gp::Screen::Height() / float(VISIBLE_ROWS + 1));
        m_dragRows += gp::Input::PointerDelta().y / rowPixels;
        const int whole = static_cast<int>(m_dragRows);
        if (whole != 0) {
            ScrollRows(whole);
            // Only whole rows are taken off: at a height of 800, a drag of 250 pixels is 1.25
            // rows, so one row scrolls and 0.25 waits. They are taken off even when the list is at
            // its end, so turning back responds at once.
            m_dragRows -= whole;
        }
    } else {
        m_dragRows = 0;
    }
}

void LevelSelectScreen::OpenPicture(int shown) {
    if (shown < 0 || shown >= static_cast<int>(m_entries.size()) || m_open >= 0) return;
    const gp::Vec3 moved = gp::Input::MousePosition() - gp::Input::PressPosition();
    // Measured in a straight line from the press: 15 by 15 pixels is about 21 and opens the
    // picture, 18 by 18 is about 25 and does not.
    if (std::hypot(moved.x, moved.y) > TAP_SLOP) return;  // the end of a drag
    m_open = shown;
    std::shared_ptr<gp::Texture> texture = Thumbnail(shown);
    m_viewerImage->SetSprite(texture);
    m_viewerImage->SetColor(texture ? gp::Color(1, 1, 1, 1) : gp::Color(0.85f, 0.82f, 0.88f, 1));
    m_viewerName->SetText(m_entries[shown].name);
    m_viewer->SetActive(true);
    gp::Log::Info("gallery: showing " + m_entries[shown].file);
}

void LevelSelectScreen::ClosePicture() {
    m_open = -1;
    m_viewer->SetActive(false);
}

void LevelSelectScreen::SaveImage() {
    if (m_open < 0) return;
    std::string why;
    if (auto path = PictureGallery::SaveCopy(m_entries[m_open], &why)) {
        gp::Log::Info("gallery: saved " + m_entries[m_open].file + " as " + path->string());
        ShowToast("Saved to " + path->string());
    } else {
        gp::Log::Warning("gallery: could not save " + m_entries[m_open].file + ": " + why);
        ShowToast("Could not save the picture");
    }
}

void LevelSelectScreen::PlayAgain() {
    if (m_open < 0) return;
    GameManager* manager = GameManager::Instance();
    // A copy, so the name and level handed over do not point into this screen's own list.
    const PictureGallery::Entry entry = m_entries[m_open];
    if (!manager || !manager->PlayAgain(entry.name, entry.level))
        ShowToast("This picture cannot be played again");
}

void LevelSelectScreen::ShowToast(const std::string& text) {
    m_toastText = text;
    m_toastLabel->SetText(text);
    m_toast->SetActive(true);
    // A new note replaces the current one and restarts its time: shown at second 10, it goes at
    // the first update from 13.5 on.
    m_toastUntil = gp::Time::RealtimeSinceStartup() + TOAST_SECONDS;
}

void LevelSelectScreen::Back() {
    if (m_open >= 0) {
        ClosePicture();
    } else {
        Close();
    }
}

void LevelSelectScreen::Close() {
    // Popping acts on the top screen, so a call while another screen is on top would remove the
    // wrong one.
    if (Current() != this) return;
    // Opened over a screen, it goes back to it; put in the place of the only one, it gives the
    // place to the game.
    if (UI::ScreenManager::Instance()->GetScreenStackCount() >= 2) {
        GameScreenManager::PopScreen();
    } else {
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
    }
}
