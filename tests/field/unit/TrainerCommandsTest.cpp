/*
 * Checks the text TrainerCommands builds and the values it refuses. Table rows compare whole
 * strings, so spacing, field order and the four decimals all count. A refusal is a
 * ClassException<TrainerCommands> thrown by the builder, so the caller gets no text it could send.
 */
#include "field/lib/TrainerCommands.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

using field::Side;
using field::TrainerCommands;
using field::Vec3;

TEST(TrainerCommandsTest, CommandsReadAsTheServersTrainerParserWantsThem) {
    // The last row's -0.00001 rounds to zero at four decimals and must read 0.0000, not the
    // -0.0000 that printf-style formatting gives.
    const struct {
        std::string text;
        std::string want;
    } cases[] = {
        {TrainerCommands::playMode("PlayOn"), "(playMode PlayOn)"},
        {TrainerCommands::placeBall(Vec3(1.5, -2, 0.042)), "(ball (pos 1.5000 -2.0000 0.0420))"},
        {TrainerCommands::placeBall(Vec3(0, 0, 0.042), Vec3(-1, 0.5, 0)),
         "(ball (pos 0.0000 0.0000 0.0420)(vel -1.0000 0.5000 0.0000))"},
        {TrainerCommands::placeRobot(Side::Left, 2, Vec3(-4, 1, 0.4)),
         "(agent (unum 2)(team Left)(pos -4.0000 1.0000 0.4000))"},
        // The torso faces its local +y: a heading of 0 (facing +x) is a turn of -90 about z.
        {TrainerCommands::placeRobot(Side::Right, 11, Vec3(3, -2, 0.4), 0.0),
         "(agent (unum 11)(team Right)(move 3.0000 -2.0000 0.4000 -90.0000))"},
        {TrainerCommands::kickOff(Side::None), "(kickOff None)"},
        {TrainerCommands::placeBall(Vec3(-0.00001, 0, 0)), "(ball (pos 0.0000 0.0000 0.0000))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.want);
}

TEST(TrainerCommandsTest, ValuesTheServerCouldMisreadAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Inserted as it stands, this mode would close its parenthesis early and open a second
    // command.
    EXPECT_THROW(TrainerCommands::playMode("PlayOn)(killsim"), ClassException<TrainerCommands>);
    EXPECT_THROW(TrainerCommands::playMode(""), ClassException<TrainerCommands>);
    EXPECT_THROW(TrainerCommands::placeBall(Vec3(nan, 0, 0)), ClassException<TrainerCommands>);
    // 1e300 is finite, so a check for NaN and infinity alone would let it through.
    EXPECT_THROW(TrainerCommands::placeBall(Vec3(0, 0, 0), Vec3(1e300, 0, 0)),
                 ClassException<TrainerCommands>);
    // Side::None is accepted by kickOff, but a robot must belong to a team.
    EXPECT_THROW(TrainerCommands::placeRobot(Side::None, 1, Vec3()), ClassException<TrainerCommands>);
    EXPECT_THROW(TrainerCommands::placeRobot(Side::Left, 0, Vec3()), ClassException<TrainerCommands>);
}
