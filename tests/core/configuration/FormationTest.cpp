#include "core/configuration/Formation.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFiles.h"
#include "lib/ClassException.h"

using configuration::Formation;
using Data = Formation::FormationData;
using Vec3 = math::TVector<float, 3>;
using Vec2 = math::TVector<float, 2>;

namespace {

void expectSameEntry(const Data& got, const Data& want, const std::string& context) {
    EXPECT_EQ(got.robot, want.robot) << context;
    EXPECT_EQ(got.type, want.type) << context;
    EXPECT_EQ(got.beforeKickOffBeam, want.beforeKickOffBeam) << context;
    EXPECT_EQ(got.ourGoalBeam, want.ourGoalBeam) << context;
    EXPECT_EQ(got.oppGoalBeam, want.oppGoalBeam) << context;
    EXPECT_EQ(got.oppGoalKick, want.oppGoalKick) << context;
    EXPECT_EQ(got.home, want.home) << context;
    EXPECT_EQ(got.attack, want.attack) << context;
    EXPECT_EQ(got.defend, want.defend) << context;
    EXPECT_EQ(got.attraction, want.attraction) << context;
    EXPECT_EQ(got.xRange, want.xRange) << context;
    EXPECT_EQ(got.yRange, want.yRange) << context;
    EXPECT_FLOAT_EQ(got.behindBall, want.behindBall) << context;
}

/** The message of the formation error that loading the text throws; empty when none does. */
std::string loadError(Formation& formation, const std::string& path) {
    testing::internal::CaptureStdout();
    std::string message;
    try {
        formation.loadFile(path);
    } catch (const ClassException<Formation>& e) {
        message = e.what();
    }
    testing::internal::GetCapturedStdout();
    return message;
}

}  // namespace

