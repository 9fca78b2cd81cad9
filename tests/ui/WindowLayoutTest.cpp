// One layout rule for every window shape, checked headless from the engine's own layout at seven
// window sizes: the gameplay screen with the first-time hint, the settings pop-up over it, a
// layer's tap prompt and the level-complete screen. Every label, button and prompt lies in the
// picture's frame and in the window, none overlaps another, each keeps its size and place relative
// to the frame, and nothing placed off stage (the parked pots, the waiting hands) puts a pixel on
// screen. A window resized from 540 x 960 to each size and back lays out as a fresh start there.
//
// GP_LAYOUT_SHOTS=DIR writes each checked frame as DIR/<size>-<state>.png, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/UI/PopUpBase.h"
#include "engine/animation/Animator.h"
#include "engine/base/FrameStages.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/Level.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/interaction/GlitterPot.h"
#include "game/interaction/HandyHands.h"
#include "tests/support/EngineFixture.h"
#include "ui/GameScreenManager.h"
#include "ui/LMUserInterface/PopUpSettings.h"
#include "ui/LMUserInterface/SettingsButton.h"
#include "ui/ScreenManager.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/LevelCompleteScreen.h"

namespace {

using gp::ui::Rect;

struct Size {
    int width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size SIZES[] = {{540, 960}, {1080, 2340}, {1280, 720}, {1920, 1080},
                      {800, 600}, {2560, 1080}, {720, 1280}};
const Size REFERENCE = SIZES[0];

enum State { HINT, SETTINGS, PROMPT, COMPLETE, STATE_COUNT };
const char* const STATE_NAMES[] = {"hint", "settings", "prompt", "complete"};

// Pixels, origin at the bottom left.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};
// Laid-out rectangles touch at their edges; a pixel of rounding is not an overlap.
constexpr float SLACK = 1.0f;

bool Inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 - SLACK && inner.y0 >= outer.y0 - SLACK && inner.x1 <= outer.x1 + SLACK &&
           inner.y1 <= outer.y1 + SLACK;
}
bool Overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 - SLACK && b.x0 < a.x1 - SLACK && a.y0 < b.y1 - SLACK && b.y0 < a.y1 - SLACK;
}
std::string Describe(const Box& b) {
    return "[" + std::to_string(int(b.x0)) + ", " + std::to_string(int(b.y0)) + " .. " +
           std::to_string(int(b.x1)) + ", " + std::to_string(int(b.y1)) + "]";
}

