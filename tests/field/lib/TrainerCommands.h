#pragma once

#include <optional>
#include <string>

#include "field/lib/GroundTruth.h"
#include "lib/ClassException.h"

namespace field {

/**
 * The texts of the trainer commands the monitor port takes. Positions are field-frame metres,
 * headings degrees (0 = facing +x, counter-clockwise). A value that cannot be sent (not finite, a
 * name with characters the server's parser would split) throws ClassException<TrainerCommands>.
 */
struct TrainerCommands {
    /** (playMode NAME), NAME as the server lists it, e.g. PlayOn, BeforeKickOff, KickOff_Left. */
    static std::string playMode(const std::string& name);

    /** (ball (pos X Y Z)) and, when given, (vel VX VY VZ) in the same command. */
    static std::string placeBall(const Vec3& position, const std::optional<Vec3>& velocity = std::nullopt);

    /**
     * Moves a robot so that its torso is at the position, at rest. With a heading the robot is
     * also turned upright to face it: the server sets the torso's rotation about z to the angle it
     * is given, and the torso faces its local +y axis, so it is sent as heading - 90.
     */
    static std::string placeRobot(Side side, int unum, const Vec3& torso,
                                  const std::optional<double>& heading = std::nullopt);

    /** (kickOff Left|Right|None). */
    static std::string kickOff(Side side);

    static std::string dropBall() { return "(dropBall)"; }
    static std::string requestFullState() { return "(reqfullstate)"; }
    /** The server quits. */
    static std::string killSimulation() { return "(killsim)"; }
};

}  // namespace field
