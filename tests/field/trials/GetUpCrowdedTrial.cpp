// get-up-crowded: the back get-up of get-up-back with a team-mate close by, as in a scrum. The trial
// agent stands, a team-mate is put down 0.4 m from where its body will lie (standing in runs #1, #3,
// ..., lying in #2, #4, ...; beside its torso in #1-2, #5-6, #9-10, beyond its feet in the others), then the
// trial agent brings itself down with the fall to the back ("LFTL") and must stand again (torso
// within 30 degrees of vertical, at least 0.3 m up, for a whole second) within 10 s of landing, in at
// least 9 of 10 runs. Figures: the time from landing to the start of that second, and how far the
// team-mate's torso was from the lying robot's torso when it landed.
#include <cmath>
#include <sstream>
#include <string>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

constexpr int kMateUnum = 5;
constexpr double kGetUpLimit = 10.0;
/** Seconds after joining at which the trial agent falls: time to stand and to put the team-mate down. */
const char* const kDownAt = "16";
/** The team-mate's distance from the lying body's side or from its feet, m. */
constexpr double kGap = 0.4;
/** How far behind its standing place the torso of a robot that fell back lies, m (get-up-back runs). */
constexpr double kLandsBehind = 0.3;
/** A lying robot's feet reach this far beyond its torso, m. */
constexpr double kLegReach = 0.3;
/** Dropped from this height with its feet in the ground, a robot topples over. */
constexpr double kToppleHeight = 0.12;
constexpr double kStandHeight = 0.4;
/** Drops at most, to make the team-mate topple. */
constexpr int kDrops = 3;
/** A lying robot slid along the ground is put down this far above where it lay, m. */
constexpr double kLift = 0.01;

void body(TrialRun& run) {
    const bool lying = run.index() % 2 == 1;
    const bool atFeet = (run.index() / 2) % 2 == 1;
    // The team-mate waits away from the trial agent until it is put beside it.
    if (!run.join({WalkCourse::bystander(kMateUnum, {-1, 4, 0})}))
        return;
    FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY, {"--play", "LFTL", "--play-at", kDownAt});
    if (!player.waitStanding(20.0))
        return;
    const std::optional<RobotTruth> standing = player.robot();
    if (!standing) {
        run.result().fail("no ground truth of the trial agent");
        return;
    }
    // The fall to the back lays the body along the way it faces, head behind where it stood.
    const double h = standing->heading * M_PI / 180.0;
    const double fx = std::cos(h);
    const double fy = std::sin(h);
    const double tx = standing->torso.x() - fx * kLandsBehind;
    const double ty = standing->torso.y() - fy * kLandsBehind;
    // Beside: level with the lying torso, to its left; at the feet: beyond them, on the body's line.
    const double mx = atFeet ? tx + fx * (kLegReach + kGap) : tx - fy * kGap;
    const double my = atFeet ? ty + fy * (kLegReach + kGap) : ty + fx * kGap;
    MonitorClient& monitor = run.monitor();
    // Dropped with its feet in the ground a robot mostly topples, but not always: up to three drops.
    for (int drop = 0; drop < (lying ? kDrops : 1); ++drop) {
        monitor.placeRobot(Side::Left, kMateUnum, Vec3(mx, my, lying ? kToppleHeight : kStandHeight),
                           standing->heading + 30.0 * drop);
        run.sleep(2.0);
        const RobotTruth* fallen = monitor.latest().robot(Side::Left, kMateUnum);
        if (lying && fallen && !fallen->isUp()) {
            // Slid back to the place as it lies.
            monitor.placeRobot(Side::Left, kMateUnum, Vec3(mx, my, fallen->torso.z() + kLift));
            run.sleep(1.0);
            break;
        }
    }
    const RobotTruth* mate = monitor.latest().robot(Side::Left, kMateUnum);
    if (!mate || mate->isUp() == lying) {
        run.result().fail(std::string("the team-mate is not ") + (lying ? "lying" : "standing"));
        return;
    }
    run.result().note(std::string("team-mate ") + (lying ? "lying" : "standing") + (atFeet ? " at the feet" : " beside"));
    // Robots fall and get up in play, where the server freezes a robot's arm and leg joints for a
    // second whenever a lower arm touches a thigh; before the kick-off it lets that pass.
    monitor.setPlayMode("PlayOn");
    if (!player.waitDown(15.0))
        return;
    run.sleep(0.5);
    const std::optional<RobotTruth> landed = player.robot();
    if (landed) {
        run.result().note(std::string("landed ") + lyingName(lyingOn(*landed)));
        if (const RobotTruth* m = monitor.latest().robot(Side::Left, kMateUnum))
            run.result().add("team-mate distance", planarDistance(landed->torso, m->torso));
    }
    const std::optional<double> upAfter = player.waitStandingAgain(kGetUpLimit);
    if (!upAfter) {
        run.result().fail("not standing again within 10 s of landing");
        return;
    }
    run.result().add("get-up time", *upAfter + 0.5);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "get-up-crowded";
    spec.summary = "brought down on its back with a team-mate 0.4 m beside it or beyond its feet, the robot stands "
                   "again within 10 s";
    spec.runs = 10;
    spec.needsOwnServer = true;
    spec.requiredPassRatio = 0.9;
    spec.figures = {FigureDef{"get-up time", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, kGetUpLimit, true}}},
                    FigureDef{"team-mate distance", "m", Better::Higher, 2, {}}};
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
