/*
 * Keeps the declared flags in a vector, in the order of their first declaration, and the run's
 * values in a separate map. Neither checks the other: a declared flag has no value until Set, and
 * Set takes names that were never declared.
 */
#include "engine/base/ProgramFlags.h"

#include <algorithm>

#include "engine/base/Numbers.h"

namespace gp {

void ProgramFlags::Add(Flag flag) {
    auto same = std::find_if(m_declared.begin(), m_declared.end(),
                             [&flag](const Flag& declared) { return declared.name == flag.name; });
    if (same != m_declared.end()) {
        *same = std::move(flag);
    } else {
        m_declared.push_back(std::move(flag));
    }
}

// The pointer leads into m_declared, so an Add that grows the vector leaves it dangling.
const ProgramFlags::Flag* ProgramFlags::Find(std::string_view name) const {
    for (const Flag& flag : m_declared) {
        if (flag.name == name) return &flag;
    }
    return nullptr;
}

void ProgramFlags::Set(std::string_view name, std::string value) {
    m_values.insert_or_assign(std::string(name), std::move(value));
}

bool ProgramFlags::IsSet(std::string_view name) const { return m_values.find(name) != m_values.end(); }

// Text such as "12x", or a switch's empty value, gives the fallback; 0 or -3 come back as they
// are.
long long ProgramFlags::Count(std::string_view name, long long fallback) const {
    const auto it = m_values.find(name);
    long long value = 0;
    if (it == m_values.end() || Numbers::Parse(it->second, value) != Numbers::Result::OK) return fallback;
    return value;
}

std::string ProgramFlags::Text(std::string_view name, std::string fallback) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

}  // namespace gp
