/*
 * Lays out the UI trees and keeps the resulting flat list of graphics for hit tests and drawing.
 * Run empties the list, sizes each root canvas and sends a Walker down its tree, which carries the
 * matrix to canvas space and the parent's rectangle from level to level. RaycastAll and
 * BuildGeometry lay nothing out themselves: they read what the last Run left, so Run has to come
 * first.
 */
#include "engine/ui/CanvasUpdate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace gp::ui {
namespace {

// One list shared by all calls: the reference that Run returns shows new contents after the next
// Run.
std::vector<UIElement>& List() {
    static std::vector<UIElement> elements;
    return elements;
}

struct Walker {
    Canvas* canvas;
    float scale;
    std::vector<UIElement>& out;

    // Adds an object's own graphics before visiting its children, which puts the children later in
    // draw order.
    void Visit(GameObject* go, const Mat4& toCanvas, const Rect& rect) {
        // Arranges the children before the loop below lays each of them out.
        if (auto* group = go->GetComponent<VerticalLayoutGroup>(); group && group->IsActiveAndEnabled()) {
            SceneRuntime::Guard(group, "layout", [&] { group->Arrange(rect); });
        }
        for (Selectable* s : go->GetComponents<Selectable>()) s->RefreshLook();
        for (Graphic* g : go->GetComponents<Graphic>()) {
            if (g->IsActiveAndEnabled()) out.push_back({g, canvas, toCanvas, rect, scale});
        }
        for (Transform* child : go->GetTransform()->Children()) {
            GameObject* c = child->GetGameObject();
            if (!c->IsActiveSelf()) continue;
            Rect childRect = rect;
            RectTransform* rt = c->GetComponent<RectTransform>();
            if (rt) {
                // The fitter sets anchors, size and position, so it has to run before LayOut.
                if (auto* fitter = c->GetComponent<AspectRatioFitter>();
                    fitter && fitter->IsActiveAndEnabled()) {
                    fitter->Fit(*rt, rect);
                }
                rt->LayOut(rect);
                childRect = rt->GetRect();
            }
            const Mat4 childToCanvas = toCanvas * child->GetLocalMatrix();
            if (rt) rt->SetLayoutResult(childToCanvas, scale);
            Visit(c, childToCanvas, childRect);
        }
    }
};

}  // namespace

const std::vector<UIElement>& CanvasUpdate::Run() { return Run(Canvas::ScreenSize()); }

const std::vector<UIElement>& CanvasUpdate::Run(Vec2 screen) {
    std::vector<UIElement>& out = List();
    out.clear();
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->UpdateScale(screen);
        const Vec2 size = canvas->GetSize();
        // The canvas's own origin is its centre, like any element with the default pivot.
        const Rect rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
        // Moves the centred origin so that canvas space starts at a corner: for a 400 by 800
        // canvas, (-200, -400) becomes (0, 0) and the centre becomes (200, 400).
        const Mat4 toCanvas = glm::translate(Mat4(1), Vec3(size * 0.5f, 0));
        if (RectTransform* rt = canvas->GetRectTransform()) {
            rt->SetAsCanvasRoot(rect);
            rt->SetLayoutResult(toCanvas, canvas->GetScaleFactor());
        }
        Walker{canvas, canvas->GetScaleFactor(), out}.Visit(canvas->GetGameObject(), toCanvas, rect);
    }
    return out;
}

const std::vector<UIElement>& CanvasUpdate::Elements() { return List(); }

std::vector<Graphic*> CanvasUpdate::RaycastAll(Vec2 pixels) {
    std::vector<Graphic*> hits;
    const std::vector<UIElement>& list = List();
    // Reverse draw order, so the graphic drawn last is the first hit.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->graphic->IsRaycastTarget()) continue;
        // Pixels become canvas units, then the element's own space: at scale 1.5, pixel (300, 600)
        // is canvas point (200, 400).
        const Vec4 local = glm::inverse(it->localToCanvas) * Vec4(pixels / it->scaleFactor, 0, 1);
        if (it->rect.Contains(Vec2(local))) hits.push_back(it->graphic);
    }
    return hits;
}

void CanvasUpdate::BuildGeometry(UIGeometry& out) {
    out.Clear();
    const std::vector<UIElement>& list = List();
    // A separate loop, so every Prepare call comes before the first Populate.
    for (const UIElement& e : list) {
        SceneRuntime::Guard(e.graphic, "Prepare", [&] { e.graphic->Prepare(e.rect, e.scaleFactor); });
    }
    for (const UIElement& e : list) {
        // The scale is applied after localToCanvas, turning canvas units into screen pixels.
        out.SetTransform(glm::scale(Mat4(1), Vec3(e.scaleFactor, e.scaleFactor, 1)) * e.localToCanvas);
        SceneRuntime::Guard(e.graphic, "Populate", [&] { e.graphic->Populate(e.rect, e.scaleFactor, out); });
    }
}

}  // namespace gp::ui
