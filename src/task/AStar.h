#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <list>
#include <set>
#include <vector>

#include <boost/function.hpp>

#include "lib/math/TVector.h"

namespace task {

/** Two search places closer than this in both coordinates are one place, metres. */
constexpr float kSamePlaceTolerance = 0.01f;

/** A node whose distance to the goal is at most this has arrived. */
constexpr float kArrivedGoalDistance = 1e-7f;

/**
 * The most nodes one search expands. The obstacles of a field give a few dozen places (two end
 * points per segment, the start and the goal) and each place is expanded at most once, so the
 * cap never bites there; it only bounds the work of an input that would keep the think cycle
 * busy.
 */
constexpr std::size_t kAStarMaxExpansions = 1000;

/** True when a and b differ by less than kSamePlaceTolerance in both coordinates. */
inline bool isSamePlace(const math::Vector2f& a, const math::Vector2f& b) {
    return std::fabs(a.x() - b.x()) < kSamePlaceTolerance && std::fabs(a.y() - b.y()) < kSamePlaceTolerance;
}

/** The estimated length of the whole way through a node: path so far plus straight distance left. */
template <class State>
float aStarCost(const State& s) {
    return s.mPathLength + s.mGoalDistance;
}

/**
 * The order of the open and the closed set: by cost, then by place. Ordering by cost alone would
 * make two distinct places of equal cost one element, so the second would be dropped: a detour
 * lost from the open set, a parent missing from the closed set and a way cut short there.
 * Needs costs and positions that are not NaN.
 */
template <class State>
struct AStarOrder {
    bool operator()(const State& a, const State& b) const {
        const float ca = aStarCost(a);
        const float cb = aStarCost(b);
        if (ca != cb)
            return ca < cb;
        if (a.mPos.x() != b.mPos.x())
            return a.mPos.x() < b.mPos.x();
        return a.mPos.y() < b.mPos.y();
    }
};

/**
 * The callback that gives the successors of a node: called with the node expanded, the node
 * aimed at, the goal, the successor vector to fill and a vector of places already tried.
 */
template <class State>
using AStarExpand =
    boost::function<void(const State&, const State&, const State&, std::vector<State>&, std::vector<State>&)>;

namespace detail {

/** The type itself, so that a parameter of it takes no part in deducing the template's arguments. */
template <class T>
struct NonDeduced {
    using type = T;
};

}  // namespace detail

/**
 * A* search from start to goal. State is a plain node with mPos and mParentPos (2-vectors),
 * mPathLength and mGoalDistance; expand gives the successors of a node, each with its
 * mPathLength and mGoalDistance set; the search sets their mParentPos.
 *
 * Returns the way without the start node: ending with the goal when it was reached, else with
 * the node expanded last (no successor left, or maxExpansions expansions done). Empty when the
 * start is at the goal. The number of expansions goes to *expansions when given.
 *
 * Nodes of one place are kept once: a successor at a closed place is skipped, one at a place
 * already open replaces the open node only when it is cheaper.
 */
template <class State>
std::list<State> AStar(const State& start, const State& goal,
                       const typename detail::NonDeduced<AStarExpand<State>>::type& expand,
                       std::size_t maxExpansions = kAStarMaxExpansions, std::size_t* expansions = nullptr) {
    using NodeSet = std::set<State, AStarOrder<State>>;
    const auto atPlace = [](const NodeSet& set, const math::Vector2f& place) {
        return std::find_if(set.begin(), set.end(),
                            [&place](const State& s) { return isSamePlace(s.mPos, place); });
    };

    NodeSet closed;
    NodeSet open;
    std::vector<State> successors;
    std::vector<State> tried;
    State current = start;
    std::size_t count = 0;
    while (current.mGoalDistance > kArrivedGoalDistance && count < maxExpansions) {
        if (atPlace(closed, current.mPos) == closed.end())
            closed.insert(current);
        const auto same = atPlace(open, current.mPos);
        if (same != open.end())
            open.erase(same);

        successors.clear();
        tried.clear();
        expand(current, goal, goal, successors, tried);
        ++count;

        for (State& s : successors) {
            if (atPlace(closed, s.mPos) != closed.end())
                continue;
            s.mParentPos = current.mPos;
            const auto existing = atPlace(open, s.mPos);
            if (existing == open.end()) {
                open.insert(s);
            } else if (aStarCost(s) < aStarCost(*existing)) {
                open.erase(existing);
                open.insert(s);
            }
        }
        if (open.empty())
            break;
        current = *open.begin();
    }
    if (expansions)
        *expansions = count;

    // Back through the parents. A sound chain has at most one node per closed place; the bound
    // keeps a chain that places within the tolerance of each other could bend into a loop finite.
    std::list<State> path;
    for (std::size_t n = 0; n <= closed.size() && !isSamePlace(current.mPos, start.mPos); ++n) {
        path.push_front(current);
        const auto parent = atPlace(closed, current.mParentPos);
        if (parent == closed.end())
            break;
        current = *parent;
    }
    return path;
}

}  // namespace task
