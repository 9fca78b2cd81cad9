#include "tools/artbake/Probes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/art/PaperFace.h"

namespace artbake {

namespace {

constexpr float INF = std::numeric_limits<float>::max();

// Far enough to lose against any real distance, small enough to add and subtract in doubles.
constexpr double FAR = 1e20;

// Squared distance transform along one line (Felzenszwalb and Huttenlocher): d[q] is the least
// (q - p)^2 + f[p].
void Transform1D(const std::vector<double>& f, std::vector<double>& d, int n) {
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -FAR * FAR;
    z[1] = FAR * FAR;
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) {  // never past k = 0, whose bound is below every meeting point
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = FAR * FAR;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        const int p = v[k];
        d[q] = (double(q) - p) * (double(q) - p) + f[p];
    }
}

// Distance in pixels from every pixel to the nearest pixel where `seed` is set.
std::vector<float> DistanceTo(const std::vector<bool>& seed, int w, int h) {
    std::vector<double> grid(std::size_t(w) * h);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = seed[i] ? 0.0 : FAR;
    std::vector<double> f(std::max(w, h)), d(std::max(w, h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[std::size_t(y) * w + x];
        Transform1D(f, d, h);
        for (int y = 0; y < h; ++y) grid[std::size_t(y) * w + x] = d[y];
    }
    std::vector<float> out(grid.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[std::size_t(y) * w + x];
        Transform1D(f, d, w);
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = d[x] >= FAR ? INF : float(std::sqrt(d[x]));
    }
    return out;
}

}  // namespace

std::vector<gp::Vec2> PlaceProbes(const gp::Image& mask, const ProbeSettings& settings) {
    const int w = mask.width, h = mask.height;
    const float pixelsPerUnit = float(w) / (2.0f * PaperFace::HALF_WIDTH);
    std::vector<bool> covered(std::size_t(w) * h), outside(std::size_t(w) * h);
    for (std::size_t i = 0; i < covered.size(); ++i) {
        covered[i] = mask.pixels[i * 4 + 3] >= 128;
        outside[i] = !covered[i];
    }
    // How far inside the shape each pixel lies, capped and in steps, so that among points deep
    // enough the nearest to where a probe is wanted wins.
    const std::vector<float> inside = DistanceTo(outside, w, h);
    const float capPixels = settings.depth * pixelsPerUnit;
    const float step = 0.05f * pixelsPerUnit;
    auto depthScore = [&](std::size_t i) { return std::floor(std::min(inside[i], capPixels) / step); };

    std::vector<gp::Vec2> probePixels;
    // The best pixel within [x0, x1) x [y0, y1) for a probe wanted at `want`: deepest (capped),
    // then nearest; false when the box holds no shape.
    auto bestIn = [&](int x0, int y0, int x1, int y1, gp::Vec2 want, gp::Vec2* out) {
        float bestScore = -1, bestDistance = INF;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                if (!covered[i]) continue;
                const float score = depthScore(i);
                const float distance = glm::length(gp::Vec2(x, y) - want);
                if (score > bestScore || (score == bestScore && distance < bestDistance)) {
                    bestScore = score;
                    bestDistance = distance;
                    *out = gp::Vec2(x, y);
                }
            }
        }
        return bestScore >= 0;
    };

    // One probe per square that the shape fills enough; squares centred on the face.
    const float cellPixels = settings.cell * pixelsPerUnit;
    const int columns = int(std::ceil(float(w) / cellPixels));
    const int rows = int(std::ceil(float(h) / cellPixels));
    const float originX = (float(w) - columns * cellPixels) * 0.5f;
    const float originY = (float(h) - rows * cellPixels) * 0.5f;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x0 = int(std::floor(originX + column * cellPixels));
            const int y0 = int(std::floor(originY + row * cellPixels));
            const int x1 = int(std::floor(originX + (column + 1) * cellPixels));
            const int y1 = int(std::floor(originY + (row + 1) * cellPixels));
            int area = 0;
            for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                    area += covered[std::size_t(y) * w + x];
            if (area < settings.minArea * cellPixels * cellPixels) continue;
            gp::Vec2 p;
            if (bestIn(x0, y0, x1, y1, gp::Vec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f), &p))
                probePixels.push_back(p);
        }
    }

    // A shape cut by a square's edge gives two probes side by side; one of them is enough.
    const float spacingPixels = settings.spacing * pixelsPerUnit;
    std::vector<gp::Vec2> kept;
    for (gp::Vec2 p : probePixels) {
        bool near = false;
        for (gp::Vec2 q : kept) near = near || glm::length(p - q) < spacingPixels;
        if (!near) kept.push_back(p);
    }
    probePixels = kept;

    // Then every piece the squares left out (thin strokes, small spots) gets probes until each
    // covered pixel is within reach of one.
    // Distances to the nearest probe are kept exactly up to twice the reach; beyond that they
    // only need to read as too far.
    const float reachPixels = settings.reach * pixelsPerUnit;
    std::vector<float> nearest(std::size_t(w) * h, INF);
    auto addReach = [&](gp::Vec2 p) {
        const int r = int(std::ceil(2.0f * reachPixels));
        for (int y = std::max(int(p.y) - r, 0); y < std::min(int(p.y) + r + 1, h); ++y) {
            for (int x = std::max(int(p.x) - r, 0); x < std::min(int(p.x) + r + 1, w); ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                if (covered[i]) nearest[i] = std::min(nearest[i], glm::length(gp::Vec2(x, y) - p));
            }
        }
    };
    for (gp::Vec2 p : probePixels) addReach(p);
    const int snap = int(0.5f * pixelsPerUnit);
    while (true) {
        float farthest = reachPixels;
        std::size_t at = 0;
        for (std::size_t i = 0; i < nearest.size(); ++i) {
            if (covered[i] && nearest[i] > farthest) {
                farthest = nearest[i];
                at = i;
            }
        }
        if (farthest <= reachPixels) break;
        const int x = int(at % w), y = int(at / w);
        gp::Vec2 p(x, y);
        // Round a box around the farthest pixel; the snap box's corner is within reach of it.
        bestIn(x - snap / 2, y - snap / 2, x + snap / 2 + 1, y + snap / 2 + 1, p, &p);
        probePixels.push_back(p);
        addReach(p);
    }

    std::vector<gp::Vec2> probes;
    for (gp::Vec2 p : probePixels) {
        const gp::Vec2 world = PaperFace::FromPicture((p.x + 0.5f) / float(w), (p.y + 0.5f) / float(h));
        probes.push_back(world);
    }
    return probes;
}

}  // namespace artbake
