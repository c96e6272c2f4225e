#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/math/TVector.h"

namespace field {

using Vec3 = math::TVector<double, 3>;
/** A rigid transform as the monitor sends it: a column-major 4x4 matrix (m12, m13, m14: position). */
using Matrix4 = std::array<double, 16>;

/** The team a robot plays for, as the monitor shows it. */
enum class Side { Left, Right, None };

/** "Left", "Right" (the trainer's words) or "None". */
const char* sideName(Side side);

/** One robot on the field, from the monitor's scene: the server's own, exact pose. */
struct RobotTruth {
    Side side = Side::None;  // None until the agent has introduced itself
    int unum = 0;            // 0 until the server gave one
    int bodyType = 0;        // the robot type of its body mesh
    Matrix4 torsoMatrix{};   // the torso's transform in the field frame
    Vec3 torso;              // the torso's centre
    double heading = 0;      // degrees, where the torso faces (its local +y), 0 = +x, counter-clockwise
    double upZ = 1;          // z of the torso's up axis: 1 upright, about 0 lying
    bool hasHead = false;
    Matrix4 headMatrix{};  // the head's transform: the camera sits at its centre
    Vec3 head;
    double headHeading = 0;  // degrees, where the head (camera) faces

    /** Upright: the torso's up axis within 60 degrees of vertical. */
    bool isUp() const { return upZ >= 0.5; }
};

/**
 * The game as the monitor showed it in one message: play mode, time, score, ball and robots, all in
 * the field frame (origin at the centre spot, +x towards the right team's goal, z up; metres,
 * degrees).
 */
struct GroundTruth {
    /** How many monitor messages the client had read before this one (one every two cycles). */
    std::uint64_t sequence = 0;
    bool hasScene = false;     // false until the first full scene arrived
    double gameTime = 0;       // stands still in BeforeKickOff
    int playMode = -1;         // index into the server's list of play modes; -1 unknown
    std::string playModeName;  // "BeforeKickOff", "PlayOn", ...; empty when unknown
    int half = 0;
    int scoreLeft = 0;
    int scoreRight = 0;
    std::string teamLeft;
    std::string teamRight;
    bool hasBall = false;
    Vec3 ball;
    /** m/s, from the ball's positions over the last few messages. */
    Vec3 ballVelocity;
    std::vector<RobotTruth> robots;

    /** The robot of that side and number; null when the scene holds none. */
    const RobotTruth* robot(Side side, int unum) const;
    /** Robots that have a side and a number. */
    std::size_t introducedRobots() const;
};

/**
 * Writes a recording as text, one line per message and robot, for reading a failed run by hand:
 * "sequence gameTime playMode ballX ballY ballZ side unum torsoX torsoY torsoZ heading upZ headX headY
 * headZ headHeading" (a message without robots gives one line with "-" for the robot).
 */
void writeRecording(const std::string& path, const std::vector<GroundTruth>& recording);

}  // namespace field