Box ScreenBox(const gp::ui::RectTransform* rt) {
    const Rect r = rt->GetScreenRect();
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Where a label's glyphs are drawn, in pixels (its rectangle when it draws none).
Box InkBox(gp::ui::Text* text) {
    const auto* rt = text->GetGameObject()->GetComponent<gp::ui::RectTransform>();
    const gp::ui::TextLayoutResult& layout = text->GetLayout();
    if (layout.glyphs.empty()) return ScreenBox(rt);
    const float s = rt->GetScaleFactor();
    const Rect local = rt->GetRect();
    Box ink{1e9f, 1e9f, -1e9f, -1e9f};
    for (const gp::ui::PlacedGlyph& g : layout.glyphs) {
        for (const gp::Vec2 corner : {g.quad.Min(), g.quad.Max()}) {
            const gp::Vec4 canvas = rt->GetLocalToCanvas() * gp::Vec4(local.Min() + corner / s, 0, 1);
            ink.x0 = std::min(ink.x0, canvas.x * s);
            ink.y0 = std::min(ink.y0, canvas.y * s);
            ink.x1 = std::max(ink.x1, canvas.x * s);
            ink.y1 = std::max(ink.y1, canvas.y * s);
        }
    }
    return ink;
}

// A label, a button or a prompt of the screen: its layout rectangle, and the rectangles of the
// labels (their glyphs) and buttons inside it.
struct Widget {
    std::string name;
    Box box;
    std::vector<std::pair<std::string, Box>> parts;   // ink of labels, rectangles of buttons
    std::vector<std::pair<std::string, Box>> layout;  // layout rectangles of the same, for sizes
};

struct Capture {
    Box window;
    Box frame;  // the main camera's picture
    Box paper;  // the picture's paper
    std::vector<Widget> widgets;
    std::string screenshot;
};

// The active children of `container` that show something.
std::vector<Widget> WidgetsIn(gp::GameObject* container, const std::string& prefix) {
    std::vector<Widget> out;
    for (gp::Transform* child : container->GetTransform()->Children()) {
        gp::GameObject* go = child->GetGameObject();
        auto* rt = go->GetComponent<gp::ui::RectTransform>();
        if (!go->IsActiveInHierarchy() || !rt) continue;
        Widget w{prefix + go->GetName(), ScreenBox(rt), {}, {}};
        for (gp::ui::Text* t : go->GetComponentsInChildren<gp::ui::Text>()) {
            if (!t->IsActiveAndEnabled() || t->GetText().empty()) continue;
            const auto* trt = t->GetGameObject()->GetComponent<gp::ui::RectTransform>();
            w.parts.emplace_back("label \"" + t->GetText() + "\"", InkBox(t));
            w.layout.emplace_back("label \"" + t->GetText() + "\"", ScreenBox(trt));
        }
        for (gp::ui::Button* b : go->GetComponentsInChildren<gp::ui::Button>()) {
            if (!b->IsActiveAndEnabled()) continue;
            const auto* brt = b->GetGameObject()->GetComponent<gp::ui::RectTransform>();
            w.parts.emplace_back("button " + b->GetGameObject()->GetName(), ScreenBox(brt));
            w.layout.emplace_back("button " + b->GetGameObject()->GetName(), ScreenBox(brt));
        }
        if (!w.parts.empty() || go->GetComponentInChildren<gp::ui::Graphic>()) out.push_back(std::move(w));
    }
    return out;
}

gp::GameObject* Descendant(gp::GameObject* root, const std::string& name) {
    for (gp::Transform* c : root->GetTransform()->Children()) {
        if (c->GetGameObject()->GetName() == name) return c->GetGameObject();
        if (gp::GameObject* found = Descendant(c->GetGameObject(), name)) return found;
    }
    return nullptr;
}

// The picture's paper on screen: its board's corners projected through the main camera.
Box PaperOnScreen(Level* level) {
    gp::GameObject* board = Descendant(level->GetGameObject(), "PaperBoard");
    if (!board) return {};
    const auto* renderer = board->GetComponent<gp::MeshRenderer>();
    const gp::Bounds& b = renderer->GetMesh()->GetBounds();
    const gp::Mat4 toWorld = board->GetTransform()->LocalToWorldMatrix();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        const gp::Vec4 world = toWorld * gp::Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                                  i & 4 ? b.max.z : b.min.z, 1.0f);
        const gp::Vec3 p = gp::Camera::Main()->WorldToScreenPoint(gp::Vec3(world));
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    return box;
}

UI::Screen* TopScreen() {
    UI::ScreenManager* screens = gp::FindObjectOfType<UI::ScreenManager>();
    return screens ? screens->GetCurrentScreen() : nullptr;
}

gp::GameObject* Child(gp::GameObject* parent, const std::string& name) {
    for (gp::Transform* c : parent->GetTransform()->Children()) {
        if (c->GetGameObject()->GetName() == name) return c->GetGameObject();
    }
    return nullptr;
}

class WindowLayoutTest : public gp::test::EngineTest {
protected:
    void Start(Size size, const std::string& run) {
        gp::Engine::Stop();
        gp::EngineSettings s = m_settings;
        s.renderHeadless = true;
        s.windowWidth = size.width;
        s.windowHeight = size.height;
        s.programFlags.Set(AutoPlayer::AUTOPLAY_FLAG);
        s.seed = 20;
        // Every run starts on a fresh save: the first-time hint is for level 1.
        s.dataDir = m_data / run;
        std::filesystem::create_directories(s.dataDir);
        s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        s.firstScene = "Main";
        StartEngine(s);
        if (!gp::Window::HasGraphics()) GTEST_SKIP() << "no GL context under the offscreen driver";
    }
    // Displayed frames of four ticks, the last one drawn, until `done`; false when it never came.
    // Between the states that are checked the camera shows nothing (its culling mask is empty),
    // which nothing in the game reads: the tens of thousands of grains cost a software renderer
    // most of the run's time, and the states are drawn whole when they are checked.
    template <class Fn>
    bool PlayUntil(Fn done, int limitTicks = 9000) {
        const ScenelessCamera quick;
        for (int t = 0; t < limitTicks; t += 4) {
            if (done()) return true;
            gp::Engine::RunDisplayFrame(4.0 / 60.0);
        }
        return done();
    }
    void Ticks(int n) {
        const ScenelessCamera quick;
        for (int i = 0; i < n; i += 4) gp::Engine::RunDisplayFrame(4.0 / 60.0);
    }
    struct ScenelessCamera {
        gp::Camera* camera = gp::Camera::Main();
        gp::LayerMask mask = camera ? camera->GetCullingMask() : gp::LayerMask{};
        ScenelessCamera() {
            if (camera) camera->SetCullingMask(gp::LayerMask{0});
        }
        ~ScenelessCamera() {
            if (gp::Camera* now = gp::Camera::Main(); now && now == camera) now->SetCullingMask(mask);
        }
    };
    // The current picture drawn again without a tick, as a window does when it lost its contents.
    static gp::Image Redraw() {
        gp::FrameStages::Run(gp::FrameStage::RENDER);
        return gp::Renderer::FrameTarget().ReadPixels();
    }

