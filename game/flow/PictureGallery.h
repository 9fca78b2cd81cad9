#pragma once
// The player's finished pictures: at each level complete the paper with its three glittered
// layers, as the player poured them, is rendered once from straight above into a thumbnail of a
// fixed size and written whole (or not at all) to `pictures/<display level>-<name>.png` in the
// data folder; its level, name, date and file are an entry of the list kept in the preference
// store under ENTRIES_KEY, saved in the same commit as the level's progress. A thumbnail that
// cannot be made or written (no rendering, a full disk, an unwritable folder) costs only that
// file and one log line: the entry, the progress and the run go on, and the gallery shows the
// entry without its picture. The list holds the last MAX_ENTRIES, oldest first; an entry that
// falls off takes its file with it. Nothing here is read at start-up: the list when it is needed,
// the thumbnails when the gallery opens.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

class Level;

class PictureGallery {
public:
    static constexpr const char* ENTRIES_KEY = "GalleryPictures";
    static constexpr int MAX_ENTRIES = 200;
    // The paper is 10 x 15 world units in every level; the thumbnail has its shape.
    static constexpr int THUMBNAIL_WIDTH = 480;
    static constexpr int THUMBNAIL_HEIGHT = 720;
    static constexpr float PAPER_WIDTH = 10.0f;
    static constexpr float PAPER_LENGTH = 15.0f;
    static constexpr const char* FOLDER = "pictures";
    // The child of every level's paper that holds the hands (they are left out of the picture).
    static constexpr const char* HANDS_OBJECT = "Hands";

    struct Entry {
        int level = 0;       // the display level it was finished as
        std::string name;    // the picture's name ("Avocado")
        long long date = 0;  // seconds since 1970-01-01 UTC
        std::string file;    // its file in FOLDER ("1-Avocado.png")
        bool operator==(const Entry&) const = default;
    };

    // The list, oldest first. Lines that are damaged are left out (one warning a read).
    static std::vector<Entry> Entries();
    static std::string Format(const std::vector<Entry>& entries);
    static std::vector<Entry> Parse(const std::string& text, int* damaged = nullptr);

    // The level just finished: its thumbnail and its entry (see above). The caller commits the
    // store. Returns the new entry.
    static Entry KeepFinishedPicture(const Level& level, int displayLevel, const std::string& name);
    // Adds an entry (with its thumbnail already written, or not) under the bound, dropping the
    // oldest and their files.
    static void AddEntry(const Entry& entry);

    // The thumbnail's folder in the data folder, and an entry's file there.
    static std::filesystem::path Folder();
    static std::filesystem::path PathOf(const Entry& entry);
    // The paper of the level from straight above, THUMBNAIL_WIDTH x THUMBNAIL_HEIGHT; nullopt with
    // the reason when nothing can be rendered.
    static std::optional<gp::Image> RenderThumbnail(const Level& level, std::string* error);

    // The desktop's pictures folder with glitterpot/ in it: $XDG_PICTURES_DIR, else the one the
    // desktop's user-dirs.dirs names, else ~/Pictures.
    static std::filesystem::path DesktopFolder();
    // A copy of the entry's thumbnail at twice its size in DesktopFolder(), never over an existing
    // file; the path written, or nullopt with the reason.
    static std::optional<std::filesystem::path> SaveCopy(const Entry& entry, std::string* error);

    // Only letters, digits, '-' and '_' of a name go into a file name.
    static std::string FileSafe(const std::string& name);
    // Twice the size, each new pixel interpolated between its neighbours.
    static gp::Image Doubled(const gp::Image& image);
};
