/*
 * Finds which trigger contacts began and ended by comparing this step's sorted pairs with the
 * previous step's.
 */
#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <iterator>

namespace gp {

void TriggerContacts::Update(std::vector<ContactPair>& current, std::vector<ContactPair>* began,
                             std::vector<ContactPair>* ended) {
    std::sort(current.begin(), current.end());
    began->clear();
    ended->clear();
    // With old pairs (1,2), (1,3) and current (1,3), (2,3), began gets (2,3) and ended gets (1,2).
    // Both inputs must be sorted.
    std::set_difference(current.begin(), current.end(), m_pairs.begin(), m_pairs.end(),
                        std::back_inserter(*began));
    std::set_difference(m_pairs.begin(), m_pairs.end(), current.begin(), current.end(),
                        std::back_inserter(*ended));
    m_pairs.swap(current);
}

void TriggerContacts::Forget(std::uint64_t collider) {
    std::erase_if(m_pairs, [collider](const ContactPair& p) { return p.a == collider || p.b == collider; });
}

}  // namespace gp
