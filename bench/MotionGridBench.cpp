// The motion-planning grid's shortest path, corner to corner on 200 × 200 grids (open, 30 %
// blocked at random, a maze; with and without diagonals), against a plain A* with a binary heap,
// the same neighbour rules and an admissible heuristic. Each case prints
// NAME OURS_US ASTAR_US RATIO once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Files/Motion/Motion_Grid.h"
#include "Files/Path/Path_Class.h"

namespace {

constexpr int kSize = 200;

// Blocked cells, column by column like the grid (h × kSize + v).
using Cells = std::vector<uint8_t>;

Cells OpenCells() { return Cells(size_t(kSize) * kSize, 0); }

Cells RandomCells(unsigned seed) {
    std::mt19937 random(seed);
    Cells cells = OpenCells();
    for (uint8_t& cell : cells) cell = random() % 100 < 30;
    cells.front() = cells.back() = 0;
    return cells;
}

// A maze of 100 × 100 rooms on the even rows and columns, carved by a depth-first walk (room
// (h, v) is cell (2h, 2v), the wall between two rooms the cell halfway); the last row and column
// stay walls.
Cells MazeCells() {
    Cells cells(size_t(kSize) * kSize, 1);
    const int n = kSize / 2;
    std::vector<uint8_t> seen(size_t(n) * n, 0);
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    cells[0] = 0;
    while (!stack.empty()) {
        auto [h, v] = stack.back();
        std::pair<int, int> options[4];
        int count = 0;
        for (auto [dh, dv] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nh = h + dh, nv = v + dv;
            if (nh >= 0 && nh < n && nv >= 0 && nv < n && !seen[size_t(nh) * n + nv]) options[count++] = {nh, nv};
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        auto [nh, nv] = options[random() % count];
        seen[size_t(nh) * n + nv] = 1;
        cells[size_t(h + nh) * kSize + (v + nv)] = 0;  // the wall between, at the sum of the halves
        cells[size_t(2 * nh) * kSize + 2 * nv] = 0;
        stack.push_back({nh, nv});
    }
    return cells;
}

// A plain A*: unit steps, diagonals only between two open cells, Manhattan or Chebyshev distance.
class AStar {
public:
    explicit AStar(const Cells& blocked) : m_blocked(blocked), m_cost(blocked.size()), m_from(blocked.size()) {}

    int Run(int hs, int vs, int hg, int vg, bool diagonal) {
        std::fill(m_cost.begin(), m_cost.end(), INT32_MAX);
        m_heap.clear();
        auto estimate = [&](int h, int v) {
            int dh = std::abs(h - hg), dv = std::abs(v - vg);
            return diagonal ? std::max(dh, dv) : dh + dv;
        };
        const int start = hs * kSize + vs, goal = hg * kSize + vg;
        m_cost[size_t(start)] = 0;
        Push({estimate(hs, vs), start});
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
            auto [f, index] = m_heap.back();
            m_heap.pop_back();
            const int h = index / kSize, v = index % kSize, g = m_cost[size_t(index)];
            if (f > g + estimate(h, v)) continue;  // a stale entry
            if (index == goal) return Trace(start, goal);
            auto open = [&](int nh, int nv) {
                return nh >= 0 && nh < kSize && nv >= 0 && nv < kSize && !m_blocked[size_t(nh) * kSize + nv];
            };
            auto relax = [&](int nh, int nv) {
                int next = nh * kSize + nv;
                if (g + 1 >= m_cost[size_t(next)]) return;
                m_cost[size_t(next)] = g + 1;
                m_from[size_t(next)] = index;
                Push({g + 1 + estimate(nh, nv), next});
            };
            for (auto [dh, dv] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                if (open(h + dh, v + dv)) relax(h + dh, v + dv);
            if (!diagonal) continue;
            for (auto [dh, dv] : {std::pair{-1, 1}, {-1, -1}, {1, 1}, {1, -1}})
                if (open(h + dh, v + dv) && open(h + dh, v) && open(h, v + dv)) relax(h + dh, v + dv);
        }
        return -1;
    }

private:
    void Push(std::pair<int, int> entry) {
        m_heap.push_back(entry);
        std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    }
    int Trace(int start, int goal) {
        m_route.clear();
        for (int at = goal; at != start; at = m_from[size_t(at)]) m_route.push_back(at);
        std::reverse(m_route.begin(), m_route.end());
        return int(m_route.size());
    }

    const Cells& m_blocked;
    std::vector<int> m_cost, m_from, m_route;
    std::vector<std::pair<int, int>> m_heap;
};

Cells SolvableRandomCells() {
    for (unsigned seed = 1;; ++seed) {
        Cells cells = RandomCells(seed);
        AStar probe(cells);
        if (probe.Run(0, 0, kSize - 1, kSize - 1, false) > 0) return cells;
    }
}

template <typename Fn>
double Microseconds(Fn fn) {
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_GridPath(benchmark::State& state, const char* kind, bool diagonal) {
    const std::string name = std::string(kind) + (diagonal ? "_diagonal" : "_straight");
    const std::string grid = kind;
    Cells cells = grid == "open" ? OpenCells() : grid == "random" ? SolvableRandomCells() : MazeCells();
    const int goal = grid == "maze" ? kSize - 2 : kSize - 1;
    int32_t id = MotionGrid_Create(0, 0, kSize, kSize, 1, 1);
    for (int h = 0; h < kSize; ++h)
        for (int v = 0; v < kSize; ++v)
            if (cells[size_t(h) * kSize + v]) MotionGrid_AddCell(id, h, v);
    CPath path;
    AStar astar(cells);
    // Warm both up (the shared queue grows once).
    bool found = MotionGrid_Path(id, &path, 0, 0, goal, goal, diagonal);
    int steps = astar.Run(0, 0, goal, goal, diagonal);
    // Without diagonals both find a shortest route; with them the grid's search steps diagonally
    // only past cells it has not reached yet, so its routes may be longer.
    if (!found || steps < 0 || (!diagonal && path.GetCount() != steps + 1))
        state.SkipWithError("the searches disagree");
    double ours = 0, theirs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        ours += Microseconds([&] { benchmark::DoNotOptimize(MotionGrid_Path(id, &path, 0, 0, goal, goal, diagonal)); });
        theirs += Microseconds([&] { benchmark::DoNotOptimize(astar.Run(0, 0, goal, goal, diagonal)); });
        ++rounds;
    }
    MotionGrid_FreeAll();
    if (rounds == 0) return;
    ours /= double(rounds);
    theirs /= double(rounds);
    state.counters["ours_us"] = ours;
    state.counters["astar_us"] = theirs;
    state.counters["ratio"] = ours / theirs;
    static std::set<std::string> printed;
    if (state.iterations() > 1 && printed.insert(name).second)
        std::printf("%s %.1f %.1f %.2f\n", name.c_str(), ours, theirs, ours / theirs);
}

}  // namespace

#define GRID_CASE(name, kind, diagonal) \
    BENCHMARK_CAPTURE(BM_GridPath, name, kind, diagonal)->Name("MotionGrid/" #name)->Unit(benchmark::kMicrosecond)
GRID_CASE(open_straight, "open", false);
GRID_CASE(open_diagonal, "open", true);
GRID_CASE(random_straight, "random", false);
GRID_CASE(random_diagonal, "random", true);
GRID_CASE(maze_straight, "maze", false);
GRID_CASE(maze_diagonal, "maze", true);
