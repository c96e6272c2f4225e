/*
 * Checks how a "See" list becomes the maps of a Vision: flags and ball by id, players by team and
 * number, and the own position and transform. Most tests go through the helper see, which parses a
 * literal list, runs update and watches standard error; a few call updateObject, updatePlayer or
 * the static tables directly. The own side and the own team name are static state shared by all
 * visions, so they must be set before a list is read, and they last into the tests that follow.
 */
#include "core/perception/Vision.h"

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ParsedList.h"
#include "core/perception/GameState.h"

using perception::Vision;
using Vector3f = Vision::Vector3f;

namespace {

/** A vision read from a literal "See" list; errors receives what it wrote on standard error. */
Vision see(const std::string& list, std::string* errors = nullptr) {
    const ParsedList parsed(list);
    EXPECT_TRUE(parsed.parsed()) << list;
    Vision vision;
    // The capture surrounds update alone. Without an errors argument any output fails the test, so
    // each plain call also checks that the list was read silently.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(vision.update(parsed.afterHead()));
    const std::string written = testing::internal::GetCapturedStderr();
    if (errors)
        *errors = written;
    else
        EXPECT_EQ(written, "") << list;
    return vision;
}

// Compares with an absolute tolerance, because the sine and cosine of angles such as 90 degrees
// leave tiny remainders where the tables say 0.
void expectNear(const Vector3f& actual, const Vector3f& expected, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " component " << i;
}

}  // namespace

TEST(VisionTest, ObjectNamesFollowTheOwnSide) {
    struct Case {
        const char* name;
        Vision::FID left;   // also for an unknown side
        Vision::FID right;  // mirrored: the own goal is always at x = -9
    };
    // Seen from the right, the field is turned by half a turn, so the end letter and the number
    // both swap: F1L becomes F2R. B and myMatrix belong to no side and stay as they are.
    const Case cases[] = {
        {"F1L", Vision::F1L, Vision::F2R}, {"F2L", Vision::F2L, Vision::F1R},
        {"F1R", Vision::F1R, Vision::F2L}, {"F2R", Vision::F2R, Vision::F1L},
        {"G1L", Vision::G1L, Vision::G2R}, {"G2L", Vision::G2L, Vision::G1R},
        {"G1R", Vision::G1R, Vision::G2L}, {"G2R", Vision::G2R, Vision::G1L},
        {"B", Vision::B, Vision::B},       {"myMatrix", Vision::myMatrix, Vision::myMatrix},
    };
    // Before any game-state list the names are the left side's.
    for (const Case& c : cases)
        EXPECT_EQ(Vision::getObjectVisionID(c.name), c.left) << c.name;
    // TI_NONE comes last for two reasons: it shows that an unknown side goes back to the left
    // naming even straight after the right side, and it leaves that naming to the tests below,
    // which expect F1L to be read as F1L.
    for (const serversetting::TTeamIndex side :
         {serversetting::TI_LEFT, serversetting::TI_RIGHT, serversetting::TI_NONE}) {
        perception::GameState::setOurTeamIndex(side);
        for (const Case& c : cases) {
            const Vision::FID expected = side == serversetting::TI_RIGHT ? c.right : c.left;
            const Vision vision = see(std::string("(See (") + c.name + " (pol 5 10 -2)))");
            ASSERT_EQ(vision.mObjectPol.size(), 1u) << c.name;
            EXPECT_EQ(vision.mObjectPol.begin()->first, expected) << c.name << " side " << side;
            EXPECT_EQ(vision.mObjectPol.begin()->second, Vector3f(5, 10, -2)) << c.name;
            // The way back depends on the side as well: with the right side set, the id F2R gives
            // the server name F1L.
            EXPECT_EQ(Vision::getObjectVisionName(expected), c.name) << c.name << " side " << side;
        }
    }
}