TEST(FormationTest, ReadsEntriesAsTheFileFormatSays) {
    struct Case {
        const char* what;
        std::string text;
        std::string formation;
        unsigned number;
        std::function<void(Data&)> expect;  // applied to an entry with every field 0
    };
    const Case cases[] = {
        {"every item",
         "(formation 2v2 (player 1 (robot rsg/agent/nao/nao.rsg) (type PT_GOALKEEPER)\n"
         " (beforeKickOffBeam -8.5 0 10) (ourGoalBeam -8 1 0) (oppGoalBeam -7 -1 0) (oppGoalKick 1 2 3)\n"
         " (home -8.5 0 0) (attack -8 0 0) (defend -8.7 0 0) (attraction 0.1 0.2)\n"
         " (xRange -9 -7) (yRange -1 1) (behindBall 1.5)))",
         "2v2", 1,
         [](Data& d) {
             d.robot = "rsg/agent/nao/nao.rsg";
             d.type = Formation::PT_GOALKEEPER;
             d.beforeKickOffBeam = Vec3(-8.5, 0, 10);
             d.ourGoalBeam = Vec3(-8, 1, 0);
             d.oppGoalBeam = Vec3(-7, -1, 0);
             d.oppGoalKick = Vec3(1, 2, 3);
             d.home = Vec3(-8.5, 0, 0);
             d.attack = Vec3(-8, 0, 0);
             d.defend = Vec3(-8.7, 0, 0);
             d.attraction = Vec2(0.1, 0.2);
             d.xRange = Vec2(-9, -7);
             d.yRange = Vec2(-1, 1);
             d.behindBall = 1.5f;
         }},
        {"a comment after the values", "(formation f (player 2\n(home 1 2 3) ; centre (home 4 5 6)\n))", "f",
         2, [](Data& d) { d.home = Vec3(1, 2, 3); }},
        {"lines are joined without a separator", "(formation f (player 2 (home 1\n2 3 4)))", "f", 2,
         [](Data& d) { d.home = Vec3(12, 3, 4); }},
        {"an item given twice takes its last value", "(formation f (player 2 (home 1 1 1) (home 2 2 2)))",
         "f", 2, [](Data& d) { d.home = Vec3(2, 2, 2); }},
        {"a player given twice takes the last entry",
         "(formation f (player 2 (home 1 1 1)) (player 2 (attack 3 3 3)))", "f", 2,
         [](Data& d) { d.attack = Vec3(3, 3, 3); }},
        {"a formation given twice takes the last one",
         "(formation f (player 2 (home 1 1 1)))\n(formation f (player 2 (defend 4 4 4)))", "f", 2,
         [](Data& d) { d.defend = Vec3(4, 4, 4); }},
        {"atoms after the values are ignored", "(formation f (player 2 (home 1 2 3 4 5) (attraction 1 2 x)))",
         "f", 2,
         [](Data& d) {
             d.home = Vec3(1, 2, 3);
             d.attraction = Vec2(1, 2);
         }},
        {"an unknown type name is PT_NULL", "(formation f (player 2 (type PT_STRIKER)))", "f", 2,
         [](Data& d) { d.type = Formation::PT_NULL; }},
        {"the centre midfielder is 5", "(formation f (player 2 (type PT_MIDFIELDER_CENTER)))", "f", 2,
         [](Data& d) { d.type = Formation::PlayerType(5); }},
        {"behindBall reads its leading number", "(formation f (player 2 (behindBall 2.5m)))", "f", 2,
         [](Data& d) { d.behindBall = 2.5f; }},
        {"behindBall without a number is 0", "(formation f (player 2 (behindBall far)))", "f", 2,
         [](Data&) {}},
        {"the player number reads its leading digits", "(formation f (player 7th (home 1 1 1)))", "f", 7,
         [](Data& d) { d.home = Vec3(1, 1, 1); }},
        {"a player number without digits is 0", "(formation f (player none (home 1 1 1)))", "f", 0,
         [](Data& d) { d.home = Vec3(1, 1, 1); }},
        {"an entry without items is all 0", "(formation f (player 3))", "f", 3, [](Data&) {}},
        {"windows line ends", "(formation f\r\n(player 3 (home 1 2 3)\r\n))\r\n", "f", 3,
         [](Data& d) { d.home = Vec3(1, 2, 3); }},
    };
    for (const Case& c : cases) {
        TempFiles files;
        Formation formation;
        ASSERT_EQ(loadError(formation, files.write("f.conf", c.text)), "") << c.what;
        ASSERT_NO_THROW(formation.setMyFormation(c.formation, c.number)) << c.what;
        Data want;
        c.expect(want);
        expectSameEntry(*formation.getMyFormationData(), want, c.what);
    }
}

TEST(FormationTest, KnowsEveryPlayerTypeName) {
    const std::pair<const char*, int> names[] = {
        {"PT_GOALKEEPER", 0},
        {"PT_DEFENDER_CENTRAL", 1},
        {"PT_DEFENDER_SWEEPER", 2},
        {"PT_DEFENDER_WING", 3},
        {"PT_MIDFIELDER_SWEEPER", 4},
        {"PT_MIDFIELDER_CENTER", 5},
        {"PT_MIDFIELDER_WING", 6},
        {"PT_ATTACKER_WING", 7},
        {"PT_ATTACKER_CENTRAL", 8},
        {"PT_JOYSTICK", 9},
        {"PT_NULL", 10},
        {"pt_goalkeeper", 10},
    };
    TempFiles files;
    std::string text = "(formation f";
    for (unsigned i = 0; i < std::size(names); ++i)
        text += " (player " + std::to_string(i) + " (type " + names[i].first + "))";
    text += ")";
    Formation formation;
    ASSERT_EQ(loadError(formation, files.write("f.conf", text)), "");
    for (unsigned i = 0; i < std::size(names); ++i) {
        formation.setMyFormation("f", i);
        EXPECT_EQ(formation.getMyFormationData()->type, names[i].second) << names[i].first;
    }
}

