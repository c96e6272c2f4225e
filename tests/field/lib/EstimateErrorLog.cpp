/*
 * Writes a header and then one space-separated line per compared estimate, with the errors worked
 * out from the sample and the robot's true head pose.
 */
#include "field/lib/EstimateErrorLog.h"

#include <cmath>
#include <iomanip>

#include "field/lib/FieldFrame.h"

namespace field {

EstimateErrorLog::EstimateErrorLog(const std::string& path) : mOut(path) {
    // Fixed notation with four decimals is set once here and holds for every later line.
    mOut << "# simTime gameTime truthSequence vision flags camX camY camZ headX headY headZ xyError "
            "heightError "
            "headingError camHeading headHeading torsoHeading\n"
         << std::fixed << std::setprecision(4);
}

void EstimateErrorLog::write(const EstimateSample& sample, const GroundTruth& truth,
                             const RobotTruth& robot) {
    // The order must match the header's columns. The game time is the truth's, not the sample's,
    // and torsoHeading is robot.heading.
    mOut << sample.simTime << ' ' << truth.gameTime << ' ' << truth.sequence << ' ' << (sample.vision ? 1 : 0)
         << ' ' << sample.flags << ' ' << sample.camera.x() << ' ' << sample.camera.y() << ' ' << sample.camera.z() << ' '
         << robot.head.x() << ' ' << robot.head.y() << ' ' << robot.head.z() << ' '
         << planarDistance(sample.camera, robot.head) << ' ' << std::fabs(sample.camera.z() - robot.head.z())
         << ' ' << headingDifference(sample.cameraHeading, robot.headHeading) << ' ' << sample.cameraHeading << ' '
         << robot.headHeading << ' ' << robot.heading << '\n';
}

}  // namespace field
