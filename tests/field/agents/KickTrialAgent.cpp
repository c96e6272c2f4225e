// qor-kick-trial: a trial agent for the kicks, not part of the shipped agent. It joins like the
// player, beams, stands in "squat" (keeping its bodies awake, so that the trainer can move it),
// and once the game is on kicks with task::Shoot at fixed game
// times: kick k at --first + k x --period seconds, with the foot the k-th letter of --feet names
// (R or L), toward a target --distance metres ahead of the ball along the direction the robot
// faces plus the shot's own turn. The trainer puts robot and ball in place between the kicks. It
// prints one line when a kick starts and one when it is done, never per cycle:
//
//   KICK k FOOT t=GAMETIME ball X Y self X Y DIR     (its belief: ball and own place, field frame)
//   KICKED k t=GAMETIME aborted 0|1
//
// With QOR_KICK_TRIAL_VERBOSE set it also prints, every cycle of a kick, the keyframe record that
// plays and its belief of ball and own place.
//
// Usage: qor-kick-trial [agent options] --beam X Y DIR --feet RLRL... [--first S] [--period S]
//        [--distance M]
// Agent options are the player's (-p PORT, -t TEAM, -u UNUM, ...).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "BodyWaker.h"
#include "TrialAgentRun.h"
#include "controller/FixedAngleTrace.h"
#include "core/CurrentHumanoid.h"
#include "core/ExceptionText.h"
#include "core/action/JointAction.h"
#include "core/action/Actions.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/TeamPlayer.h"
#include "task/Shoot.h"

namespace {

struct TrialOptions {
    float beam[3] = {-4, 0, 0};
    std::string feet;
    float first = 6;
    float period = 11;
    float distance = 5;
};

class KickTrialPlayer : public soccer::TeamPlayer {
public:
    explicit KickTrialPlayer(TrialOptions options) : mOptions(std::move(options)) {}

    bool init() override {
        if (!soccer::Player::init())
            return false;
        if (!waitForUniformNumber())
            return false;
        return perform(beamAndInit(math::Vector3f(mOptions.beam[0], mOptions.beam[1], mOptions.beam[2])));
    }

    boost::shared_ptr<action::Action> think() override {
        const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
        actions->add(headCommand());
        actions->add(body());
        return actions;
    }

private:
    boost::shared_ptr<action::Action> body() {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const float gameTime = wm.newest().mGameState.mGameTime;
        if (!mKick) {
            const bool playOn = wm.newest().mGameState.mPlayMode == serversetting::PlayOn;
            if (!playOn || mNext >= mOptions.feet.size() || gameTime < mOptions.first + mNext * mOptions.period)
                return mWaker.wake(holdSquat());
            startKick(gameTime);
        }
        const boost::shared_ptr<action::Action> act = mTask.perform();
        if (mVerbose)
            std::cout << "  t=" << gameTime << " plays " << controller::FixedAngleTrace::GetSingleton().mCurrentTaskName
                      << " ball " << wm.mBallPos.x() << ' ' << wm.mBallPos.y() << " self " << wm.mMyPos.x() << ' '
                      << wm.mMyPos.y() << ' ' << wm.mMyBodyDirection << std::endl;
        if (mTask.getSubTaskCount() == 0) {
            std::cout << "KICKED " << mNext << " t=" << gameTime << " aborted " << (mKick->getDuration() == 0 ? 1 : 0)
                      << std::endl;
            mKick.reset();
            ++mNext;
        }
        return act ? act : holdSquat();
    }

    void startKick(float gameTime) {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const bool left = mOptions.feet[mNext] == 'L';
        // The shot faces 2 degrees off its kick direction toward the kicking foot.
        const float kickDirection = wm.mMyBodyDirection + (left ? -2.0f : 2.0f);
        const math::Vector2f ball(wm.mBallPos.x(), wm.mBallPos.y());
        const math::Vector2f target =
            ball + math::Vector2f(math::cosDeg(kickDirection), math::sinDeg(kickDirection)) * mOptions.distance;
        mKick = boost::make_shared<task::Shoot>(target, left, false, nullptr);
        mTask.clear();
        mTask.append(mKick);
        std::cout << "KICK " << mNext << ' ' << (left ? 'L' : 'R') << " t=" << gameTime << " ball " << ball.x() << ' '
                  << ball.y() << " self " << wm.mMyPos.x() << ' ' << wm.mMyPos.y() << ' ' << wm.mMyBodyDirection
                  << std::endl;
    }

    TrialOptions mOptions;
    trialagent::BodyWaker mWaker;
    const bool mVerbose = std::getenv("QOR_KICK_TRIAL_VERBOSE") != nullptr;
    std::size_t mNext = 0;
    boost::shared_ptr<task::Shoot> mKick;
};

bool readNumbers(int& i, int argc, char* argv[], float* values, int count) {
    if (i + count >= argc)
        return false;
    for (int k = 0; k < count; ++k) {
        char* end = nullptr;
        values[k] = std::strtof(argv[++i], &end);
        if (*end != '\0')
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    TrialOptions options;
    std::vector<char*> agentArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool ok = true;
        if (arg == "--beam")
            ok = readNumbers(i, argc, argv, options.beam, 3);
        else if (arg == "--first")
            ok = readNumbers(i, argc, argv, &options.first, 1);
        else if (arg == "--period")
            ok = readNumbers(i, argc, argv, &options.period, 1);
        else if (arg == "--distance")
            ok = readNumbers(i, argc, argv, &options.distance, 1);
        else if (arg == "--feet" && i + 1 < argc) {
            options.feet = argv[++i];
            ok = options.feet.find_first_not_of("RL") == std::string::npos;
        } else
            agentArgs.push_back(argv[i]);
        if (!ok) {
            std::cerr << "[ERROR] " << arg << " needs numbers (--feet: R and L)" << std::endl;
            return 2;
        }
    }
    return trialagent::runTrialAgent<KickTrialPlayer>(agentArgs, options);
}
