/*
 * Builds the trainer's commands as parenthesised text and sends nothing itself. Coordinates,
 * velocities and angles all go through number(), so a value that cannot be written throws before a
 * command is returned.
 */
#include "field/lib/TrainerCommands.h"

#include <cmath>
#include <cstdio>

namespace field {

namespace {

std::string number(double value) {
    // The size limit also bounds the text: the longest, "-1000000.0000", has 13 characters and
    // fits the buffer.
    if (!std::isfinite(value) || std::fabs(value) > 1e6)
        throw ClassException<TrainerCommands>("a trainer command can not carry the value " +
                                              std::to_string(value));
    // Fixed notation: the server reads plain decimals; 0.1 mm is finer than anything placed.
    char text[64];
    std::snprintf(text, sizeof(text), "%.4f", value);
    std::string out(text);
    // A tiny negative such as -0.00001 rounds to "-0.0000"; zero gets one spelling.
    if (out == "-0.0000")
        out = "0.0000";
    return out;
}

std::string triple(const Vec3& v) {
    return number(v.x()) + " " + number(v.y()) + " " + number(v.z());
}

}  // namespace

std::string TrainerCommands::playMode(const std::string& name) {
    // Digits, spaces and parentheses are refused too, so a name cannot end the command early.
    bool plain = !name.empty() && name.size() <= 64;
    for (const char c : name)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
    if (!plain)
        throw ClassException<TrainerCommands>("no play mode is named \"" + name + "\"");
    return "(playMode " + name + ")";
}

std::string TrainerCommands::placeBall(const Vec3& position, const std::optional<Vec3>& velocity) {
    std::string text = "(ball (pos " + triple(position) + ")";
    if (velocity)
        text += "(vel " + triple(*velocity) + ")";
    return text + ")";
}

std::string TrainerCommands::placeRobot(Side side, int unum, const Vec3& torso,
                                        const std::optional<double>& heading) {
    if (side == Side::None || unum < 1 || unum > 99)
        throw ClassException<TrainerCommands>("a robot to place needs a side and a number from 1 to 99");
    std::string text = "(agent (unum " + std::to_string(unum) + ")(team " + sideName(side) + ")";
    // Heading 0 is sent as -90 and heading 90 as 0. Without a heading the command carries the
    // position alone, no angle.
    if (heading)
        text += "(move " + triple(torso) + " " + number(*heading - 90.0) + "))";
    else
        text += "(pos " + triple(torso) + "))";
    return text;
}

std::string TrainerCommands::kickOff(Side side) {
    return std::string("(kickOff ") + sideName(side) + ")";
}

}  // namespace field
