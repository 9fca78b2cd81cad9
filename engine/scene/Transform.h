#pragma once
// Position, rotation and scale of a game object relative to its parent, and its place among its
// siblings (child order is the sibling index; it is also the UI's draw order). Axes: +x right,
// +y up, +z forward.
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace gp {

enum class Space { SELF, WORLD };

class Transform final : public Component {
public:
    Transform* GetParent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot();

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Throws IndexError outside [0, count).
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a path of child names separated by '/'; nullptr when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    const Vec3& GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& p) { m_localPosition = p; }
    const Quat& GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& q) { m_localRotation = glm::normalize(q); }
    const Vec3& GetLocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& s) { m_localScale = s; }
    Vec3 GetLocalEulerAngles() const { return ToEulerDegrees(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { m_localRotation = EulerDegrees(degrees); }

    Vec3 GetPosition() const;
    void SetPosition(const Vec3& p);
    Quat GetRotation() const;
    void SetRotation(const Quat& q);
    Vec3 GetEulerAngles() const { return ToEulerDegrees(GetRotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
    // World scale as the product of the scales up the chain (exact without rotated non-uniform
    // parents).
    Vec3 GetLossyScale() const;

    Vec3 Right() const { return GetRotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return GetRotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return GetRotation() * Vec3(0, 0, 1); }

    Mat4 GetLocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return GetRotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(GetRotation()) * d; }

    void Translate(const Vec3& delta, Space space = Space::SELF);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::SELF);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::SELF);
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

private:
    friend class GameObject;
    friend class SceneRuntime;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
};

}  // namespace gp
