/*
 * Looks up robots in one message's truth and writes a series of such truths as a table of
 * space-separated columns.
 */
#include "field/lib/GroundTruth.h"

#include <fstream>
#include <iomanip>

namespace field {

const char* sideName(Side side) {
    switch (side) {
        case Side::Left:
            return "Left";
        case Side::Right:
            return "Right";
        case Side::None:
            break;
    }
    return "None";
}

// Returns the first match as a pointer into robots, so it lasts only as long as this GroundTruth
// and its unchanged vector; do not keep one from a temporary copy.
const RobotTruth* GroundTruth::robot(Side side, int unum) const {
    for (const RobotTruth& r : robots)
        if (r.side == side && r.unum == unum)
            return &r;
    return nullptr;
}

std::size_t GroundTruth::introducedRobots() const {
    std::size_t count = 0;
    for (const RobotTruth& r : robots)
        if (r.side != Side::None && r.unum > 0)
            ++count;
    return count;
}

void writeRecording(const std::string& path, const std::vector<GroundTruth>& recording) {
    std::ofstream out(path);
    out << "# sequence gameTime playMode ballX ballY ballZ side unum torsoX torsoY torsoZ heading upZ "
           "headX headY headZ headHeading\n"
        << std::fixed << std::setprecision(4);
    for (const GroundTruth& t : recording) {
        // Writes the six columns shared by all lines of a message and returns the stream for the
        // robot's part. An empty play mode becomes "-" so that the columns do not shift.
        const auto start = [&]() -> std::ostream& {
            return out << t.sequence << ' ' << t.gameTime << ' '
                       << (t.playModeName.empty() ? "-" : t.playModeName) << ' ' << t.ball.x() << ' '
                       << t.ball.y() << ' ' << t.ball.z();
        };
        // Eleven dashes stand for the eleven robot columns, keeping 17 per line.
        if (t.robots.empty())
            start() << " - - - - - - - - - - -\n";
        for (const RobotTruth& r : t.robots)
            start() << ' ' << sideName(r.side) << ' ' << r.unum << ' ' << r.torso.x() << ' ' << r.torso.y()
                    << ' ' << r.torso.z() << ' ' << r.heading << ' ' << r.upZ << ' ' << r.head.x() << ' '
                    << r.head.y() << ' ' << r.head.z() << ' ' << r.headHeading << '\n';
    }
}

}  // namespace field
