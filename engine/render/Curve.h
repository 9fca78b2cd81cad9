#pragma once
// A value along a normalised parameter (0 to 1), linear between keys and flat beyond the first and
// last key. Line widths use it along the line's length.
#include <vector>

namespace gp {

struct CurveKey {
    float time = 0;  // 0 to 1
    float value = 0;
    bool operator==(const CurveKey&) const = default;
};

class Curve {
public:
    Curve(float constant = 1.0f) : m_keys{{0.0f, constant}} {}  // NOLINT: a constant reads as one
    // Keys are sorted by time.
    explicit Curve(std::vector<CurveKey> keys);
    static Curve Linear(float startValue, float endValue) {
        return Curve({{0.0f, startValue}, {1.0f, endValue}});
    }

    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return m_keys; }
    void SetKeys(std::vector<CurveKey> keys);
    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> m_keys;  // never empty; an empty list reads as the constant 1
};

}  // namespace gp