    static Capture Take(State state) {
        Redraw();  // the layout and the labels' glyphs of this very state and size
        Capture c;
        c.window = {0, 0, float(gp::Screen::Width()), float(gp::Screen::Height())};
        const gp::PixelRect f = gp::Camera::Main()->GetPixelRect();
        c.frame = {float(f.x), float(f.y), float(f.x + f.width), float(f.y + f.height)};
        if (GameManager* manager = GameManager::Instance(); manager && manager->Level())
            c.paper = PaperOnScreen(manager->Level());
        if (state == SETTINGS) {
            auto* popup = dynamic_cast<LMUserInterface::PopUpSettings*>(LMCore::UI::PopUpBase::Topmost());
            if (popup) {
                gp::GameObject* panel = Child(popup->GetGameObject(), "Panel");
                c.widgets = WidgetsIn(panel, "pop-up ");
                c.widgets.push_back(
                    {"pop-up panel", ScreenBox(panel->GetComponent<gp::ui::RectTransform>()), {}, {}});
            }
        } else if (UI::Screen* screen = TopScreen()) {
            if (gp::GameObject* frame = Child(screen->GetGameObject(), "Frame"))
                c.widgets = WidgetsIn(frame, "");
        }
        return c;
    }

    // What every layout must hold, alone.
    static void CheckAlone(const Capture& c, const std::string& where) {
        SCOPED_TRACE(where);
        // The picture as large as the window allows at the authored aspect, centred, bars only on
        // the sides where the aspect differs.
        EXPECT_NEAR(c.frame.Width() / c.frame.Height(), 0.56097174f, 1.5f / c.frame.Height());
        EXPECT_TRUE(std::abs(c.frame.Width() - c.window.Width()) <= 1.5f ||
                    std::abs(c.frame.Height() - c.window.Height()) <= 1.5f)
            << "frame " << Describe(c.frame) << " in " << Describe(c.window);
        EXPECT_NEAR(c.frame.x0, c.window.x1 - c.frame.x1, 1.5f);
        EXPECT_NEAR(c.frame.y0, c.window.y1 - c.frame.y1, 1.5f);
        ASSERT_FALSE(c.widgets.empty());
        for (const Widget& w : c.widgets) {
            EXPECT_TRUE(Inside(w.box, c.frame))
                << w.name << " " << Describe(w.box) << " outside the frame " << Describe(c.frame);
            for (const auto& [name, box] : w.parts) {
                EXPECT_TRUE(Inside(box, c.frame) && Inside(box, c.window))
                    << w.name << ": " << name << " " << Describe(box) << " outside the frame "
                    << Describe(c.frame);
            }
        }
        for (std::size_t i = 0; i < c.widgets.size(); ++i) {
            for (std::size_t j = i + 1; j < c.widgets.size(); ++j) {
                const Widget& a = c.widgets[i];
                const Widget& b = c.widgets[j];
                if (a.name == "pop-up panel" || b.name == "pop-up panel") continue;  // holds the others
                EXPECT_FALSE(Overlap(a.box, b.box))
                    << a.name << " " << Describe(a.box) << " overlaps " << b.name << " " << Describe(b.box);
                for (const auto& [pa, ba] : a.parts) {
                    for (const auto& [pb, bb] : b.parts) {
                        EXPECT_FALSE(Overlap(ba, bb))
                            << a.name << ": " << pa << " overlaps " << b.name << ": " << pb;
                    }
                }
            }
        }
    }

