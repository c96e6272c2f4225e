#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/configuration/Configuration.h"
#include "core/configuration/Formation.h"

using configuration::Configuration;
using configuration::Formation;
using Vec3 = math::TVector<float, 3>;

namespace {

bool onField(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 9 && std::fabs(y) <= 6;
}

/** A beam target the server takes: in the own half, on the field, a facing angle in degrees. */
void expectBeam(const Vec3& beam, const std::string& context) {
    EXPECT_TRUE(onField(beam.x(), beam.y())) << context;
    EXPECT_LT(beam.x(), 0) << context;
    EXPECT_LE(std::fabs(beam.z()), 180) << context;
}

}  // namespace

TEST(FormationFileTest, ProjectFormationHasAValidEntryForEveryUniformNumber) {
    Formation formation;
    testing::internal::CaptureStdout();
    formation.loadFile(std::string(QOR_SOURCE_DIR) + "formation.conf");
    testing::internal::GetCapturedStdout();

    const auto found = formation.getFormations().find("2v2");
    ASSERT_NE(found, formation.getFormations().end());
    const Formation::PlayerMap& players = found->second;
    EXPECT_EQ(players.size(), 12u);
    for (unsigned unum = 0; unum <= 11; ++unum) {
        const std::string context = "player " + std::to_string(unum);
        const auto entry = players.find(unum);
        ASSERT_NE(entry, players.end()) << context;
        const Formation::FormationData& d = entry->second;

        EXPECT_TRUE(Configuration::isSupportedRobot(d.robot)) << context << ": " << d.robot;
        EXPECT_LT(d.type, Formation::PT_JOYSTICK) << context;
        EXPECT_EQ(d.type == Formation::PT_GOALKEEPER, unum == 1) << context;

        expectBeam(d.beforeKickOffBeam, context + " before kick-off");
        // Before kick-off the player beams a little aside of its position.
        expectBeam(d.beforeKickOffBeam + Vec3(-0.2f, 0.3f, 0), context + " before kick-off, moved");
        expectBeam(d.ourGoalBeam, context + " after our goal");
        expectBeam(d.oppGoalBeam, context + " after their goal");
        EXPECT_TRUE(onField(d.oppGoalKick.x(), d.oppGoalKick.y())) << context;

        EXPECT_LE(d.xRange[0], d.xRange[1]) << context;
        EXPECT_LE(d.yRange[0], d.yRange[1]) << context;
        EXPECT_TRUE(onField(d.xRange[0], d.yRange[0]) && onField(d.xRange[1], d.yRange[1])) << context;
        for (const Vec3& base : {d.home, d.attack, d.defend}) {
            EXPECT_TRUE(onField(base.x(), base.y())) << context;
            EXPECT_GE(base.x(), d.xRange[0]) << context;
            EXPECT_LE(base.x(), d.xRange[1]) << context;
            EXPECT_GE(base.y(), d.yRange[0]) << context;
            EXPECT_LE(base.y(), d.yRange[1]) << context;
        }
        for (unsigned i = 0; i < 2; ++i)
            EXPECT_TRUE(d.attraction[i] >= 0 && d.attraction[i] <= 1) << context;
        EXPECT_TRUE(std::isfinite(d.behindBall) && d.behindBall >= 0) << context;
    }

    // The goalkeeper keeps between its posts.
    const Formation::FormationData& keeper = players.at(1);
    EXPECT_GE(keeper.yRange[0], -1.05f);
    EXPECT_LE(keeper.yRange[1], 1.05f);
}
