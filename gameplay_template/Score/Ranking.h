#pragma once
// The process-wide list of ranked players, kept in order: most points first; on equal points the
// local player first, then names in descending order ("Zoe" before "Anna") as the user's locale
// collates them (its std::collate; the classic locale when the user's is not installed). Point
// changes only mark the list; it is sorted once at the end of the frame (after every LateUpdate),
// and then RankingChanged is raised, so any number of changes in a frame cost one sort and one
// callback.
#include <locale>
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/base/MulticastEvent.h"
#include "engine/scene/Ref.h"

namespace LMGameplay {

class RankedPlayer;

class Ranking : public LMCore::Utils::MonoSingleton<Ranking> {
public:
    using BasicDelegate = gp::MulticastEvent<>;

    // After each re-sort.
    static inline BasicDelegate RankingChanged;

    // Appends a player not yet listed and asks for a re-sort.
    static void RegisterElement(RankedPlayer* rankedElement);
    // Removes a listed player; no re-sort and no callback.
    static void DeregisterElement(RankedPlayer* rankedElement);
    // Asks for a re-sort at the end of this frame.
    static void ScoreChanged();
    // Empties the list; no callback.
    static void Clear();
    // The locale whose collation orders names from now on (the user's until then).
    static void UseCollation(const std::locale& locale);

    // Negative puts x first. Players that are gone (none) sort last.
    int Compare(const RankedPlayer* x, const RankedPlayer* y) const;

    // The players in ranking order (as of the last re-sort), gone ones skipped.
    static std::vector<RankedPlayer*> RankedPlayers();
    static std::size_t Count() { return s_ranking.size(); }

    // The end-of-frame re-sort, when one is due.
    void ResortIfChanged();

    void OnDestroy() override;

protected:
    void Init() override;

private:
    GP_REFLECT_ACCESS(Ranking);

    static inline std::vector<gp::Ref<RankedPlayer>> s_ranking;
    bool m_scoreChanged = false;
    int m_resortStage = 0;
};

}  // namespace LMGameplay