    // The same widgets, in the same places and sizes relative to the frame (within 2 %).
    static void CheckRelative(const Capture& c, const Capture& reference, const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(c.widgets.size(), reference.widgets.size());
        const auto relative = [](const Box& b, const Box& frame) {
            return Box{(b.x0 - frame.x0) / frame.Width(), (b.y0 - frame.y0) / frame.Height(),
                       (b.x1 - frame.x0) / frame.Width(), (b.y1 - frame.y0) / frame.Height()};
        };
        const auto same = [&](const std::string& name, const Box& b, const Box& r) {
            const Box a = relative(b, c.frame), e = relative(r, reference.frame);
            EXPECT_NEAR(a.Width(), e.Width(), 0.02f * e.Width()) << name;
            EXPECT_NEAR(a.Height(), e.Height(), 0.02f * e.Height()) << name;
            EXPECT_NEAR(a.x0, e.x0, 0.02f) << name;
            EXPECT_NEAR(a.y0, e.y0, 0.02f) << name;
        };
        for (std::size_t i = 0; i < c.widgets.size(); ++i) {
            const Widget& w = c.widgets[i];
            const Widget& r = reference.widgets[i];
            ASSERT_EQ(w.name, r.name);
            same(w.name, w.box, r.box);
            ASSERT_EQ(w.layout.size(), r.layout.size()) << w.name;
            for (std::size_t k = 0; k < w.layout.size(); ++k)
                same(w.name + ": " + w.layout[k].first, w.layout[k].second, r.layout[k].second);
        }
    }

    static void CheckSameLayout(const Capture& c, const Capture& fresh, const std::string& where) {
        SCOPED_TRACE(where);
        const auto near = [](const Box& a, const Box& b) {
            return std::abs(a.x0 - b.x0) <= 0.5f && std::abs(a.y0 - b.y0) <= 0.5f &&
                   std::abs(a.x1 - b.x1) <= 0.5f && std::abs(a.y1 - b.y1) <= 0.5f;
        };
        EXPECT_TRUE(near(c.window, fresh.window)) << Describe(c.window) << " vs " << Describe(fresh.window);
        EXPECT_TRUE(near(c.frame, fresh.frame)) << Describe(c.frame) << " vs " << Describe(fresh.frame);
        ASSERT_EQ(c.widgets.size(), fresh.widgets.size());
        for (std::size_t i = 0; i < c.widgets.size(); ++i) {
            EXPECT_EQ(c.widgets[i].name, fresh.widgets[i].name);
            EXPECT_TRUE(near(c.widgets[i].box, fresh.widgets[i].box))
                << c.widgets[i].name << " " << Describe(c.widgets[i].box) << " vs a fresh start's "
                << Describe(fresh.widgets[i].box);
            ASSERT_EQ(c.widgets[i].layout.size(), fresh.widgets[i].layout.size());
            for (std::size_t k = 0; k < c.widgets[i].layout.size(); ++k) {
                EXPECT_TRUE(near(c.widgets[i].layout[k].second, fresh.widgets[i].layout[k].second))
                    << c.widgets[i].name << ": " << c.widgets[i].layout[k].first;
            }
        }
    }

    // The objects placed off stage now: the pots parked where they wait, and the hands while they
    // rest. Not one of their pixels may reach the picture: drawn with them and without them (on a
    // render layer no camera shows) the frame is the same.
    static void CheckNothingOffStageIsDrawn(State state, const std::string& where) {
        SCOPED_TRACE(where);
        Level* level = GameManager::Instance() ? GameManager::Instance()->Level() : nullptr;
        ASSERT_NE(level, nullptr);
        std::vector<gp::GameObject*> offStage;
        for (int i = 0; i < 3; ++i) {
            if (GlitterPot* pot = level->GetGlitterPot(i); pot && pot->IsParked())
                offStage.push_back(pot->GetGameObject());
        }
        EXPECT_GE(offStage.size(), state == COMPLETE ? 3u : 2u) << "pots parked";
        const auto* animator = level->GetGameObject()->GetComponent<gp::Animator>();
        const bool handsRest =
            animator && animator->GetCurrentStateInfo().shortNameHash == gp::Animator::StringToHash("Rest");
        if (state == HINT || state == SETTINGS) {
            EXPECT_TRUE(handsRest) << "the hands wait off stage";
        }
        if (handsRest) {
            gp::GameObject* hands = Descendant(level->GetGameObject(), "Hands");
            ASSERT_NE(hands, nullptr);
            offStage.push_back(hands);
        }
        const gp::Image with = Redraw();
        std::vector<std::pair<gp::GameObject*, int>> layers;
        for (gp::GameObject* root : offStage) {
            std::vector<gp::GameObject*> stack{root};
            while (!stack.empty()) {
                gp::GameObject* go = stack.back();
                stack.pop_back();
                layers.emplace_back(go, go->GetLayer());
                go->SetLayer(HIDDEN_LAYER);
                for (gp::Transform* c : go->GetTransform()->Children()) stack.push_back(c->GetGameObject());
            }
        }
        const gp::Image without = Redraw();
        for (const auto& [go, layer] : layers) go->SetLayer(layer);
        ASSERT_EQ(with.pixels.size(), without.pixels.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < with.pixels.size(); i += 4) {
            differing += with.pixels[i] != without.pixels[i] || with.pixels[i + 1] != without.pixels[i + 1] ||
                         with.pixels[i + 2] != without.pixels[i + 2];
        }
        EXPECT_EQ(differing, 0u) << "pixels drawn by " << offStage.size() << " objects placed off stage";
    }