TEST(VisionTest, PolarToLocalCartesian) {
    struct Case {
        Vector3f polar;
        Vector3f local;
    };
    // A distance of 2 at 45 degrees has two equal components of 2 * sin(45), which is the square
    // root of 2.
    const float r = std::sqrt(2.0f);
    // A polar reading is distance, horizontal angle and vertical angle, in degrees. Locally y
    // points straight ahead, x to the right and z up, and a positive horizontal angle turns left:
    // (2, 90, 0) becomes x = -2. With distance 0 the angles have no effect.
    const Case cases[] = {
        {{2, 0, 0}, {0, 2, 0}},   {{2, 90, 0}, {-2, 0, 0}}, {{2, -90, 0}, {2, 0, 0}},
        {{2, 0, 90}, {0, 0, 2}},  {{2, 45, 0}, {-r, r, 0}}, {{2, 0, -45}, {0, r, -r}},
        {{0, 33, 12}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::ostringstream what;
        what << c.polar[0] << ' ' << c.polar[1] << ' ' << c.polar[2];
        expectNear(Vision::calLocalRelPos(c.polar), c.local, what.str());
    }
    // The same conversion must also be what update stores in mObjectRelPos.
    const Vision vision = see("(See (B (pol 2 90 0)))");
    expectNear(vision.mObjectRelPos.at(Vision::B), Vector3f(-2, 0, 0), "ball");
}

TEST(VisionTest, IncompleteReadingsKeepAPolarEntryWithoutAPosition) {
    struct Case {
        const char* list;
        Vector3f polar;
    };
    // Reading ends at the first component that is not a finite number, and the rest stays 0: "2 x
    // 4" gives (2, 0, 0) and not (2, 0, 4). A missing or wrongly named pol list leaves all three
    // at 0.
    const Case cases[] = {
        {"(See (B))", {0, 0, 0}},
        {"(See (B (pol 2 3)))", {2, 3, 0}},
        {"(See (B (pol 2 x 4)))", {2, 0, 0}},
        {"(See (B (pol 2 inf 4)))", {2, 0, 0}},
        {"(See (B (pol 2 (3) 4)))", {2, 0, 0}},
        {"(See (B (dist 2 3 4)))", {0, 0, 0}},
        {"(See (B pol 2 3 4))", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vision vision = see(c.list);
        ASSERT_EQ(vision.mObjectPol.count(Vision::B), 1u) << c.list;
        EXPECT_EQ(vision.mObjectPol.at(Vision::B), c.polar) << c.list;
        // No position is derived from a partial reading, yet canISeeBall still answers true. Code
        // that needs the ball's position must therefore look for the entry in mObjectRelPos first.
        EXPECT_EQ(vision.mObjectRelPos.count(Vision::B), 0u) << c.list;
        EXPECT_TRUE(vision.canISeeBall()) << c.list;
    }
}

TEST(VisionTest, LocalisesWithTwoDifferentStaticFlags) {
    struct Case {
        const char* list;
        bool canLocalize;
        std::size_t flags;
    };
    // Flags count by distinct id, so F1L listed twice is one flag, and neither the ball nor mypos
    // helps. Two are needed before mCanLocalize becomes true.
    const Case cases[] = {
        {"(See (F1L (pol 5 10 -2)) (G1L (pol 6 11 -1)))", true, 2},
        {"(See (F1L (pol 5 10 -2)))", false, 1},
        {"(See (F1L (pol 5 10 -2)) (F1L (pol 5 10 -2)))", false, 1},
        {"(See (F1L (pol 5 10 -2)) (B (pol 1 2 3)) (mypos 1 2 3))", false, 1},
        {"(See)", false, 0},
    };
    for (const Case& c : cases) {
        const Vision vision = see(c.list);
        EXPECT_EQ(vision.mCanLocalize, c.canLocalize) << c.list;
        EXPECT_EQ(vision.getStaticFlagSet().size(), c.flags) << c.list;
    }
    const Vision five =
        see("(See (F1L (pol 5 10 -2)) (F2L (pol 5 10 -2)) (G1R (pol 5 10 -2)) (G2R (pol 5 10 -2)) (B (pol 1 "
            "2 3)))");
    // The ball counts as a thing seen but not as a static flag, hence 5 here and 4 in the set
    // below.
    EXPECT_EQ(five.getThingNumIsee(), 5);
    EXPECT_EQ(five.getStaticFlagSet(),
              (std::set<Vision::FID>{Vision::F1L, Vision::F2L, Vision::G1R, Vision::G2R}));
}

TEST(VisionTest, FieldLinesAndUnknownNamesAreNeverStoredAsAFlag) {
    // Names already reported are remembered beyond a single Vision, so the exact text expected
    // below appears only the first time the process meets XYZ. A test that used this name earlier
    // would break this one.
    std::string errors;
    const Vision vision =
        see("(See (G1R (pol 17.66 -13.57 0.73)) (L (pol 13.88 -53.77 -2.31) (pol 8.27 5.57 -3.78)) "
            "(XYZ (pol 3 10 0)) (F1R (pol 17.22 2.50 -1.91)) (XYZ (pol 4 10 0)) (L (pol 1 2 3) (pol 4 5 6)))",
            &errors);
    // Field lines go silently; the unknown name is reported once, the entries stay out.
    EXPECT_EQ(errors, "[Vision] skips entries of the unknown object XYZ\n");
    // Of the six entries just G1R and F1R remain, which is still enough to localise.
    EXPECT_EQ(vision.mObjectPol.size(), 2u);
    // An entry without an id of its own must not land under a real flag, where it would count
    // towards localisation.
    EXPECT_EQ(vision.mObjectPol.count(Vision::F1L), 0u);
    EXPECT_EQ(vision.mObjectPol.at(Vision::G1R), Vector3f(17.66f, -13.57f, 0.73f));
    EXPECT_EQ(vision.mObjectPol.at(Vision::F1R), Vector3f(17.22f, 2.50f, -1.91f));
    EXPECT_TRUE(vision.mCanLocalize);
    EXPECT_EQ(Vision::getObjectVisionID("L"), Vision::vision_null);
    EXPECT_EQ(Vision::getObjectVisionID("XYZ"), Vision::vision_null);

    // The next cycle's vision reports nothing new.
    see("(See (XYZ (pol 3 10 0)) (L (pol 1 2 3) (pol 4 5 6)))");

    // Many different garbled names stop being reported after a few.
    std::string garbage = "(See";
    // The names N0 to N39 all differ, so reporting each name once would not limit the output; it
    // takes a bound on the number of names.
    for (int i = 0; i < 40; ++i)
        garbage += " (N" + std::to_string(i) + " (pol 1 2 3))";
    see(garbage + ")", &errors);
    std::size_t lines = 0;
    for (char c : errors)
        lines += c == '\n';
    // The bound covers the whole output, including the closing notice looked for next.
    EXPECT_LE(lines, 17u);
    EXPECT_NE(errors.find("too many unknown object names"), std::string::npos);
}

TEST(VisionTest, PlayersKeepOnlyTheirHeadsSortedByTeam) {
    // Must be set before the list is read, because players are sorted into teammates and opponents
    // during update.
    Vision::setOurTeamName("QOR");
    const Vision vision = see(
        "(See (P (team QOR) (id 3) (head (pol 4 -30 -5)) (rlowerarm (pol 4 -31 -6))) "
        "(P (team Other) (id 3) (rfoot (pol 1 2 3))) "
        "(P (team QORX) (id 5) (llowerarm (pol 1 2 3)) (head (pol 7 8 9))) "
        "(P (team QOR) (id 1) (rlowerarm (pol 0.19 -33.50 -23.62)) (llowerarm (pol 0.19 34.76 -23.13))))");
    // Number 1 of the own team shows only its arms, so it gets no entry; number 3 keeps its head
    // reading and loses the arm.
    ASSERT_EQ(vision.mTeammatePol.size(), 1u);
    EXPECT_EQ(vision.mTeammatePol.at(3), (Vision::PartMap{{Vision::pol, Vector3f(4, -30, -5)}}));
    // Team names are compared in full: QORX begins with QOR but is an opponent.
    ASSERT_EQ(vision.mOpponentPol.size(), 1u);  // no entry at all for opponent 3
    EXPECT_EQ(vision.mOpponentPol.at(5), (Vision::PartMap{{Vision::pol, Vector3f(7, 8, 9)}}));
    EXPECT_TRUE(vision.mObjectPol.empty());
}

TEST(VisionTest, MalformedPlayersAreReportedAndNeverReadPastTheirEnd) {
    Vision::setOurTeamName("QOR");
    struct Case {
        const char* list;
        const char* errors;
        std::size_t teammates;
        std::size_t opponents;
    };
    // Team and id are taken by their place in the list. An unreadable team makes the player an
    // opponent and reading goes on, while a missing id or one out of range, such as 12 or -1,
    // drops the player. A head element creates the entry even if its reading is unusable; the bare
    // word head does not.
    const Case cases[] = {
        // The id is expected in second place: the head element is taken as the id element.
        {"(See (P (team QOR) (head (pol 4 -30 -5))))", "Vision can not get Player's id\n", 0, 0},
        {"(See (P (id 2) (head (pol 4 -30 -5))))",
         "Vision can not get the Player's team\nVision can not get Player's id\n", 0, 0},
        {"(See (P (x QOR) (id 2) (head (pol 1 2 3))))", "Vision can not get the Player's team\n", 0, 1},
        {"(See (P))", "Vision can not get the Player's team\nVision can not get Player's id\n", 0, 0},
        {"(See (P (team QOR)))", "Vision can not get Player's id\n", 0, 0},
        {"(See (P (team QOR) (id 12) (head (pol 1 2 3))))", "[Vision] skips a player with the id 12\n", 0, 0},
        {"(See (P (team QOR) (id -1) (head (pol 1 2 3))))", "[Vision] skips a player with the id -1\n", 0, 0},
        {"(See (P (team QOR) (id x) (head (pol 1 2 3))))", "", 1, 0},  // read as number 0
        {"(See (P (team QOR) (id 2) (head)))", "", 1, 0},
        {"(See (P (team QOR) (id 2) (head pol 1 2 3)))", "", 1, 0},
        {"(See (P (team QOR) (id 2) (head (dist 1 2 3))))", "", 1, 0},
        {"(See (P (team QOR) (id 2) head))", "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string errors;
        const Vision vision = see(c.list, &errors);
        // The whole text is compared, so a missing, repeated or reordered message fails too.
        EXPECT_EQ(errors, c.errors) << c.list;
        EXPECT_EQ(vision.mTeammatePol.size(), c.teammates) << c.list;
        EXPECT_EQ(vision.mOpponentPol.size(), c.opponents) << c.list;
    }
    // A head without a reading creates the player but no part; a short reading keeps what it read.
    EXPECT_TRUE(see("(See (P (team QOR) (id 2) (head)))").mTeammatePol.at(2).empty());
    EXPECT_TRUE(see("(See (P (team QOR) (id 2) (head (dist 1 2 3))))").mTeammatePol.at(2).empty());
    EXPECT_EQ(see("(See (P (team QOR) (id 2) (head (pol 1 2))))").mTeammatePol.at(2).at(Vision::pol),
              Vector3f(1, 2, 0));
    Vision direct;
    // One head without a reading is enough for the result false, although a complete head follows
    // it.
    EXPECT_FALSE(direct.updatePlayer(true, 2, ParsedList("(x (head) (head (pol 1 2 3)))").afterHead()));
}

TEST(VisionTest, OwnPositionAndTransform) {
    // The sixteen numbers come in groups of four: the three axes, then the position. The first
    // three of a group are the vector, so "0 1 0 0" is the x axis (0, 1, 0) and "3 4 5 1" the
    // position (3, 4, 5).
    const Vision vision = see("(See (mypos 1 -2 0.5) (mytrans 0 1 0 0  -1 0 0 0  0 0 1 0  3 4 5 1))");
    EXPECT_EQ(vision.mObjectPol.at(Vision::mypos), Vector3f(1, -2, 0.5f));
    // The own position arrives as x, y and z and not as a polar reading, so there is nothing to
    // convert.
    EXPECT_EQ(vision.mObjectRelPos.count(Vision::mypos), 0u);
    const math::TransMatrix<float>& t = vision.mMyTrans;
    EXPECT_EQ(t.xAxis(), Vector3f(0, 1, 0));
    EXPECT_EQ(t.yAxis(), Vector3f(-1, 0, 0));
    EXPECT_EQ(t.zAxis(), Vector3f(0, 0, 1));
    EXPECT_EQ(t.pos(), Vector3f(3, 4, 5));

    Vision shortTrans;
    // Five numbers instead of sixteen: the call reports failure, but the matrix has been written
    // to by then.
    EXPECT_FALSE(shortTrans.updateObject("mytrans", ParsedList("(x 0 1 0 0 -1)").afterHead()));
    EXPECT_EQ(shortTrans.mMyTrans[0], 0);
    EXPECT_EQ(shortTrans.mMyTrans[1], 1);
    // The fifth number of the text sits at index 3, because the fourth of each group is passed
    // over and not stored.
    EXPECT_EQ(shortTrans.mMyTrans[3], -1);  // what was read stays
    Vision shortPos;
    EXPECT_FALSE(shortPos.updateObject("mypos", ParsedList("(x 1 2)").afterHead()));
    EXPECT_EQ(shortPos.mObjectPol.at(Vision::mypos), Vector3f(1, 2, 0));
}

TEST(VisionTest, CameraPositionTests) {
    // Readings taken from a camera at (0, 0, 0.5).
    const Vector3f camera(0, 0, 0.5f);
    Vision vision;
    // The readings carry the true distance but angles of 0, and they still have to fit the camera
    // perfectly below: the distance is what these tests compare.
    for (const Vision::FID fid : {Vision::F1L, Vision::G1R, Vision::G2R})
        vision.mObjectPol[fid] = Vector3f((Vision::mFlagGlobalPos.at(fid) - camera).length(), 0, 0);
    EXPECT_TRUE(vision.isPossibleVisionSensor(camera));
    EXPECT_NEAR(vision.calcPossibilityVisionSensor(camera), 1.0f, 1e-6);
    // A step of 0.1 m along x brings G1R and G2R nearer and F1L farther away, so none of the
    // recorded distances fits any more.
    const Vector3f moved(0.1f, 0, 0.5f);
    EXPECT_FALSE(vision.isPossibleVisionSensor(moved));
    EXPECT_LT(vision.calcPossibilityVisionSensor(moved), 0.9f);

    Vision none;
    // Without flags nothing speaks against a position, so even the moved one is possible, with
    // probability 1.
    EXPECT_TRUE(none.isPossibleVisionSensor(moved));
    EXPECT_EQ(none.calcPossibilityVisionSensor(moved), 1.0f);
    none.mObjectPol[Vision::F1L] = Vector3f(0, 0, 0);  // a flag read without distance is left out
    EXPECT_EQ(none.calcPossibilityVisionSensor(moved), 1.0f);
}

TEST(VisionTest, TablesAndTextForm) {
    EXPECT_EQ(Vision::getPlayerVisionID("head"), Vision::head);
    // The texts rhand and lhand stand for the ids rlowerarm and llowerarm, so name and id differ
    // here in both directions.
    EXPECT_EQ(Vision::getPlayerVisionID("rhand"), Vision::rlowerarm);
    EXPECT_EQ(Vision::getPlayerVisionID("tail"), Vision::vision_player_null);
    EXPECT_EQ(Vision::getPlayerVisionName(Vision::llowerarm), "lhand");
    EXPECT_EQ(Vision::getPlayerVisionName(Vision::rlowerarm), "rhand");
    // Lookups must cope with numbers outside the enum, 40 and -1 here, by giving the null name or
    // false.
    EXPECT_EQ(Vision::getPlayerVisionName(static_cast<Vision::PID>(40)), "vision_player_null");
    EXPECT_EQ(Vision::getObjectVisionName(static_cast<Vision::FID>(40)), "vision_null");
    EXPECT_TRUE(Vision::isStaticFlag(Vision::G2R));
    EXPECT_FALSE(Vision::isStaticFlag(Vision::B));
    EXPECT_FALSE(Vision::isStaticFlag(static_cast<Vision::FID>(-1)));

    Vision::setOurTeamName("QOR");
    const Vision vision =
        see("(See (B (pol 2 3 4)) (F1L (pol 5 6 7)) (P (team QOR) (id 3) (head (pol 4 -30 -5))) "
            "(P (team X) (id 9) (head (pol 1 2 3))))");
    std::ostringstream out;
    out << vision;
    // The ball comes first in the message but after F1L in the output, so the text does not follow
    // the order of arrival. Teammates are written as PT and opponents as PO, each with the
    // player's number.
    EXPECT_EQ(out.str(), "(Vision \n(F1L 5 6 7)\n(B 2 3 4)\n(PT 3 (pol 4 -30 -5))\n(PO 9 (pol 1 2 3))\n)");
}
