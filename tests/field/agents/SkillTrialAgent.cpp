// qor-skill-trial: a trial agent for the player's ball skills, not part of the shipped agent. It
// joins like the player and beams to a given place; once the game has been on for a while (time
// for the trial to put the robot and the ball in place) it runs one skill every cycle; before
// that, and in every other play mode, it stands. It prints one line when the skill starts:
//
//   SKILL name t=GAMETIME
//
// Usage: qor-skill-trial [agent options] --skill NAME [--beam X Y DIR] [--wait S]
// Skills: walk-to-ball, shoot, dribble, stand. Agent options are the player's (-p PORT, -t TEAM,
// -u UNUM, ...). Field frame of the own side, metres and degrees (0 faces the opponent goal).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "TrialAgentRun.h"
#include "core/ExceptionText.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/TeamPlayer.h"

namespace {

class SkillTrialPlayer : public soccer::TeamPlayer {
public:
    SkillTrialPlayer(std::string skill, const math::Vector3f& beam, float wait)
        : mSkill(std::move(skill)), mBeam(beam), mWait(wait) {}

    bool init() override {
        if (!soccer::Player::init())
            return false;
        if (!waitForUniformNumber())
            return false;
        return perform(beamAndInit(mBeam));
    }

    ActionPtr playPlayOn() override {
        const float now = core::WorldModel::GetSingleton().newest().mTime.mNow;
        if (mPlayOnSince < 0)
            mPlayOnSince = now;
        if (now - mPlayOnSince < mWait)
            return holdSquat();
        if (!mStarted) {
            std::cout << "SKILL " << mSkill << " t=" << now << std::endl;
            mStarted = true;
        }
        if (mVerbose && (++mCycles % 25 == 0 || task::KeepBalance::mPossibleState != task::KeepBalance::PS_BALANCED))
            report(now);
        if (mSkill == "walk-to-ball")
            return walkToBall();
        if (mSkill == "shoot")
            return shoot();
        if (mSkill == "dribble")
            return dribble();
        return holdSquat();
    }

#define QOR_STANDING_HANDLER(name) \
    ActionPtr name() override { return holdSquat(); }
    QOR_STANDING_HANDLER(playBeforeKickOff)
    QOR_STANDING_HANDLER(playOurKickOff)
    QOR_STANDING_HANDLER(playOppKickOff)
    QOR_STANDING_HANDLER(playOurKickIn)
    QOR_STANDING_HANDLER(playOppKickIn)
    QOR_STANDING_HANDLER(playOurCornerKick)
    QOR_STANDING_HANDLER(playOppCornerKick)
    QOR_STANDING_HANDLER(playOurGoalKick)
    QOR_STANDING_HANDLER(playOppGoalKick)
    QOR_STANDING_HANDLER(playOurOffSide)
    QOR_STANDING_HANDLER(playOppOffSide)
    QOR_STANDING_HANDLER(playGameOver)
    QOR_STANDING_HANDLER(playOurGoal)
    QOR_STANDING_HANDLER(playOppGoal)
    QOR_STANDING_HANDLER(playOurFreeKick)
    QOR_STANDING_HANDLER(playOppFreeKick)
#undef QOR_STANDING_HANDLER

private:
    /** One line of what the player believes and runs, for tuning by hand. */
    void report(float now) const {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const task::Task::ConstTaskPtr head = mTask.getFirstSubTask();
        std::cout << "t=" << now << " posture " << task::KeepBalance::mCurrentState << " queue "
                  << mTask.getSubTaskCount() << ' ' << (head ? typeid(*head).name() : "-") << " me "
                  << wm.mMyPos.x() << ' ' << wm.mMyPos.y() << ' ' << wm.mMyBodyDirection << " ball "
                  << wm.mBallPos.x() << ' ' << wm.mBallPos.y() << " candidate " << task::KeepBalance::mPossibleState
                  << " acc " << wm.newestAcceleration().x() << ' ' << wm.newestAcceleration().y() << ' '
                  << wm.newestAcceleration().z() << " angles " << wm.mBodyAngles.x() << ' ' << wm.mBodyAngles.y()
                  << std::endl;
    }

    std::string mSkill;
    const bool mVerbose = std::getenv("QOR_SKILL_TRIAL_VERBOSE") != nullptr;
    int mCycles = 0;
    math::Vector3f mBeam;
    float mWait;
    float mPlayOnSince = -1;
    bool mStarted = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string skill = "stand";
    math::Vector3f beam(-6, 0, 0);
    float wait = 0;
    std::vector<char*> agentArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--skill" && i + 1 < argc) {
            skill = argv[++i];
        } else if (arg == "--wait" && i + 1 < argc) {
            char* end = nullptr;
            wait = std::strtof(argv[++i], &end);
            if (*end != '\0') {
                std::cerr << "[ERROR] --wait needs a number" << std::endl;
                return 2;
            }
        } else if (arg == "--beam" && i + 3 < argc) {
            for (int k = 0; k < 3; ++k) {
                char* end = nullptr;
                beam[k] = std::strtof(argv[++i], &end);
                if (*end != '\0') {
                    std::cerr << "[ERROR] --beam needs three numbers" << std::endl;
                    return 2;
                }
            }
        } else {
            agentArgs.push_back(argv[i]);
        }
    }
    if (skill != "walk-to-ball" && skill != "shoot" && skill != "dribble" && skill != "stand") {
        std::cerr << "[ERROR] unknown skill " << skill << std::endl;
        return 2;
    }
    return trialagent::runTrialAgent<SkillTrialPlayer>(agentArgs, skill, beam, wait);
}
