/*
 * Fills one ranking row from a player and a 0-based place, pushing texts, colours and a size limit
 * into the UI parts it refers to. Name and position texts are required, while points text,
 * background and icon may be left unset. Init can be called again on the same cell for another
 * player or place, which is how live rows are refreshed.
 */
#include "gameplay_template/Score/RankingCell.h"

#include "engine/reflect/Reflect.h"
#include "gameplay_template/Helpers/NumberFormat.h"
#include "gameplay_template/Score/RankedPlayer.h"

GP_REFLECT(LMGameplay::RankingCell) {
    using LMGameplay::RankingCell;
    t.Base<gp::Behaviour>();
    t.Field("m_pointsFormat", &RankingCell::m_pointsFormat);
    t.Field("m_background", &RankingCell::m_background);
    t.Field("m_icon", &RankingCell::m_icon);
    t.Field("m_nameText", &RankingCell::m_nameText);
    t.Field("m_pointsText", &RankingCell::m_pointsText);
    t.Field("m_positionText", &RankingCell::m_positionText);
    t.Field("m_fontSizeChangePerPosition", &RankingCell::m_fontSizeChangePerPosition);
    t.Field("m_colorLocalPlayerDifferent", &RankingCell::m_colorLocalPlayerDifferent);
    t.Field("m_otherBackgroundColor", &RankingCell::m_otherBackgroundColor);
    t.Field("m_playeBackgroundrColor", &RankingCell::m_playeBackgroundrColor);
    t.Field("m_otherTextColor", &RankingCell::m_otherTextColor);
    t.Field("m_playerTextColor", &RankingCell::m_playerTextColor);
    t.Field("m_colorWinningPositions", &RankingCell::m_colorWinningPositions);
    t.Field("m_firstColor", &RankingCell::m_firstColor);
    t.Field("m_secondColor", &RankingCell::m_secondColor);
    t.Field("m_thirdColor", &RankingCell::m_thirdColor);
    t.Field("m_normalColor", &RankingCell::m_normalColor);
}

namespace LMGameplay {

void RankingCell::Init(const RankedPlayer& player, std::int32_t position) {
    gp::ui::Text& name = *m_nameText.Checked();
    name.SetText(player.Name());
    if (gp::ui::Text* points = m_pointsText.Get())
        points->SetText(NumberFormat::Composite(m_pointsFormat, std::to_string(player.Points())));
    // With the flag off, background and name keep the colours they were authored with. With it on,
    // both branches write a colour, so a reused row does not keep the local player's look.
    if (m_colorLocalPlayerDifferent) {
        if (gp::ui::Image* background = m_background.Get())
            background->SetColor(player.IsLocalPlayer() ? m_playeBackgroundrColor : m_otherBackgroundColor);
        name.SetColor(player.IsLocalPlayer() ? m_playerTextColor : m_otherTextColor);
    }
    // Widened before the 1 is added, so even the largest 32-bit place cannot overflow.
    m_positionText.Checked()->SetText(std::to_string(static_cast<std::int64_t>(position) + 1));
    // Only the upper limit depends on the place: font size 40 with a change of 2 gives 40 for the
    // first row and 34 at position 3.
    name.SetBestFitRange(name.GetResizeTextMinSize(),
                         name.GetFontSize() - position * m_fontSizeChangePerPosition);
    if (m_colorWinningPositions) {
        if (gp::ui::Image* icon = m_icon.Get()) {
            icon->SetColor(position == 0   ? m_firstColor
                           : position == 1 ? m_secondColor
                           : position == 2 ? m_thirdColor
                                           : m_normalColor);
        }
    }
}

}  // namespace LMGameplay
