/*
 * Finds anchors, pairs of an agent's server time and a monitor sequence number, and uses them to
 * turn a server time into an index into the truth list. The constructor collects anchors from
 * running game times and from play-mode changes, then sorts them by time. Lookups take the nearest
 * anchor and count message intervals from it. The result is a valid index only if the recording's
 * sequence numbers rise by one per entry.
 */
#include "field/lib/ClockAlignment.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace field {

namespace {

/** Game times come in steps of 0.02 s: one key per cycle. */
long long gameTimeKey(double gameTime) {
    // Rounding absorbs floating-point error: 0.58 * 100 comes out just below 58 and would be cut
    // to 57.
    return std::llround(gameTime * 100.0);
}

}  // namespace

ClockAlignment::ClockAlignment(const std::vector<TruthStamp>& truth, const std::vector<AgentStamp>& agent)
    : mFirstSequence(truth.empty() ? 0 : truth.front().sequence), mTruthCount(truth.size()) {
    if (truth.empty())
        return;
    // Messages whose game time runs, by game time; a time seen twice (the trainer set the clock
    // back) ties nothing.
    std::unordered_map<long long, std::uint64_t> running;
    // Counts how often each game time was reached; running holds just the latest message for it,
    // which is used only when the count is 1.
    std::unordered_map<long long, int> seen;
    for (std::size_t k = 1; k < truth.size(); ++k) {
        if (truth[k].gameTime > truth[k - 1].gameTime) {
            const long long key = gameTimeKey(truth[k].gameTime);
            running[key] = truth[k].sequence;
            ++seen[key];
        }
    }
    // Play-mode changes in the monitor's stream, in order.
    std::vector<std::size_t> changes;
    for (std::size_t k = 1; k < truth.size(); ++k)
        if (truth[k].playMode != truth[k - 1].playMode)
            changes.push_back(k);
    // Monitor changes before this position are used up or passed over, so mode changes are matched
    // in stream order and none serves twice.
    std::size_t nextChange = 0;

    for (std::size_t i = 1; i < agent.size(); ++i) {
        const AgentStamp& now = agent[i];
        const AgentStamp& before = agent[i - 1];
        // A standing game time repeats over many perceptions and could not tell them apart.
        if (now.gameTime > before.gameTime) {
            const long long key = gameTimeKey(now.gameTime);
            const auto found = running.find(key);
            if (found != running.end() && seen[key] == 1)
                mAnchors.push_back(Anchor{now.simTime, found->second});
        }
        if (now.playMode != before.playMode) {
            // The same change in the monitor's stream: the next one to that mode.
            for (std::size_t c = nextChange; c < changes.size(); ++c) {
                const TruthStamp& change = truth[changes[c]];
                // Both the old and the new mode must agree. A change without a match adds no
                // anchor and leaves nextChange where it is.
                if (change.playMode == now.playMode && truth[changes[c] - 1].playMode == before.playMode) {
                    mAnchors.push_back(Anchor{now.simTime, change.sequence});
                    nextChange = c + 1;
                    break;
                }
            }
        }
    }
    // The binary search in index needs this order.
    std::sort(mAnchors.begin(), mAnchors.end(),
              [](const Anchor& a, const Anchor& b) { return a.simTime < b.simTime; });
}

// Play modes are compared as text, so both streams must spell them alike.
ClockAlignment ClockAlignment::between(const std::vector<GroundTruth>& recording,
                                       const std::vector<EstimateSample>& estimates) {
    std::vector<TruthStamp> truth;
    truth.reserve(recording.size());
    for (const GroundTruth& t : recording)
        truth.push_back(TruthStamp{t.sequence, t.gameTime, t.playModeName});
    std::vector<AgentStamp> agent;
    agent.reserve(estimates.size());
    for (const EstimateSample& e : estimates)
        agent.push_back(AgentStamp{e.simTime, e.gameTime, e.playMode});
    return ClockAlignment(truth, agent);
}

std::optional<std::size_t> ClockAlignment::truthIndex(double simTime) const {
    return index(simTime, false);
}

std::optional<std::size_t> ClockAlignment::truthIndexAtMessage(double simTime) const {
    return index(simTime, true);
}

std::optional<std::size_t> ClockAlignment::index(double simTime, bool atMessage) const {
    if (mAnchors.empty())
        return std::nullopt;
    // Finds the first anchor not before simTime; the nearest is that one or its predecessor, and a
    // tie goes to the earlier.
    auto after = std::lower_bound(mAnchors.begin(), mAnchors.end(), simTime,
                                  [](const Anchor& a, double t) { return a.simTime < t; });
    const Anchor* nearest = nullptr;
    if (after == mAnchors.end())
        nearest = &mAnchors.back();
    else if (after == mAnchors.begin())
        nearest = &*after;
    else
        nearest =
            (after->simTime - simTime) < (simTime - std::prev(after)->simTime) ? &*after : &*std::prev(after);
    // With an anchor at 10.00 s for sequence 105 and a first sequence of 100, 10.12 s is 3
    // messages on: sequence 108, index 8. At 10.14 s it is 3.5 messages, which atMessage rejects.
    // Times before the anchor give negative counts.
    const double messages = (simTime - nearest->simTime) / kMessageInterval;
    // A quarter of the interval apart (0.01 s) is between messages: perceptions come 0.02 s apart.
    if (atMessage && std::fabs(messages - std::round(messages)) > 0.25)
        return std::nullopt;
    const double sequence = static_cast<double>(nearest->sequence) + std::round(messages);
    // Kept as a double so that a place before the recording shows as negative instead of wrapping
    // around in an unsigned type.
    const double index = sequence - static_cast<double>(mFirstSequence);
    if (index < 0 || index >= static_cast<double>(mTruthCount))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

}  // namespace field
