#include "field/lib/GameWatch.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "field/lib/FallTrialSupport.h"

namespace field {

bool GameWatch::beamAllowed(const std::string& playMode) {
    return playMode == "BeforeKickOff" || playMode == "Goal_Left" || playMode == "Goal_Right";
}

bool GameWatch::refereeMoves(const std::string& playMode) {
    return playMode == "KickOff_Left" || playMode == "KickOff_Right";
}

void GameWatch::observe(const GroundTruth& truth) {
    for (const RobotTruth& robot : truth.robots) {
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
            const std::uint64_t gap = truth.sequence > tracked.sequence ? truth.sequence - tracked.sequence : 1;
            const double dx = robot.torso.x() - tracked.torso.x();
            const double dy = robot.torso.y() - tracked.torso.y();
            const double moved = std::sqrt(dx * dx + dy * dy);
            jumped = moved > kMaxStepPerMessage * static_cast<double>(gap);
            const bool modeMayMove = beamAllowed(truth.playModeName) || beamAllowed(tracked.playMode) ||
                                     refereeMoves(truth.playModeName) || refereeMoves(tracked.playMode);
            if (!modeMayMove && moved > kMaxStepPerMessage * static_cast<double>(gap)) {
                std::ostringstream line;
                line << name << " jumped " << moved << " m in " << truth.playModeName << " at game time "
                     << truth.gameTime << " s";
                mJumps.push_back(line.str());
            }
            if (down && !tracked.down) {
                ++record.falls;
                tracked.downSince = truth.sequence;
                tracked.awaitingRecovery = true;
            }
        } else if (down) {
            tracked.downSince = truth.sequence;
        }
        if (tracked.awaitingRecovery) {
            const double since = static_cast<double>(truth.sequence - tracked.downSince) * kSecondsPerMessage;
            if (isStanding(robot) && since <= kGetUpLimit) {
                ++record.recovered;
                tracked.awaitingRecovery = false;
            } else if (since > kGetUpLimit) {
                tracked.awaitingRecovery = false;
            }
        }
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
        tracked.torso = robot.torso;
        tracked.sequence = truth.sequence;
        tracked.playMode = truth.playModeName;
        tracked.down = down;
        tracked.seen = true;
    }
}

void GameWatch::finish() {
    for (auto& [name, tracked] : mTracked) {
        if (tracked.awaitingRecovery) {
            ++mPlayers[name].pending;
            tracked.awaitingRecovery = false;
        }
    }
}

}  // namespace field