TEST(FormationTest, EmptyFileLoadsNoFormation) {
    TempFiles files;
    Formation formation;
    EXPECT_EQ(loadError(formation, files.write("f.conf", "; nothing but a comment\n\n")), "");
    EXPECT_TRUE(formation.getFormations().empty());
    try {
        formation.setMyFormation("2v2", 0);
        FAIL() << "no formation was loaded";
    } catch (const ClassException<Formation>& e) {
        EXPECT_STREQ(e.what(), " can not find formation 2v2");
    }
}

TEST(FormationTest, MalformedFilesThrowTheMessageOfThePlace) {
    struct Case {
        std::string text;
        const char* message;
    };
    const char* const name = "can not get the formation name!";
    const char* const player = " can not get the player ";
    const char* const bad = " a error in the formation file.";
    const Case cases[] = {
        {"(formation)", name},
        {"()", name},
        {"(team 2v2)", name},
        {"(formation (2v2))", name},
        {"stray ", name},
        {"(formation 2v2 (keeper 1))", player},
        {"(formation 2v2 ())", player},
        {"(formation 2v2 (player))", player},
        {"(formation 2v2 (player (1)))", player},
        {"(formation 2v2 player)", player},
        // A number no player can have would wrap round into another player's number.
        {"(formation 2v2 (player -3))", player},
        {"(formation 2v2 (player 99999999999))", player},
        {"(formation 2v2 (player 1 (home 1 2)))", bad},
        {"(formation 2v2 (player 1 (colour red)))", bad},
        {"(formation 2v2 (player 1 (home 1 2 x)))", bad},
        {"(formation 2v2 (player 1 (home 1 (2) 3)))", bad},
        {"(formation 2v2 (player 1 ()))", bad},
        {"(formation 2v2 (player 1 ((home) 1 2 3)))", bad},
        {"(formation 2v2 (player 1 home))", bad},
        {"(formation 2v2 (player 1 (robot)))", bad},
        {"(formation 2v2 (player 1 (robot (nao))))", bad},
        {"(formation 2v2 (player 1 (type)))", bad},
        {"(formation 2v2 (player 1 (behindBall)))", bad},
        // Non-finite numbers never get in.
        {"(formation 2v2 (player 1 (home inf 0 0)))", bad},
        {"(formation 2v2 (player 1 (home 0 nan 0)))", bad},
        {"(formation 2v2 (player 1 (attraction 1e40 0)))", bad},
        {"(formation 2v2 (player 1 (behindBall 1e999)))", bad},
        {"(formation 2v2 (player 1 (behindBall 1e39)))", bad},
        // A file cut off inside a formation, or with a stray ')', is broken as a whole.
        {"(formation 2v2 (player 1 (home 1 2 3))", bad},
        {"(formation 2v2 (player 1 (home 1 2 3)))\n(formation 3v3 (player 1", bad},
        {"(formation 2v2))", bad},
    };
    for (const Case& c : cases) {
        TempFiles files;
        Formation formation;
        EXPECT_EQ(loadError(formation, files.write("f.conf", c.text)), c.message) << c.text;
    }
}

TEST(FormationTest, UnreadableFileThrowsWithItsPath) {
    TempFiles files;
    Formation formation;
    const std::string missing = files.path("missing.conf");
    EXPECT_EQ(loadError(formation, missing), "can not open file: " + missing);
    const std::string folder = files.path("");
    EXPECT_EQ(loadError(formation, folder), "can not open file: " + folder);
}

TEST(FormationTest, FormationsBeforeAnErrorStayLoaded) {
    TempFiles files;
    Formation formation;
    EXPECT_EQ(loadError(formation, files.write("f.conf", "(formation a (player 1)) (formation)")),
              "can not get the formation name!");
    EXPECT_EQ(formation.getFormations().count("a"), 1u);
}

TEST(FormationTest, LoadingSaysWhichFile) {
    TempFiles files;
    const std::string path = files.write("f.conf", "(formation a)");
    Formation formation;
    testing::internal::CaptureStdout();
    formation.loadFile(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "load formation: " + path + "\n");
}

