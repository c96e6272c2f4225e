// join-beam: two players a side join, one after another, and every player beams to its formation's
// before-kick-off place, on both sides of the field (the team that joins second plays on the right).
#include "field/lib/FormationChecks.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "join-beam";
    spec.summary = "two players a side join and beam to their formation places (field frame, both sides)";
    spec.inCi = true;
    spec.runs = 1;
    spec.figures = beamFigures();
    spec.body = [](TrialRun& run) {
        const std::vector<PlayerSpec> players{
            {kLeftTeam, 1}, {kRightTeam, 1}, {kLeftTeam, 2}, {kRightTeam, 2}};
        if (!run.join(players))
            return;
        // A beam sets the torso at 0.4 m; the robot drops onto its feet and comes to rest.
        run.sleep(2.0);
        checkBeamPlaces(run, players, run.monitor().latest());
        run.checkAgentsRunning();
    };
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
