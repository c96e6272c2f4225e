#pragma once

#include <vector>

#include "field/lib/AgentSquad.h"
#include "field/lib/GroundTruth.h"
#include "field/lib/TrialRun.h"

namespace field {

/** The figures checkBeamPlaces reports; a trial that calls it declares them. */
std::vector<FigureDef> beamFigures();

/**
 * Checks, on the monitor's ground truth, that the team that joined first plays on the left and that
 * every player stands upright at its formation's before-kick-off place, in the field frame: its
 * torso within 0.10 m and its heading within 12 degrees (the server adds up to 0.05 m and 10 degrees
 * of noise to every beam). Reports "beam position error" and "beam heading error" by side; a player
 * missing from the field or lying fails the run.
 */
void checkBeamPlaces(TrialRun& run, const std::vector<PlayerSpec>& players, const GroundTruth& truth);

/** "left" or "right" (or "no side"), as figures are qualified. */
const char* sideWord(Side side);

}  // namespace field