TEST(FormationTest, SelectingAnEntryNamesWhatIsMissing) {
    TempFiles files;
    Formation formation;
    ASSERT_EQ(loadError(formation, files.write("f.conf", "(formation 2v2 (player 1 (home 1 2 3)))")), "");
    const std::pair<const char*, unsigned> absent[] = {{"3v3", 1}, {"2v2", 5}};
    const char* const messages[] = {" can not find formation 3v3", " can not find num 5 in the formation"};
    for (unsigned i = 0; i < 2; ++i) {
        try {
            formation.setMyFormation(absent[i].first, absent[i].second);
            ADD_FAILURE() << messages[i];
        } catch (const ClassException<Formation>& e) {
            EXPECT_STREQ(e.what(), messages[i]);
        }
    }
    EXPECT_EQ(formation.getMyFormationData(), nullptr);
    formation.setMyFormation("2v2", 1);
    ASSERT_NE(formation.getMyFormationData(), nullptr);
    EXPECT_EQ(formation.getMyFormationData()->home, Vec3(1, 2, 3));
}

TEST(FormationTest, FindsTheGoalKeeperOfTheSelectedFormation) {
    const struct {
        const char* what;
        const char* text;
        unsigned keeper;
    } cases[] = {
        {"number 1 keeps goal", "(formation 2v2 (player 1 (type PT_GOALKEEPER)) (player 2 (type PT_ATTACKER_CENTRAL)))", 1},
        {"another number keeps goal", "(formation 2v2 (player 1 (type PT_DEFENDER_WING)) (player 4 (type PT_GOALKEEPER)))",
         4},
        {"the lowest of two keepers", "(formation 2v2 (player 1) (player 5 (type PT_GOALKEEPER)) (player 3 (type PT_GOALKEEPER)))",
         3},
        {"no keeper", "(formation 2v2 (player 1 (type PT_ATTACKER_CENTRAL)) (player 2))", 0},
        {"a keeper of another formation is not ours",
         "(formation 2v2 (player 1 (type PT_ATTACKER_WING))) (formation 3v3 (player 2 (type PT_GOALKEEPER)))", 0},
    };
    for (const auto& c : cases) {
        TempFiles files;
        Formation formation;
        ASSERT_EQ(loadError(formation, files.write("f.conf", c.text)), "") << c.what;
        EXPECT_EQ(formation.getGoalKeeperUnum(), 0u) << c.what << ": none before one is selected";
        formation.setMyFormation("2v2", 1);
        EXPECT_EQ(formation.getGoalKeeperUnum(), c.keeper) << c.what;
        ASSERT_EQ(loadError(formation, files.write("f.conf", c.text)), "") << c.what;
        EXPECT_EQ(formation.getGoalKeeperUnum(), 0u) << c.what << ": a reload drops it with the selection";
    }
}

TEST(FormationTest, ReloadingDropsTheSelectedEntry) {
    // The selected entry points into the formation table: a reload may replace it.
    TempFiles files;
    const std::string path = files.write("f.conf", "(formation 2v2 (player 1 (home 1 2 3)))");
    Formation formation;
    ASSERT_EQ(loadError(formation, path), "");
    formation.setMyFormation("2v2", 1);
    ASSERT_EQ(loadError(formation, path), "");
    EXPECT_EQ(formation.getMyFormationData(), nullptr);
}

