#pragma once
// The trigger contacts of the last step, as pairs of collider instance ids, and what changed since:
// pairs that began overlapping and pairs that stopped.
#include <cstdint>
#include <vector>

namespace gp {

struct ContactPair {
    std::uint64_t a = 0;  // instance ids, a < b
    std::uint64_t b = 0;

    auto operator<=>(const ContactPair&) const = default;
};

class TriggerContacts {
public:
    // `current` holds this step's overlapping pairs (any order, no duplicates) and becomes the
    // contact set; it is handed back holding the old set, as a buffer for the next step. The
    // pairs that are new and the pairs that ended come out sorted.
    void Update(std::vector<ContactPair>& current, std::vector<ContactPair>* began,
                std::vector<ContactPair>* ended);
    // Drops every contact of a collider without reporting an end: it was switched off or destroyed.
    void Forget(std::uint64_t collider);
    void Clear() { m_pairs.clear(); }
    const std::vector<ContactPair>& Pairs() const { return m_pairs; }

private:
    std::vector<ContactPair> m_pairs;  // sorted
};

}  // namespace gp
