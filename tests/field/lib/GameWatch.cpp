/*
 * Compares each robot with what Tracked kept from its previous message and turns the differences
 * into fall counts, fall descriptions, border reports and jump reports. Messages therefore have to
 * reach observe in order, with finish called after the last one. Two clocks run from the same
 * downSince: the get-up limit settles the counts in PlayerRecord, while follow keeps filling in
 * the FallEvent for longer. PlayerRecord and Tracked share the robot's name as key.
 */
#include "field/lib/GameWatch.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "field/lib/FallTrialSupport.h"

namespace field {

bool GameWatch::beamAllowed(const std::string& playMode) {
    return playMode == "BeforeKickOff" || playMode == "Goal_Left" || playMode == "Goal_Right";
}

// Only excuses jumps in observe; unlike beamAllowed it says nothing about what agents may do.
bool GameWatch::refereeMoves(const std::string& playMode) {
    return playMode == "KickOff_Left" || playMode == "KickOff_Right";
}

void GameWatch::observe(const GroundTruth& truth) {
    for (const RobotTruth& robot : truth.robots) {
        // Without a side and number there is no stable key to follow the robot by.
        if (robot.side == Side::None || robot.unum == 0)
            continue;
        const std::string name = std::string(sideName(robot.side)) + "-" + std::to_string(robot.unum);
        PlayerRecord& record = mPlayers[name];
        Tracked& tracked = mTracked[name];
        ++record.messages;

        const bool down = tiltDegrees(robot) > kDownTilt;
        // How far beyond the border the torso lies (negative inside).
        const double beyond = std::max(std::fabs(robot.torso.x()) - 9.0, std::fabs(robot.torso.y()) - 6.0) - kBorder;
        bool jumped = false;
        if (tracked.seen) {
            // Skipped messages widen the allowance: from sequence 10 to 13 the gap is 3, so up to
            // 0.9 m is no jump. A sequence that did not advance counts as 1, which also keeps the
            // unsigned subtraction from wrapping.
            const std::uint64_t gap = truth.sequence > tracked.sequence ? truth.sequence - tracked.sequence : 1;
            const double dx = robot.torso.x() - tracked.torso.x();
            const double dy = robot.torso.y() - tracked.torso.y();
            const double moved = std::sqrt(dx * dx + dy * dy);
            jumped = moved > kMaxStepPerMessage * static_cast<double>(gap);
            // The mode may have changed between the two messages, so a move is excused if either
            // end of the step allows it.
            const bool modeMayMove = beamAllowed(truth.playModeName) || beamAllowed(tracked.playMode) ||
                                     refereeMoves(truth.playModeName) || refereeMoves(tracked.playMode);
            if (!modeMayMove && moved > kMaxStepPerMessage * static_cast<double>(gap)) {
                std::ostringstream line;
                line << name << " jumped " << moved << " m in " << truth.playModeName << " at game time "
                     << truth.gameTime << " s";
                mJumps.push_back(line.str());
            }
            // Needing stood makes this true once per fall: it is cleared here and set again only
            // by standing. A robot first seen lying has no fall counted until it has stood.
            if (down && !tracked.down && tracked.stood) {
                ++record.falls;
                tracked.stood = false;
                tracked.downSince = truth.sequence;
                tracked.awaitingRecovery = true;
                if (tracked.followed >= 0)
                    mFallEvents[static_cast<std::size_t>(tracked.followed)].open = false;
                FallEvent event;
                event.robot = name;
                event.gameTime = truth.gameTime;
                event.playMode = truth.playModeName;
                event.side = lyingOn(robot);
                // The size before push_back is the new event's index. An index stays valid when
                // the vector grows, where a pointer would not.
                tracked.followed = static_cast<int>(mFallEvents.size());
                mFallEvents.push_back(event);
            } else {
                if (down && !tracked.down) {
                    // Up past kDownTilt and down again without standing in between: the same fall.
                    ++record.downAgain;
                    if (tracked.followed >= 0)
                        ++mFallEvents[static_cast<std::size_t>(tracked.followed)].downAgain;
                }
                follow(tracked, robot, truth.sequence, down, jumped && !modeMayMove);
            }
        } else if (down) {
            tracked.downSince = truth.sequence;
        }
        // Set after the fall test above, so a fall is judged by the stance in earlier messages.
        if (isStanding(robot))
            tracked.stood = true;
        if (tracked.awaitingRecovery) {
            // Message counts become seconds here: standing after 150 messages is 6 s and a
            // recovery, while 201 messages make 8.04 s and the fall is dropped without one.
            const double since = static_cast<double>(truth.sequence - tracked.downSince) * kSecondsPerMessage;
            if (isStanding(robot) && since <= kGetUpLimit) {
                ++record.recovered;
                tracked.awaitingRecovery = false;
            } else if (since > kGetUpLimit) {
                tracked.awaitingRecovery = false;
            }
        }
        // With the torso at (10.4, 0) beyond is max(1.4, -6) - 1 = 0.4. If a jump put it there, it
        // is reported only past 0.7. Coming back inside forgets the placement, so walking out
        // later counts at once.
        if (beyond <= 0) {
            tracked.placedOutside = false;
        } else if (jumped) {
            tracked.placedOutside = true;
            tracked.placedBeyond = beyond;
        }
        const bool wentOut = beyond > 0 && (!tracked.placedOutside || beyond > tracked.placedBeyond + kPlacedOutsideDrift);
        if (!tracked.reportedBorder && wentOut) {
            std::ostringstream line;
            line << name << " beyond the field's border at (" << robot.torso.x() << ", " << robot.torso.y()
                 << ") at game time " << truth.gameTime << " s";
            mViolations.push_back(line.str());
            tracked.reportedBorder = true;
        }
        // Stored last, because the comparisons above need the previous message's values.
        tracked.torso = robot.torso;
        tracked.sequence = truth.sequence;
        tracked.playMode = truth.playModeName;
        tracked.down = down;
        tracked.seen = true;
    }
}

void GameWatch::follow(Tracked& tracked, const RobotTruth& robot, std::uint64_t sequence, bool down, bool jumped) {
    if (tracked.followed < 0)
        return;
    FallEvent& event = mFallEvents[static_cast<std::size_t>(tracked.followed)];
    const double since = static_cast<double>(sequence - tracked.downSince) * kSecondsPerMessage;
    // Closing without standingAfter is what makes describe say the robot did not stand within the
    // limit.
    if (since > kFollowLimit) {
        event.open = false;
        tracked.followed = -1;
        return;
    }
    // Overwritten by each message of the first second, so the last reading while down stays.
    if (since <= kSettleTime && down)
        event.side = lyingOn(robot);
    if (since > kSettleTime && down)
        event.leastTilt = std::min(event.leastTilt, tiltDegrees(robot));
    if (jumped)
        event.movedByReferee = true;
    if (isStanding(robot)) {
        // May exceed kGetUpLimit: a robot up after 12 s gets this time in its event but no
        // recovery in its record.
        event.standingAfter = since;
        event.open = false;
        tracked.followed = -1;
    }
}

std::string GameWatch::FallEvent::describe() const {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(1);
    line << robot << " fell at " << gameTime << " s (" << playMode << ") on its " << lyingName(side) << ": ";
    if (standingAfter)
        line << "standing after " << *standingAfter << " s";
    else if (open)
        line << "still down when the game ended";
    else
        line << "not standing within " << kFollowLimit << " s";
    if (downAgain > 0)
        line << ", rose within " << kDownTilt << " degrees of vertical and went down again " << downAgain
             << (downAgain == 1 ? " time" : " times") << " first";
    // 180 is the starting value, so nothing is printed when no lower tilt was read after
    // kSettleTime.
    if (leastTilt < 180)
        line << ", least tilt while down " << leastTilt << " degrees";
    if (movedByReferee)
        line << ", moved by the referee";
    return line.str();
}

void GameWatch::finish() {
    for (auto& [name, tracked] : mTracked) {
        // Clearing the flag keeps a second call from counting the same fall again. Events still
        // followed stay open, which describe reports as still down.
        if (tracked.awaitingRecovery) {
            ++mPlayers[name].pending;
            tracked.awaitingRecovery = false;
        }
    }
}

}  // namespace field
