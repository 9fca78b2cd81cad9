#pragma once
// One competitor of the ranking: a name, points and whether it is the player on this device. It
// enters the ranking when created and leaves it when destroyed; changing its points asks the
// ranking for a re-sort at the end of the frame.
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"

namespace LMGameplay {

class RankedPlayer : public gp::Behaviour {
public:
    // Without a re-sort request.
    void Init(const std::string& name, bool isLocalPlayer);
    void ChangeName(const std::string& _name) { m_name = _name; }
    const std::string& GetName() const { return m_name; }
    void AddPoints(std::int32_t points);
    void SetPoints(std::int32_t points);
    // Points back to 0, without a re-sort request.
    void Reset() { m_points = 0; }

    const std::string& Name() const { return m_name; }
    std::int32_t Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

    void Awake() override;
    void OnDestroy() override;

private:
    GP_REFLECT_ACCESS(RankedPlayer);

    std::int32_t m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

}  // namespace LMGameplay
