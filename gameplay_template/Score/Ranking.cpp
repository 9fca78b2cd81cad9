#include "gameplay_template/Score/Ranking.h"

#include <algorithm>
#include <exception>
#include <locale>
#include <string>

#include "engine/app/Engine.h"
#include "engine/base/FrameStages.h"
#include "engine/reflect/Reflect.h"
#include "gameplay_template/Score/RankedPlayer.h"

GP_REFLECT(LMGameplay::Ranking) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_scoreChanged", &LMGameplay::Ranking::m_scoreChanged);
}

namespace LMGameplay {

namespace {

// The user's locale (LANG, LC_ALL ...), or the classic one where that names no installed locale.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

std::locale& Collation() {
    static std::locale s_collation = UserLocale();
    return s_collation;
}

// The locale's order (accents and case as its language sorts them); names it holds equal are
// ordered by their bytes, since the sort needs a total order.
int CompareNames(const std::string& a, const std::string& b) {
    const auto& collate = std::use_facet<std::collate<char>>(Collation());
    const int c = collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
    if (c != 0) return c < 0 ? -1 : 1;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

// The list is the process's, but the players in it belong to one engine run.
void ForgetAtStop(std::vector<gp::Ref<RankedPlayer>>& list) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    gp::Engine::AtStop([&list] {
        list.clear();
        registered = false;
    });
}

}  // namespace

void Ranking::Init() {
    // After every LateUpdate of the frame (those run at order -100).
    m_resortStage = gp::FrameStages::Add(
        gp::FrameStage::LATE_UPDATE,
        [] {
            if (Ranking* ranking = Ranking::Instance()) ranking->ResortIfChanged();
        },
        100);
}

void Ranking::OnDestroy() {
    LMCore::Utils::BaseBehaviour::OnDestroy();
    if (m_resortStage != 0) gp::FrameStages::Remove(m_resortStage);
    m_resortStage = 0;
}

void Ranking::RegisterElement(RankedPlayer* rankedElement) {
    if (!rankedElement) return;
    ForgetAtStop(s_ranking);
    const gp::Ref<RankedPlayer> ref = rankedElement;
    if (std::find(s_ranking.begin(), s_ranking.end(), ref) == s_ranking.end()) s_ranking.push_back(ref);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer* rankedElement) {
    auto it = std::find_if(s_ranking.begin(), s_ranking.end(), [&](const gp::Ref<RankedPlayer>& r) {
        return r.GetId() == rankedElement->GetId();
    });
    if (it != s_ranking.end()) s_ranking.erase(it);
}

void Ranking::ScoreChanged() {
    if (Ranking* ranking = Instance()) ranking->m_scoreChanged = true;
}

void Ranking::Clear() { s_ranking.clear(); }

void Ranking::UseCollation(const std::locale& locale) { Collation() = locale; }

int Ranking::Compare(const RankedPlayer* x, const RankedPlayer* y) const {
    if (x == y) return 0;
    if (!x || !y) return x ? -1 : 1;
    if (x->Points() != y->Points()) return y->Points() < x->Points() ? -1 : 1;
    // Two local players (a split screen) are ordered by name like anyone else: a comparison that
    // put each before the other would not be an order at all.
    if (x->IsLocalPlayer() != y->IsLocalPlayer()) return x->IsLocalPlayer() ? -1 : 1;
    return CompareNames(y->Name(), x->Name());
}

std::vector<RankedPlayer*> Ranking::RankedPlayers() {
    std::vector<RankedPlayer*> players;
    players.reserve(s_ranking.size());
    for (const auto& ref : s_ranking) {
        if (RankedPlayer* p = ref.Get()) players.push_back(p);
    }
    return players;
}

void Ranking::ResortIfChanged() {
    if (!m_scoreChanged) return;
    std::stable_sort(s_ranking.begin(), s_ranking.end(),
                     [this](const auto& a, const auto& b) { return Compare(a.Get(), b.Get()) < 0; });
    RankingChanged.Raise();
    m_scoreChanged = false;
}

}  // namespace LMGameplay