    static void Shot(const std::string& name) {
        const char* dir = std::getenv("GP_LAYOUT_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        Redraw().SavePng(std::filesystem::path(dir) / (name + ".png"));
    }

    // Plays to each state in turn; `at` runs at each.
    template <class Fn>
    void PlayThrough(const Size& size, Fn at) {
        GameScreen* game = nullptr;
        ASSERT_TRUE(PlayUntil([&] {
            game = dynamic_cast<GameScreen*>(TopScreen());
            return game && game->IsHintShown();
        })) << "the first-time hint never showed";
        at(HINT);

        // The gear: a click at its centre opens the settings over the game.
        auto* gear = game->GetGameObject()->GetComponentInChildren<LMUserInterface::SettingsButton>();
        ASSERT_NE(gear, nullptr);
        const Rect g = gear->GetGameObject()->GetComponent<gp::ui::RectTransform>()->GetScreenRect();
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, g.Center()});
        gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, g.Center()});
        Ticks(40);  // its opening animation
        ASSERT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 1) << size.Name();
        at(SETTINGS);
        // Escape, the back button, closes it.
        gp::Input::QueueKeyEvent({gp::Key::ESCAPE, true});
        gp::Input::QueueKeyEvent({gp::Key::ESCAPE, false});
        Ticks(40);
        ASSERT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 0) << size.Name();

        ASSERT_TRUE(PlayUntil([&] {
            auto* screen = dynamic_cast<GameScreen*>(TopScreen());
            return screen && screen->IsTapPromptShown();
        })) << "no tap prompt";
        at(PROMPT);
        ASSERT_TRUE(PlayUntil([] { return dynamic_cast<LevelCompleteScreen*>(TopScreen()) != nullptr; }))
            << "the level never completed";
        Ticks(80);  // the card's stars have popped; the built-in player waits longer before it moves on
        ASSERT_NE(dynamic_cast<LevelCompleteScreen*>(TopScreen()), nullptr);
        at(COMPLETE);
    }

    static constexpr int HIDDEN_LAYER = 31;  // in no camera's culling mask
};

// Each size is its own test, so that they run side by side: a fresh start there, and a start at
// 540 x 960 that is resized there and back at each state.
class WindowLayout : public WindowLayoutTest, public ::testing::WithParamInterface<Size> {};

