#pragma once
// The level-select screen of the catalogue, which is the player's gallery ("My pictures"): a grid
// of the finished pictures, newest first, each under its name, scrolled by rows (a drag up or
// down, the arrow and page keys); a friendly line when there are none. It is pushed over the
// screen it was opened from (the gameplay or level-complete screen, by their gallery buttons or
// the G key) and popped by its close button or Escape, so that screen comes back as it was; the
// game clock stands still while it is open. A tap on a picture shows it large, with "Save image"
// (a copy at twice its size into the desktop's pictures folder, and a short note of where), "Play
// again" (a free play of that picture that changes neither the progress nor the display level,
// after which the gallery opens again) and a back button. It lays itself out in the picture's frame like
// every screen. The thumbnails are read when it opens, never at start-up.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/flow/PictureGallery.h"
#include "ui/Screen.h"

namespace gp {
class Texture;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace gp

class LevelSelectScreen : public UI::Screen {
public:
    static constexpr int COLUMNS = 3;
    static constexpr float TOAST_SECONDS = 3.5f;  // real time

    // Opens the gallery over the current screen; nothing while a pop-up is open or the gallery is
    // already the top screen. Returns the gallery (or none).
    static LevelSelectScreen* Open();
    // The gallery when it is the top screen.
    static LevelSelectScreen* Current();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Escape: the large picture first, then the gallery.
    void Back();
    void Close();
    void OpenPicture(int shown);
    void ClosePicture();
    void SaveImage();
    void PlayAgain();

    // For tests and readers: the entries as shown (newest first), the first row shown, the
    // picture open (-1 none), the last note shown.
    const std::vector<PictureGallery::Entry>& Shown() const { return m_entries; }
    int FirstRow() const { return m_firstRow; }
    int OpenIndex() const { return m_open; }
    const std::string& Toast() const { return m_toastText; }
    void ScrollRows(int rows);

private:
    GP_REFLECT_ACCESS(LevelSelectScreen);
    void Layout();
    std::shared_ptr<gp::Texture> Thumbnail(int shown);
    void ShowToast(const std::string& text);
    int Rows() const;
    int VisibleRows() const;

    gp::Ref<gp::GameObject> m_grid;          // the area the cards fill
    gp::Ref<gp::GameObject> m_cardTemplate;  // off; copied once a card
    gp::Ref<gp::GameObject> m_empty;         // the friendly line
    gp::Ref<gp::GameObject> m_viewer;        // the large picture, off until a tap
    gp::Ref<gp::ui::Image> m_viewerImage;
    gp::Ref<gp::ui::Text> m_viewerName;
    gp::Ref<gp::GameObject> m_toast;
    gp::Ref<gp::ui::Text> m_toastLabel;

    std::vector<PictureGallery::Entry> m_entries;              // newest first
    std::vector<gp::Ref<gp::GameObject>> m_cards;              // one a visible slot
    std::map<int, std::shared_ptr<gp::Texture>> m_thumbnails;  // by shown index, once read
    int m_firstRow = 0;
    int m_open = -1;
    float m_timeScaleBefore = 1;
    float m_dragRows = 0;     // the drag not yet turned into rows, in rows
    double m_toastUntil = 0;  // real seconds
    std::string m_toastText;
};
