#pragma once

#include <fstream>
#include <string>

#include "field/lib/EstimateReplay.h"
#include "field/lib/GroundTruth.h"

namespace field {

/**
 * One agent's estimates set beside the ground truth they were compared with, one cycle a line, in
 * a file of the run's folder: for reading a failed run by hand (where and when the worst error
 * happened, and whether the agent had a vision then). Owned by the trial's thread for one agent.
 */
class EstimateErrorLog {
public:
    /** Opens (replaces) the file at path and writes its header; writes nothing when it cannot. */
    explicit EstimateErrorLog(const std::string& path);

    /**
     * "simTime gameTime truthSequence vision flags camX camY camZ headX headY headZ xyError heightError
     * headingError camHeading headHeading torsoHeading" (field frame; metres, degrees).
     */
    void write(const EstimateSample& sample, const GroundTruth& truth, const RobotTruth& robot);

private:
    std::ofstream mOut;
};

}  // namespace field
