/*
 * Measures how far each player stands from its formation's place and reports the errors as figures
 * of the run. checkBeamPlaces adds its values under the names beamFigures declares, so the two
 * must keep the same spelling.
 */
#include "field/lib/FormationChecks.h"

#include <sstream>

#include "field/lib/FieldFrame.h"

namespace field {

namespace {

/** The place a beam asks for, as close as the server puts a robot: 0.05 m and 10 degrees of noise. */
constexpr double kBeamPositionBar = 0.10;
constexpr double kBeamHeadingBar = 12.0;

}  // namespace

const char* sideWord(Side side) {
    return side == Side::Left ? "left" : side == Side::Right ? "right" : "no side";
}

std::vector<FigureDef> beamFigures() {
    return {
        FigureDef{
            "beam position error", "m", Better::Lower, 3, {Bar{Bar::Of::Worst, kBeamPositionBar, true}}},
        FigureDef{
            "beam heading error", "deg", Better::Lower, 1, {Bar{Bar::Of::Worst, kBeamHeadingBar, true}}},
    };
}

// The sides are checked first because each expected place depends on them; with swapped teams the
// errors below would mean nothing. After that, a player without a place or a robot fails the run,
// but the loop goes on to the others.
void checkBeamPlaces(TrialRun& run, const std::vector<PlayerSpec>& players, const GroundTruth& truth) {
    if (sideOfTeam(truth, kLeftTeam) != Side::Left || sideOfTeam(truth, kRightTeam) != Side::Right) {
        run.result().fail("the team that joined first (" + kLeftTeam +
                          ") should play on the left; the monitor shows " + "left \"" + truth.teamLeft +
                          "\", right \"" + truth.teamRight + "\"");
        return;
    }
    for (const PlayerSpec& player : players) {
        const Side side = sideOfTeam(truth, player.team);
        const RobotTruth* robot = truth.robot(side, player.unum);
        const std::optional<Place> place = run.places().fieldBeam(side, player.unum);
        if (!place) {
            run.result().fail("the formation has no place for number " + std::to_string(player.unum));
            continue;
        }
        if (!robot) {
            run.result().fail(AgentSquad::name(player) + " is not on the field");
            continue;
        }
        // planarDistance ignores z, so the torso's height adds nothing to the error.
        const double position = planarDistance(robot->torso, Vec3(place->x, place->y, 0.0));
        const double heading = headingDifference(robot->heading, place->heading);
        run.result().add("beam position error", sideWord(side), position);
        run.result().add("beam heading error", sideWord(side), heading);
        if (!robot->isUp())
            run.result().fail(AgentSquad::name(player) + " lies on the field after its beam");
        // This adds just a note with the details; the limits are the ones beamFigures declares as
        // bars. A player 0.12 m off and turned by 3 degrees gets a note for its position.
        if (position > kBeamPositionBar || heading > kBeamHeadingBar) {
            std::ostringstream line;
            line << AgentSquad::name(player) << " stands at (" << robot->torso.x() << ", " << robot->torso.y()
                 << ") facing " << robot->heading << " deg; its place is (" << place->x << ", " << place->y
                 << ") facing " << place->heading << " deg";
            run.result().note(line.str());
        }
    }
}

}  // namespace field
