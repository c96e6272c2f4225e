// walk-obstacle: a team-mate stands (even runs) or lies (odd runs) at (-4, 0), on the straight way of
// a walker from (-6, 0) to (-2, 0). The walker goes round it, never closer than half a body width
// between the two bodies, and arrives (on ground truth within 0.05 m, as the straight walk) without
// a fall.
#include <cmath>
#include <sstream>

#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

constexpr int kObstacleUnum = 5;
const Vec3 kObstaclePlace(-4, 0, 0.4);
/** The Nao's body width (shoulders and arms), m. */
constexpr double kBodyWidth = 0.206;
/** A lying robot's legs reach this far beyond its torso, m. */
constexpr double kLegReach = 0.3;
/** Closer than this in the ground plane, head and torso stand over each other. */
constexpr double kUpright = 0.05;
/** A lying robot slid along the ground is put down this far above where it lay, m. */
constexpr double kLift = 0.01;

/** Distance in the ground plane from p to the segment a-b. */
double toSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double square = dx * dx + dy * dy;
    double t = square > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / square : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

/** How far the walker's torso is from the obstacle's body: its head to its feet, on the ground plane. */
double distanceToBody(const RobotTruth& walker, const RobotTruth& obstacle) {
    const Vec3 along = obstacle.torso - obstacle.head;
    const double length = std::hypot(along.x(), along.y());
    if (!obstacle.hasHead || length < kUpright)
        return planarDistance(walker.torso, obstacle.torso);
    const Vec3 feet = obstacle.torso + along * (kLegReach / length);
    return toSegment(walker.torso, obstacle.head, feet);
}

void body(TrialRun& run) {
    const bool lying = run.index() % 2 == 1;
    const char* qualifier = lying ? "lying" : "standing";
    // The team-mate stands or lies where it is put: the player would walk off to its own place
    // (it plays in PlayOn, and beams to its formation place before the kick-off), and a balance
    // watch would get a lying one up.
    if (!run.join({WalkCourse::bystander(kObstacleUnum, {-4, 0, 90})}))
        return;
    WalkCourse::Options options;
    options.beam = {-6, 0, 0};
    options.targets = {{-2, 0, 0}};
    WalkCourse course(run, options);
    if (!course.join())
        return;
    MonitorClient& monitor = run.monitor();
    // Upright, or dropped from a hand's height with its feet in the ground so that it topples.
    monitor.placeRobot(Side::Left, kObstacleUnum, lying ? Vec3(-4, 0, 0.12) : kObstaclePlace, 90.0);
    run.sleep(3.0);
    if (lying) {
        // It topples backwards, its torso some 0.4 m off the place: slid back as it lies, its torso
        // is on the walker's way, head on one side and legs across it.
        if (const RobotTruth* fallen = monitor.latest().robot(Side::Left, kObstacleUnum); fallen && !fallen->isUp()) {
            monitor.placeRobot(Side::Left, kObstacleUnum, Vec3(kObstaclePlace.x(), kObstaclePlace.y(),
                                                               fallen->torso.z() + kLift));
            run.sleep(2.0);
        }
    }
    const GroundTruth placed = monitor.latest();
    const RobotTruth* obstacle = placed.robot(Side::Left, kObstacleUnum);
    if (!obstacle || obstacle->isUp() == lying || planarDistance(obstacle->torso, kObstaclePlace) > 0.5) {
        run.result().fail(std::string("the team-mate is not ") + qualifier + " on the way");
        return;
    }
    std::ostringstream pose;
    pose << "the team-mate is " << qualifier << ": torso at " << obstacle->torso.x() << ' ' << obstacle->torso.y()
         << ' ' << obstacle->torso.z() << ", up axis z " << obstacle->upZ;
    if (obstacle->hasHead)
        pose << ", head at " << obstacle->head.x() << ' ' << obstacle->head.y() << ' ' << obstacle->head.z();
    run.log(pose.str());
    double closest = 100;
    const std::vector<WalkLeg> legs = course.follow(90, [&](const GroundTruth& truth) {
        const RobotTruth* walker = truth.robot(Side::Left, course.unum());
        const RobotTruth* other = truth.robot(Side::Left, kObstacleUnum);
        if (walker && other)
            closest = std::min(closest, distanceToBody(*walker, *other));
    });
    RunResult& result = run.result();
    result.add("falls", qualifier, course.falls());
    // Half a body width between the bodies: the walker's half, a half of space and the other's half.
    result.add("closest approach", qualifier, closest - 1.0 * kBodyWidth);
    if (legs.empty() || !legs.front().arrived || !legs.front().end) {
        result.fail("the walk did not arrive");
        return;
    }
    result.add("arrival position error", qualifier, *legs.front().positionError());
    result.add("walk time", qualifier, legs.front().seconds);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "walk-obstacle";
    spec.summary = "walk 4 m past a team-mate standing or lying on the way: keep half a body width, arrive";
    spec.runs = 4;
    spec.figures = {
        FigureDef{"closest approach", "m", Better::Higher, 3, {Bar{Bar::Of::Worst, 0.5 * kBodyWidth}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        // Arriving is judged on ground truth with the straight walk's bar.
        FigureDef{"arrival position error", "m", Better::Lower, 3, {Bar{Bar::Of::Worst, 0.05}}},
        FigureDef{"walk time", "s", Better::Lower, 2, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
