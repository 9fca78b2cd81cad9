#pragma once
// One row of a ranking: the player's name, points ("{0}pts" gives "120pts") and position (1-based),
// optionally coloured for the local player and for the first three places, and with the name's
// largest automatic size shrinking by m_fontSizeChangePerPosition per place.
#include <cstdint>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace LMGameplay {

class RankedPlayer;

class RankingCell : public gp::Behaviour {
public:
    // position is 0-based.
    void Init(const RankedPlayer& player, std::int32_t position);

private:
    GP_REFLECT_ACCESS(RankingCell);

    std::string m_pointsFormat = "{0}pts";
    gp::Ref<gp::ui::Image> m_background;
    gp::Ref<gp::ui::Image> m_icon;
    gp::Ref<gp::ui::Text> m_nameText;
    gp::Ref<gp::ui::Text> m_pointsText;
    gp::Ref<gp::ui::Text> m_positionText;
    std::int32_t m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    gp::Color m_otherBackgroundColor = gp::Color(0, 0, 0, 1);
    gp::Color m_playeBackgroundrColor = gp::Color(0.5f, 0.5f, 0.5f, 1);
    gp::Color m_otherTextColor = gp::Color(0, 0, 0, 1);
    gp::Color m_playerTextColor = gp::Color(0.5f, 0.5f, 0.5f, 1);
    bool m_colorWinningPositions = true;
    gp::Color m_firstColor = gp::Color(1, 0.92156863f, 0.015686275f, 1);
    gp::Color m_secondColor = gp::Color(0.5f, 0.5f, 0.5f, 1);
    gp::Color m_thirdColor = gp::Color(1, 0, 1, 1);
    gp::Color m_normalColor = gp::Color(0, 0, 0, 1);
};

}  // namespace LMGameplay