TEST(FormationTest, StrategicPositionFollowsTheBallWithinTheRanges) {
    Data base;
    base.home = Vec3(-2, 1, 0);
    base.attack = Vec3(3, 2, 0);
    base.defend = Vec3(-6, -2, 0);
    base.attraction = Vec2(0.5, 0.25);
    base.xRange = Vec2(-5, 0);
    base.yRange = Vec2(-3, 3);
    struct Case {
        const char* what;
        int mode;
        float behindBall;
        Vec3 ball;
        Vec3 want;
    };
    const Case cases[] = {
        {"home point pulled towards the ball", 0, 0, {2, -3, 5}, {0, 0, 0}},
        {"behind the ball", 0, 3, {2, -3, 0}, {-1, 0, 0}},
        {"behind-ball bound below the range wins", 0, 1, {-6, -3, 0}, {-7, 0, 0}},
        {"behind-ball bound above the position changes nothing", 0, 1, {2, -3, 0}, {0, 0, 0}},
        {"attack point in mode 1", 1, 0, {3, 2, 0}, {0, 2, 0}},
        {"attack point in mode 2", 2, 0, {3, 2, 0}, {0, 2, 0}},
        {"attack point in mode 3", 3, 0, {3, 2, 0}, {0, 2, 0}},
        {"defend point in mode 4", 4, 0, {-6, -2, 0}, {-5, -2, 0}},
        {"defend point in mode 5", 5, 0, {-6, -2, 0}, {-5, -2, 0}},
        {"defend point in mode 6", 6, 0, {-6, -2, 0}, {-5, -2, 0}},
        {"home point in mode 7", 7, 0, {-2, 1, 0}, {-2, 1, 0}},
        {"home point in mode -1", -1, 0, {-2, 1, 0}, {-2, 1, 0}},
        {"clamped to the maximum", 0, 0, {9, 9, 0}, {0, 3, 0}},
        {"clamped to the minimum", 0, 0, {-9, -9, 0}, {-5, -1.5, 0}},
    };
    for (const Case& c : cases) {
        Data data = base;
        data.behindBall = c.behindBall;
        EXPECT_EQ(Formation::calStrategicPosition(data, c.ball, Formation::FormationType(c.mode)), c.want)
            << c.what;
    }

    // A range given upside down: the maximum is tested first and wins.
    Data upsideDown = base;
    upsideDown.xRange = Vec2(1, -1);
    EXPECT_EQ(Formation::calStrategicPosition(upsideDown, Vec3(2, 1, 0), Formation::FT_HOME), Vec3(-1, 1, 0));
}

TEST(FormationTest, StrategicPositionTakesTheModeFromTheConnectedSource) {
    Data data;
    data.home = Vec3(-1, 0, 0);
    data.attack = Vec3(1, 0, 0);
    data.defend = Vec3(-2, 0, 0);
    data.xRange = Vec2(-9, 9);
    data.yRange = Vec2(-6, 6);
    const Vec3 ball;

    EXPECT_EQ(Formation::currentStrategyMode(), Formation::FT_HOME);
    EXPECT_EQ(Formation::calStrategicPosition(data, ball), Vec3(-1, 0, 0));

    Formation::setStrategyModeSource([] { return Formation::FT_DEFEND; });
    EXPECT_EQ(Formation::calStrategicPosition(data, ball), Vec3(-2, 0, 0));
    Formation::setStrategyModeSource([] { return Formation::FT_ATTACK; });
    EXPECT_EQ(Formation::calStrategicPosition(data, ball), Vec3(1, 0, 0));

    Formation::setStrategyModeSource(nullptr);
    EXPECT_EQ(Formation::calStrategicPosition(data, ball), Vec3(-1, 0, 0));
}

TEST(FormationTest, MyStrategicPositionUsesMyEntry) {
    Formation formation;
    testing::internal::CaptureStdout();
    EXPECT_EQ(formation.calMyStrategicPos(Vec3(1, 2, 3)), Vec3(0, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No position\n");

    TempFiles files;
    ASSERT_EQ(loadError(formation, files.write("f.conf",
                                               "(formation 2v2 (player 4 (home -2 1 0) (attraction 0.5 0.25)"
                                               " (xRange -5 0) (yRange -3 3)))")),
              "");
    formation.setMyFormation("2v2", 4);
    EXPECT_EQ(formation.calMyStrategicPos(Vec3(2, -3, 0)), Vec3(0, 0, 0));
    EXPECT_EQ(formation.calMyStrategicPos(Vec3(-4, 1, 0)), Vec3(-3, 1, 0));
}
