// localise-looking: one player stands in PlayOn while the trainer puts the ball somewhere new every
// 3 s, 1 to 5 m away in any direction, so that head control keeps turning the head: sweeping for
// the ball, following it, holding still. The world model's camera estimates are compared with the
// monitor's ground truth, split by whether the head turned in that moment or held still, against
// the bars of standing localisation. As in localise-standing they are compared only at the moments
// of the monitor's messages: the head turns by up to 7 degrees in the cycle between two.
#include <cmath>
#include <random>

#include "field/lib/ClockAlignment.h"
#include "field/lib/EstimateErrorLog.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kSeconds = 60.0;
constexpr double kSecondsPerPlacement = 3.0;
/** The head counts as turning when its pan changed by more than this between two monitor messages. */
constexpr double kTurningDegrees = 1.0;

/** The head's turn from the torso's heading, degrees in [-180, 180]. */
double pan(const RobotTruth& robot) {
    return std::remainder(robot.headHeading - robot.heading, 360.0);
}

void body(TrialRun& run) {
    // Player 7 stands at (-2.5, 1): 5 m around it, behind included, lie within the field.
    // The standing agent: the player's world model, head control and standing keyframes with the
    // balance watch, without the play that walks off in PlayOn.
    const PlayerSpec player(kLeftTeam, 7, QOR_FALL_TRIAL_BINARY, {});
    if (!run.join({player}))
        return;
    run.sleep(2.0);
    MonitorClient& monitor = run.monitor();
    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                         std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    monitor.startRecording();
    std::mt19937 random(2000 + run.index());
    std::uniform_real_distribution<double> distance(1.0, 5.0);
    std::uniform_real_distribution<double> direction(-M_PI, M_PI);
    for (double elapsed = 0; elapsed < kSeconds; elapsed += kSecondsPerPlacement) {
        const GroundTruth now = monitor.latest();
        const RobotTruth* robot = now.robot(sideOfTeam(now, player.team), player.unum);
        if (!robot || !robot->isUp()) {
            run.result().fail("the player is not standing");
            return;
        }
        Vec3 spot;
        do {
            const double d = distance(random);
            const double a = direction(random);
            spot = Vec3(robot->torso.x() + d * std::cos(a), robot->torso.y() + d * std::sin(a), 0.042);
        } while (std::fabs(spot.x()) > 8.5 || std::fabs(spot.y()) > 5.5);
        monitor.placeBall(spot, Vec3());
        run.sleep(kSecondsPerPlacement);
    }
    run.checkAgentsRunning();
    const GroundTruth end = monitor.latest();
    const std::vector<GroundTruth> recording = monitor.recording();
    writeRecording(run.workspace().path("truth.txt"), recording);
    run.squad().endAll();
    const std::vector<EstimateSample> estimates = run.replayEstimates().at(0);
    const Side side = sideOfTeam(end, player.team);
    const ClockAlignment alignment = ClockAlignment::between(recording, estimates);
    if (alignment.anchors() == 0) {
        run.result().fail("nothing ties the agent's log to the monitor's recording");
        return;
    }
    EstimateErrorLog errorLog(run.workspace().path(AgentSquad::name(player) + ".errors"));
    for (const EstimateSample& sample : estimates) {
        const std::optional<std::size_t> index = alignment.truthIndexAtMessage(sample.simTime);
        if (!index || *index == 0 || sample.playMode != "PlayOn")
            continue;
        const RobotTruth* robot = recording[*index].robot(side, player.unum);
        const RobotTruth* before = recording[*index - 1].robot(side, player.unum);
        if (!robot || !before || !robot->hasHead || !before->hasHead || !robot->isUp())
            continue;
        errorLog.write(sample, recording[*index], *robot);
        const bool turning = std::fabs(pan(*robot) - pan(*before)) > kTurningDegrees;
        const std::string qualifier = turning ? "head turning" : "head still";
        run.result().add("camera x,y error", qualifier, planarDistance(sample.camera, robot->head));
        run.result().add("camera heading error", qualifier,
                         headingDifference(sample.cameraHeading, robot->headHeading));
        run.result().add("camera height error", qualifier, std::fabs(sample.camera.z() - robot->head.z()));
    }
}

std::vector<FigureDef> figures() {
    const auto median = [](double limit) { return Bar{Bar::Of::Median, limit, true}; };
    const auto worst = [](double limit) { return Bar{Bar::Of::Worst, limit, true}; };
    return {
        FigureDef{"camera x,y error", "m", Better::Lower, 3, {median(0.03), worst(0.10)}},
        FigureDef{"camera heading error", "deg", Better::Lower, 2, {median(0.5), worst(2.0)}},
        FigureDef{"camera height error", "m", Better::Lower, 3, {median(0.03), worst(0.06)}},
    };
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "localise-looking";
    spec.summary = "camera estimates against ground truth while head control turns the head after a ball put "
                   "somewhere new every 3 s, 60 s of PlayOn";
    spec.runs = 3;
    spec.figures = figures();
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
