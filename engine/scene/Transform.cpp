/*
 * Keeps the parent and child links of game objects and does the pose arithmetic over them. Only
 * local position, rotation and scale are stored; world values are worked out along the parent
 * chain on each call, and world setters convert back through the parent. Objects without a parent
 * take their sibling order from the scene's root list, which is changed through SceneRuntime.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {

Transform* Transform::GetRoot() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    return At(const_cast<std::vector<Transform*>&>(m_children), index);
}

// A linear search among the siblings or the scene's roots; an object with neither parent nor scene
// gets 0.
int Transform::GetSiblingIndex() const {
    if (m_parent) {
        auto& c = m_parent->m_children;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    GameObject* go = GetGameObject();
    if (Scene* scene = go->GetScene()) {
        auto& roots = scene->GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), go);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent) {
        auto& c = m_parent->m_children;
        c.erase(std::find(c.begin(), c.end(), this));
        // Clamped after the removal, so the index refers to the list without this child. Moving A
        // to 2 in [A, B, C] leaves [B, C] and gives [B, C, A].
        index = std::clamp(index, 0, static_cast<int>(c.size()));
        c.insert(c.begin() + index, this);
        return;
    }
    GameObject* go = GetGameObject();
    if (Scene* scene = go->GetScene()) {
        // RemoveRoot clears the object's scene, hence the local copy for AddRoot.
        SceneRuntime::RemoveRoot(go);
        SceneRuntime::AddRoot(scene, go, index);
    }
}

// An index beyond any real child count: it is clamped for children and appended for roots.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// "Arm/Hand" looks for Arm, then for Hand under it; an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->m_children) {
            if (c->GetGameObject()->GetName() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    GameObject* go = GetGameObject();
    if (parent && parent->IsChildOf(this)) {
        Log::Error(Str("cannot parent ", go->GetPath(), " under its own descendant"));
        return;
    }
    if (parent && parent->GetGameObject()->IsTemplate() != go->IsTemplate()) {
        Log::Error(Str("cannot mix template and live objects when parenting ", go->GetPath()));
        return;
    }
    // Read before the links change, since these getters walk m_parent.
    const Vec3 worldPos = GetPosition();
    const Quat worldRot = GetRotation();
    const Vec3 worldScale = GetLossyScale();
    Scene* previousScene = go->GetScene();

    if (m_parent) {
        auto& c = m_parent->m_children;
        c.erase(std::find(c.begin(), c.end(), this));
    } else {
        SceneRuntime::RemoveRoot(go);
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    } else if (!go->IsTemplate()) {
        // A detached object stays in the scene it was in; with none, it goes to the active scene.
        SceneRuntime::AddRoot(previousScene ? previousScene : SceneRuntime::ActiveScene(), go);
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 3 under a parent scale of 2 gives local 1.5. An axis where the parent scale
        // is 0 takes the world scale, avoiding a division by zero.
        const Vec3 parentScale = parent ? parent->GetLossyScale() : Vec3(1);
        m_localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // Comes last because it can run hooks, which must see the finished links and pose and may
    // destroy this object.
    if (!go->IsTemplate()) SceneRuntime::Refresh(go);
}

// Applied to a point, this scales first, then rotates, then translates.
Mat4 Transform::GetLocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    return m;
}

Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 m = GetLocalMatrix();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Transform* p = m_parent; p; p = p->m_parent) m = p->GetLocalMatrix() * m;
    return m;
}

Vec3 Transform::GetPosition() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vec3& p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
}

Quat Transform::GetRotation() const {
    return m_parent ? m_parent->GetRotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quat& q) {
    // Removes the parent's world rotation from q; normalizing keeps rounding errors from building
    // up.
    m_localRotation = glm::normalize(m_parent ? glm::inverse(m_parent->GetRotation()) * q : q);
}

Vec3 Transform::GetLossyScale() const {
    Vec3 s = m_localScale;
    for (const Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(p, 1.0f));
}

void Transform::Translate(const Vec3& delta, Space space) {
    if (space == Space::WORLD) {
        SetPosition(GetPosition() + delta);
    } else {
        // The delta follows the object's rotation but not its scale, so a length of 1 moves it 1
        // world unit.
        SetPosition(GetPosition() + TransformDirection(delta));
    }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = EulerDegrees(eulerDegrees);
    if (space == Space::SELF) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        m_localRotation = glm::normalize(m_localRotation * r);
    } else {
        SetRotation(r * GetRotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    // The axis may have any length except zero, which cannot be normalized.
    const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::SELF) {
        m_localRotation = glm::normalize(m_localRotation * r);
    } else {
        SetRotation(r * GetRotation());
    }
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - GetPosition();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

}  // namespace gp