TEST_P(WindowLayout, ScreensLieInThePicturesFrameAndAResizeLaysOutAsAFreshStart) {
    const Size size = GetParam();
    const bool reference = size.width == REFERENCE.width && size.height == REFERENCE.height;
    std::vector<Capture> fresh;
    Start(size, "fresh");
    PlayThrough(size, [&](State state) {
        const std::string where = size.Name() + ", " + STATE_NAMES[state];
        fresh.push_back(Take(state));
        CheckAlone(fresh.back(), where);
        if (state != SETTINGS) {
            // The settings are on every screen of the game, beside the picture.
            for (const char* control : {"SettingsButton", "SoundWidget"}) {
                EXPECT_TRUE(std::any_of(fresh.back().widgets.begin(), fresh.back().widgets.end(),
                                        [&](const Widget& w) { return w.name == control; }))
                    << where << ": no " << control;
            }
            // ... and never over the picture.
            EXPECT_GT(fresh.back().paper.Width(), 0.5f * fresh.back().frame.Width())
                << where << ": the paper in sight";
            for (const Widget& w : fresh.back().widgets) {
                if (w.name != "SettingsButton" && w.name != "SoundWidget") continue;
                EXPECT_FALSE(Overlap(w.box, fresh.back().paper))
                    << where << ": " << w.name << " " << Describe(w.box) << " over the paper "
                    << Describe(fresh.back().paper);
            }
        }
        if (state != SETTINGS) CheckNothingOffStageIsDrawn(state, where);
        Shot(size.Name() + "-" + STATE_NAMES[state]);
    });
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_EQ(fresh.size(), std::size_t(STATE_COUNT));
    if (reference) return;

    // At 540 x 960 each state is the reference for the sizes relative to the frame; resized to this
    // size, the window is laid out, in the first frame that has the new size (drawn without a tick
    // in between), exactly as the fresh start here; resized back, as it was.
    Start(REFERENCE, "resized");
    int at = 0;
    PlayThrough(REFERENCE, [&](State state) {
        const std::string where = REFERENCE.Name() + " resized to " + size.Name() + ", " + STATE_NAMES[state];
        const Capture before = Take(state);
        CheckRelative(fresh[at], before,
                      size.Name() + " against " + REFERENCE.Name() + ", " + STATE_NAMES[state]);
        gp::Window::SetSize(size.width, size.height);
        gp::Engine::RunDisplayFrame(0.0);  // the new size arrives; no tick is due
        ASSERT_EQ(gp::Screen::Width(), size.width);
        ASSERT_EQ(gp::Screen::Height(), size.height);
        CheckSameLayout(Take(state), fresh[at], where);
        if (state != SETTINGS) CheckNothingOffStageIsDrawn(state, where);
        if (state == HINT) Shot("resized-to-" + size.Name() + "-" + STATE_NAMES[state]);
        gp::Window::SetSize(REFERENCE.width, REFERENCE.height);
        gp::Engine::RunDisplayFrame(0.0);
        CheckSameLayout(Take(state), before, where + " and back");
        ++at;
    });
}

INSTANTIATE_TEST_SUITE_P(SevenSizes, WindowLayout, ::testing::ValuesIn(SIZES),
                         [](const ::testing::TestParamInfo<Size>& info) { return info.param.Name(); });

// The start, game-over and level-select screens are never shown by the game today; if they are,
// they carry the gear and the sound widget too, in the picture's frame, over nothing else, and
// the gear opens the settings.
TEST_F(WindowLayoutTest, TheScreensNotShownTodayAlsoCarryTheSettingsInTheFrame) {
    using ID = GameScreenManager::ScreenID;
    const std::pair<ID, const char*> screens[] = {
        {ID::START_SCREEN, "start"}, {ID::GAME_OVER, "game-over"}, {ID::LEVEL_SELECT, "level-select"}};
    for (const Size size : {REFERENCE, Size{1280, 720}, Size{2560, 1080}}) {
        Start(size, "other-screens-" + size.Name());
        if (IsSkipped()) return;
        ASSERT_TRUE(PlayUntil([] { return dynamic_cast<GameScreen*>(TopScreen()) != nullptr; }));
        for (const auto& [id, name] : screens) {
            const std::string where = size.Name() + ", " + name;
            SCOPED_TRACE(where);
            ASSERT_NE(GameScreenManager::ReplaceScreen(id, false), nullptr);
            Ticks(40);  // its opening animation
            const Capture c = Take(HINT);
            // The twinkles are a decoration around the title, not a control.
            Capture controls = c;
            std::erase_if(controls.widgets, [](const Widget& w) { return w.name.rfind("Twinkle", 0) == 0; });
            CheckAlone(controls, where);
            for (const char* control : {"SettingsButton", "SoundWidget"}) {
                EXPECT_TRUE(std::any_of(c.widgets.begin(), c.widgets.end(),
                                        [&](const Widget& w) { return w.name == control; }))
                    << where << ": no " << control;
            }
            Shot(size.Name() + "-" + name);
            auto* gear =
                TopScreen()->GetGameObject()->GetComponentInChildren<LMUserInterface::SettingsButton>();
            ASSERT_NE(gear, nullptr);
            const Rect g = gear->GetGameObject()->GetComponent<gp::ui::RectTransform>()->GetScreenRect();
            gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::PRESS, g.Center()});
            gp::Input::QueuePointerEvent({gp::PointerEvent::Kind::RELEASE, g.Center()});
            Ticks(40);
            EXPECT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 1);
            gp::Input::QueueKeyEvent({gp::Key::ESCAPE, true});
            gp::Input::QueueKeyEvent({gp::Key::ESCAPE, false});
            Ticks(40);
            EXPECT_EQ(LMCore::UI::PopUpBase::NumPopupsActive(), 0);
        }
    }
}

}  // namespace
