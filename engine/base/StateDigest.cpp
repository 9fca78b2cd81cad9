/*
 * Hashes a process-wide list of parts into one number: each part fills a hasher of its own, and
 * Compute feeds the part's name and finished digest to an outer hasher in list order. AddPart
 * keeps the list sorted, so the order of registration matters only between parts that share both
 * order and name. The registry has no lock, so its callers must not overlap.
 */
#include "engine/base/StateDigest.h"

#include <algorithm>
#include <vector>

namespace gp {
namespace {

struct Entry {
    int id = 0;
    std::string name;
    int order = 0;
    StateDigest::Part part;
};

struct Registry {
    std::vector<Entry> parts;
    int nextId = 1;
};

Registry& Parts() {
    static Registry registry;
    return registry;
}

}  // namespace

// Each call pads its own tail, so eight bytes in one call and 4 + 4 in two give different states;
// a part has to split its data the same way in both runs.
void StateHasher::Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    m_length += size;
    // Eight bytes at a time: a digest every tick of 50,000 grains stays well below a millisecond.
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        m_state = Mix(m_state ^ word) + 0x9E3779B97F4A7C15ull;
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, size);
        // At most seven bytes are left, so on a little-endian machine the top byte is free for
        // their number, which tells one zero byte from two.
        m_state = Mix(m_state ^ word ^ (static_cast<std::uint64_t>(size) << 56)) + 0x9E3779B97F4A7C15ull;
    }
}

int StateDigest::AddPart(std::string name, int order, Part part) {
    Registry& r = Parts();
    r.parts.push_back({r.nextId, std::move(name), order, std::move(part)});
    std::stable_sort(r.parts.begin(), r.parts.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    return r.nextId++;
}

void StateDigest::RemovePart(int id) {
    std::erase_if(Parts().parts, [id](const Entry& e) { return e.id == id; });
}

StateDigest::Result StateDigest::Compute() {
    Result result;
    StateHasher all;
    // A copy: a part may not add or remove parts, but nothing breaks if one does.
    const std::vector<Entry> parts = Parts().parts;
    for (const Entry& e : parts) {
        StateHasher hasher;
        const std::string summary = e.part ? e.part(hasher) : std::string();
        // A part without a function still counts, by its name and the digest of an untouched
        // hasher.
        all.Text(e.name);
        all.Value(hasher.Digest());
        if (summary.empty()) continue;
        if (!result.summary.empty()) result.summary += ", ";
        result.summary += summary;
    }
    result.digest = all.Digest();
    return result;
}

std::string StateDigest::Hex(std::uint64_t digest) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the last digit backwards, so leading zeros stay: 0x2f ends in "2f" after fourteen
    // zeros.
    for (int i = 15; i >= 0; --i, digest >>= 4) out[static_cast<std::size_t>(i)] = HEX[digest & 15];
    return out;
}

std::string StateDigest::Line(long long tick, const Result& result) {
    std::string line = "state: tick " + std::to_string(tick) + ", digest " + Hex(result.digest);
    if (!result.summary.empty()) line += " (" + result.summary + ")";
    return line;
}

}  // namespace gp
