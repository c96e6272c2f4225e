#include <gtest/gtest.h>

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/math/TVector.h"
#include "task/AStar.h"

namespace {

using math::Vector2f;

struct Node {
    Vector2f mPos;
    Vector2f mParentPos;
    float mPathLength = 0;
    float mGoalDistance = 0;
};

/** A small graph of named places; 'S' is the start and 'G' the goal. */
struct Graph {
    std::map<char, Vector2f> places;
    std::vector<std::pair<char, char>> edges;
};

char nameOf(const Graph& graph, const Vector2f& p) {
    for (const auto& [name, place] : graph.places)
        if (task::isSamePlace(place, p))
            return name;
    return '?';
}

/** The search on the graph; the names of the way's places, start left out. */
std::string search(const Graph& graph, std::size_t* expansions = nullptr) {
    const Vector2f start = graph.places.at('S');
    const Vector2f goal = graph.places.at('G');
    Node s;
    s.mPos = start;
    s.mGoalDistance = (goal - start).length();
    Node g;
    g.mPos = goal;
    const auto expand = [&graph](const Node& a, const Node&, const Node& g, std::vector<Node>& successors,
                                 std::vector<Node>&) {
        const char from = nameOf(graph, a.mPos);
        for (const auto& [e1, e2] : graph.edges) {
            if (e1 != from)
                continue;
            Node n;
            n.mPos = graph.places.at(e2);
            n.mPathLength = a.mPathLength + (n.mPos - a.mPos).length();
            n.mGoalDistance = (g.mPos - n.mPos).length();
            successors.push_back(n);
        }
    };
    std::string names;
    for (const Node& n : task::AStar<Node>(s, g, expand, task::kAStarMaxExpansions, expansions))
        names += nameOf(graph, n.mPos);
    return names;
}

TEST(AStarTest, FindsTheCheapestWayOnSmallGraphs) {
    const struct {
        const char* what;
        Graph graph;
        std::string way;
    } cases[] = {
        {"the goal in sight", {{{'S', {0.0f, 0.0f}}, {'G', {4.0f, 0.0f}}}, {{'S', 'G'}}}, "G"},
        // A and B cost exactly the same; A is a dead end. Both must stay open.
        {"two places of equal cost both stay open",
         {{{'S', {0.0f, 0.0f}}, {'A', {2.0f, -1.0f}}, {'B', {2.0f, 1.0f}}, {'G', {4.0f, 0.0f}}},
          {{'S', 'A'}, {'S', 'B'}, {'B', 'G'}}},
         "BG"},
        // A is expanded before C and opens B first; the way through C reaches B cheaper.
        {"a cheaper way to an open place replaces it",
         {{{'S', {0.0f, 0.0f}},
           {'A', {0.0f, 1.0f}},
           {'C', {2.0f, -3.0f}},
           {'B', {3.0f, -3.0f}},
           {'G', {10.0f, 0.0f}}},
          {{'S', 'A'}, {'S', 'C'}, {'A', 'B'}, {'C', 'B'}, {'B', 'G'}}},
         "CBG"},
        {"a way back to a closed place is not taken",
         {{{'S', {0.0f, 0.0f}}, {'A', {1.0f, 1.0f}}, {'G', {3.0f, 0.0f}}},
          {{'S', 'A'}, {'A', 'S'}, {'A', 'G'}}},
         "AG"},
        // B (cost 5.40) is expanded before A (5.54); nothing reaches G.
        {"an unreachable goal: the way to the node expanded last",
         {{{'S', {0.0f, 0.0f}}, {'A', {1.0f, 1.0f}}, {'B', {2.0f, -1.0f}}, {'G', {5.0f, 0.0f}}},
          {{'S', 'A'}, {'S', 'B'}}},
         "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(c.graph), c.way) << c.what;
}

TEST(AStarTest, StartAtTheGoalGivesAnEmptyWayWithoutExpanding) {
    Node at;
    at.mPos = Vector2f(1.0f, 2.0f);
    int calls = 0;
    const auto expand = [&calls](const Node&, const Node&, const Node&, std::vector<Node>&,
                                 std::vector<Node>&) { ++calls; };
    std::size_t expansions = 99;
    EXPECT_TRUE(task::AStar<Node>(at, at, expand, task::kAStarMaxExpansions, &expansions).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(expansions, 0u);
}

TEST(AStarTest, ExpansionsStopAtTheCapOnAnEndlessGraph) {
    // Every node opens a new one a metre further; the goal is never reached.
    Node start;
    start.mGoalDistance = 1000.0f;
    Node goal;
    goal.mPos = Vector2f(0.0f, 1000.0f);
    const auto expand = [](const Node& a, const Node&, const Node& g, std::vector<Node>& successors,
                           std::vector<Node>&) {
        Node n;
        n.mPos = a.mPos + Vector2f(1.0f, 0.0f);
        n.mPathLength = a.mPathLength + 1.0f;
        n.mGoalDistance = (g.mPos - n.mPos).length();
        successors.push_back(n);
    };
    for (const std::size_t cap : {std::size_t{50}, task::kAStarMaxExpansions}) {
        std::size_t expansions = 0;
        const std::list<Node> way = task::AStar<Node>(start, goal, expand, cap, &expansions);
        EXPECT_EQ(expansions, cap);
        // The way to the node opened last, unbroken back to the start.
        ASSERT_EQ(way.size(), cap);
        EXPECT_FLOAT_EQ(way.back().mPos.x(), static_cast<float>(cap));
        EXPECT_FLOAT_EQ(way.front().mPos.x(), 1.0f);
    }
}

}  // namespace
