// The Nao's leg inverse kinematics on the server's Nao: foot targets around the standing pose
// reached as forward kinematics measures them, out-of-reach feet pulled back, angles within the
// stops, and failed solves that leave the caller's map alone.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "robot/humanoid/Nao.h"
#include "support/ServerModel.h"

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** One leg: its parts, its first joint id and the sign of a turn that points its toes outward. */
struct LegOf {
    const char* name;
    bool left;
    Humanoid::ESkeleton hip;
    Humanoid::ESkeleton foot;
    unsigned int firstJoint;
    float outward;
};
const LegOf kLegs[] = {{"left", true, Humanoid::LHIP1, Humanoid::LFOOT, 16, 1},
                       {"right", false, Humanoid::RHIP1, Humanoid::RFOOT, 10, -1}};

/** Knees bent, as the walk stands: hip pitch 30, knee -60, ankle pitch 30 on both legs. */
Humanoid::AngleMap standingPose() {
    Humanoid::AngleMap angles = {{0, 10}, {1, -5}};
    for (const unsigned int first : {10u, 16u}) {
        const float leg[6] = {0, 0, 30, -60, 30, 0};
        for (unsigned int k = 0; k < 6; ++k)
            angles[first + k] = leg[k];
    }
    return angles;
}

/** The global matrix of the leg's foot bone for these angles, with the torso at its scene pose. */
Matrix footFor(const Nao& nao, const LegOf& leg, const Humanoid::AngleMap& angles) {
    Humanoid::Route route;
    EXPECT_TRUE(nao.findRoute(Humanoid::BODY, leg.foot, route));
    Humanoid::MatrixMap mats;
    nao.forwardKinematics(route, nao.getBone(Humanoid::BODY)->getGlobalMat(), angles, mats);
    return mats.at(route.back()->getId());
}

Matrix torsoOf(const Nao& nao) {
    return nao.getBone(Humanoid::BODY)->getGlobalMat();
}

/** How far apart two poses are: metres, and degrees of the turn between them. */
struct Gap {
    double position;
    double turnDeg;
};

Gap gapBetween(const Matrix& a, const Matrix& b) {
    const math::TMatrix<float, 3, 3> p = a.rot().transposed() * b.rot();
    // The turn angle from the rotation's axis part and its trace, exact also for small turns.
    const double s =
        0.5 * std::sqrt(std::pow(double(p(2, 1)) - p(1, 2), 2) + std::pow(double(p(0, 2)) - p(2, 0), 2) +
                        std::pow(double(p(1, 0)) - p(0, 1), 2));
    const double c = 0.5 * (double(p(0, 0)) + p(1, 1) + p(2, 2) - 1);
    return {(a.pos() - b.pos()).length(), std::atan2(s, c) * 180 / 3.141592653589793};
}

/** The foot moved by (dx, dy, dz) and turned about the vertical by yaw degrees. */
Matrix moved(const Matrix& foot, const Vector3f& shift, float yaw) {
    Matrix m = foot;
    m.pos() += shift;
    m.rot() = Matrix::rotZ(yaw) * m.rot();
    return m;
}

/** The first hip joint and the ankle joint of the leg for a torso and a foot pose. */
Vector3f hipJoint(const Nao& nao, const LegOf& leg, const Matrix& torso) {
    Matrix m = torso;
    nao.getBone(leg.hip)->calcJointGlobalMatFromParent(m);
    return m.pos();
}
Vector3f ankleJoint(const Nao& nao, const LegOf& leg, const Matrix& foot) {
    Matrix m = foot;
    nao.getBone(leg.foot)->calcJointGlobalMatFromBody(m);
    return m.pos();
}

void expectWithinStops(const Nao& nao, const Humanoid::AngleMap& angles, const LegOf& leg,
                       const std::string& what) {
    for (unsigned int id = leg.firstJoint; id < leg.firstJoint + 6; ++id) {
        const Humanoid::DegreeOfFreedom& axis = nao.getDOFs().at(id);
        EXPECT_GE(angles.at(id), axis.mLowStopDeg) << what << " joint " << id;
        EXPECT_LE(angles.at(id), axis.mHighStopDeg) << what << " joint " << id;
    }
}

TEST(NaoLegIKTest, ReachesEveryFootTargetAroundTheStandingPose) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    double worstPosition = 0;
    double worstTurn = 0;
    int targets = 0;
    int pulledBack = 0;
    for (const LegOf& leg : kLegs) {
        const Humanoid::AngleMap standing = standingPose();
        const Matrix standingFoot = footFor(nao, leg, standing);
        const Vector3f hip = hipJoint(nao, leg, torso);
        for (const float dx : {-0.03f, 0.0f, 0.03f})
            for (const float dy : {-0.03f, 0.0f, 0.05f})
                for (const float dz : {-0.02f, 0.0f, 0.03f})
                    for (const float turn : {0.0f, 10.0f, 20.0f}) {
                        const Matrix target = moved(standingFoot, Vector3f(dx, dy, dz), leg.outward * turn);
                        const std::string what = std::string(leg.name) + " dx " + std::to_string(dx) +
                                                 " dy " + std::to_string(dy) + " dz " + std::to_string(dz) +
                                                 " turn " + std::to_string(turn);
                        // Where the foot can go: along the line from the hip to its ankle joint, at
                        // most the leg's length out.
                        Matrix expected = target;
                        const Vector3f reach = ankleJoint(nao, leg, target) - hip;
                        if (reach.length() > nao.getMaxLegLength()) {
                            expected.pos() += reach * (nao.getMaxLegLength() / reach.length()) - reach;
                            ++pulledBack;
                        }
                        ++targets;

                        Humanoid::AngleMap angles = standing;
                        ASSERT_TRUE(nao.legInverseKinematics(leg.left, torso, target, angles)) << what;
                        const Gap gap = gapBetween(footFor(nao, leg, angles), expected);
                        EXPECT_LE(gap.position, Nao::REACH_TOLERANCE) << what;
                        EXPECT_LE(gap.turnDeg, Nao::TURN_TOLERANCE_DEG) << what;
                        worstPosition = std::max(worstPosition, gap.position);
                        worstTurn = std::max(worstTurn, gap.turnDeg);
                        expectWithinStops(nao, angles, leg, what);
                        // The head and the other leg keep their angles.
                        for (const auto& [id, angle] : standing)
                            if (id < leg.firstJoint || id >= leg.firstJoint + 6) {
                                EXPECT_EQ(angles.at(id), angle) << what << " joint " << id;
                            }
                        EXPECT_EQ(angles.size(), standing.size()) << what;
                    }
    }
    EXPECT_GT(pulledBack, 0);
    std::cout << "[ worst    ] " << targets << " targets (" << pulledBack
              << " pulled back into reach): position error " << worstPosition * 1000 << " mm, turn error "
              << worstTurn << " degrees" << std::endl;
    RecordProperty("WorstPositionErrorMicrometres", static_cast<int>(std::ceil(worstPosition * 1e6)));
    RecordProperty("WorstTurnErrorMillidegrees", static_cast<int>(std::ceil(worstTurn * 1000)));
}

TEST(NaoLegIKTest, PullsAnOutOfReachFootBackAlongTheHipLine) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    for (const LegOf& leg : kLegs) {
        const Matrix standingFoot = footFor(nao, leg, standingPose());
        const Vector3f hip = hipJoint(nao, leg, torso);
        const Vector3f ankle = ankleJoint(nao, leg, standingFoot);
        const struct {
            const char* what;
            Vector3f lean;  // from the line through the standing ankle
            float turn;
        } directions[] = {
            {"below", Vector3f(), 0},
            {"forward", Vector3f(0, 0.04f, 0), 0},
            {"outward", Vector3f(-leg.outward * 0.03f, 0, 0), 0},
            {"forward, turned outward", Vector3f(0, 0.02f, 0), leg.outward * 15},
        };
        for (const auto& d : directions) {
            const Vector3f direction = (ankle + d.lean - hip).normalized();
            // The turned foot placed so that its ankle joint lies at a given point.
            const auto footWithAnkleAt = [&](const Vector3f& point) {
                const Matrix turned = moved(standingFoot, Vector3f(), d.turn);
                return moved(turned, point - ankleJoint(nao, leg, turned), 0);
            };
            const Matrix atReach = footWithAnkleAt(hip + direction * nao.getMaxLegLength());
            // Half a leg too far is pulled back; exactly at the leg's length is taken as it is.
            for (const float stretch : {1.5f, 1.0f}) {
                const std::string what =
                    std::string(leg.name) + " " + d.what + " at " + std::to_string(stretch);
                const Matrix target = footWithAnkleAt(hip + direction * (nao.getMaxLegLength() * stretch));
                Humanoid::AngleMap angles = standingPose();
                ASSERT_TRUE(nao.legInverseKinematics(leg.left, torso, target, angles)) << what;
                const Matrix reached = footFor(nao, leg, angles);
                const Gap gap = gapBetween(reached, atReach);
                EXPECT_LE(gap.position, Nao::REACH_TOLERANCE) << what;
                EXPECT_LE(gap.turnDeg, Nao::TURN_TOLERANCE_DEG) << what;
                EXPECT_NEAR((ankleJoint(nao, leg, reached) - hip).length(), nao.getMaxLegLength(),
                            Nao::REACH_TOLERANCE)
                    << what;
                expectWithinStops(nao, angles, leg, what);
            }
        }
    }
}

TEST(NaoLegIKTest, FailedSolveLeavesTheCallersMapAsItWas) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    const LegOf& left = kLegs[0];
    const Matrix standingFoot = footFor(nao, left, standingPose());
    Matrix noNumber = standingFoot;
    noNumber.pos() = Vector3f(kNaN, 0, 0);
    Matrix endless = torso;
    endless.pos() = Vector3f(0, kInf, 0);

    const struct {
        const char* what;
        Matrix torso;
        Matrix foot;
        int attempts;
    } cases[] = {
        // The first hip joint turns the toes outward only. Mirroring its angle into the stops and
        // keeping the rest would turn the foot the other way and still look like a solution.
        {"toes turned inward", torso, moved(standingFoot, Vector3f(), -20), Nao::LEG_IK_ATTEMPTS},
        {"foot across the other leg", torso, moved(standingFoot, Vector3f(0.2f, 0, 0.05f), 0),
         Nao::LEG_IK_ATTEMPTS},
        {"foot position not a number", torso, noNumber, Nao::LEG_IK_ATTEMPTS},
        {"torso at infinity", endless, standingFoot, Nao::LEG_IK_ATTEMPTS},
        {"no attempt", torso, standingFoot, 0},
    };
    for (const auto& c : cases) {
        // Some of the leg's joints are missing from the map: they must stay missing.
        Humanoid::AngleMap before = standingPose();
        before.erase(left.firstJoint + 1);
        before.erase(left.firstJoint + 5);
        before[left.firstJoint + 3] = -45;
        Humanoid::AngleMap angles = before;
        if (c.attempts == Nao::LEG_IK_ATTEMPTS) {
            EXPECT_FALSE(nao.legInverseKinematics(true, c.torso, c.foot, angles)) << c.what;
        }
        EXPECT_FALSE(nao.legIK(true, c.torso, c.foot, angles, c.attempts)) << c.what;
        if (c.attempts == Nao::LEG_IK_ATTEMPTS) {
            EXPECT_FALSE(nao.legIK2(true, c.torso, c.foot, angles)) << c.what;
        }
        EXPECT_EQ(angles, before) << c.what;
    }
}

TEST(NaoLegIKTest, RetrySolvesWhatTheFirstAttemptCouldNot) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    const LegOf& left = kLegs[0];
    // From the stretched leg of the assembled pose, a foot 3 cm above the standing one: the
    // first solve does not end within the stops.
    const Matrix target = moved(footFor(nao, left, standingPose()), Vector3f(0, 0, 0.03f), 0);
    Humanoid::AngleMap angles;
    EXPECT_FALSE(nao.legIK(true, torso, target, angles, 1));
    EXPECT_TRUE(angles.empty());  // what the attempt wrote is gone

    ASSERT_TRUE(nao.legIK(true, torso, target, angles, 2));
    EXPECT_LE(gapBetween(footFor(nao, left, angles), target).position, Nao::REACH_TOLERANCE);
    expectWithinStops(nao, angles, left, "second attempt");
    EXPECT_EQ(angles.size(), 6u);
}

TEST(NaoLegIKTest, StartAnglesThatAreNoNumbersAreStartedFromZero) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    for (const LegOf& leg : kLegs) {
        const Matrix target = moved(footFor(nao, leg, standingPose()), Vector3f(0, 0.02f, 0.01f), 0);
        Humanoid::AngleMap angles = standingPose();
        angles[leg.firstJoint + 3] = kNaN;
        angles[leg.firstJoint + 4] = kInf;
        ASSERT_TRUE(nao.legInverseKinematics(leg.left, torso, target, angles)) << leg.name;
        EXPECT_LE(gapBetween(footFor(nao, leg, angles), target).position, Nao::REACH_TOLERANCE) << leg.name;
        expectWithinStops(nao, angles, leg, leg.name);
    }
}

TEST(NaoLegIKTest, ClosedFormSolveReachesTheFootWithinTheStops) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    for (const LegOf& leg : kLegs) {
        const Matrix standingFoot = footFor(nao, leg, standingPose());
        const struct {
            const char* what;
            Vector3f shift;
            float turn;
        } cases[] = {
            {"standing", Vector3f(), 0},
            {"forward and up", Vector3f(0, 0.03f, 0.02f), 0},
            {"outward", Vector3f(-leg.outward * 0.02f, 0, 0), 0},
            {"turned outward", Vector3f(), leg.outward * 15},
        };
        for (const auto& c : cases) {
            const std::string what = std::string(leg.name) + " " + c.what;
            const Matrix target = moved(standingFoot, c.shift, c.turn);
            // Every joint 3 degrees off, knee and ankle included: the closed form overwrites them.
            Humanoid::AngleMap angles = standingPose();
            for (unsigned int id = leg.firstJoint; id < leg.firstJoint + 6; ++id)
                angles[id] -= 3;
            ASSERT_TRUE(nao.legIK2(leg.left, torso, target, angles)) << what;
            const Gap gap = gapBetween(footFor(nao, leg, angles), target);
            EXPECT_LE(gap.position, Nao::REACH_TOLERANCE) << what;
            EXPECT_LE(gap.turnDeg, Nao::TURN_TOLERANCE_DEG) << what;
            expectWithinStops(nao, angles, leg, what);
        }
    }
}

TEST(NaoLegIKTest, HipDescentTurnsTheThighIntoPlace) {
    NAO_OR_SKIP();
    const Matrix torso = torsoOf(nao);
    const LegOf& left = kLegs[0];
    Humanoid::Route route;
    ASSERT_TRUE(nao.findRoute(Humanoid::BODY, Humanoid::LFOOT, route));
    auto bone = route.begin();
    const Humanoid::BonePtr hip1 = *bone++;
    const Humanoid::BonePtr hip2 = *bone++;
    const Humanoid::BonePtr thigh = *bone;
    const auto thighFor = [&](const Humanoid::AngleMap& angles) {
        Humanoid::MatrixMap mats;
        nao.forwardKinematics(route, torso, angles, mats);
        return mats.at(thigh->getId());
    };
    Humanoid::AngleMap goal = standingPose();
    goal[left.firstJoint] = -20;
    goal[left.firstJoint + 1] = 10;
    const Matrix target = thighFor(goal);

    // Already there: nothing moves.
    Humanoid::AngleMap angles = goal;
    EXPECT_TRUE(nao.inverseHip(hip1, hip2, thigh, torso, target, angles));
    EXPECT_EQ(angles, goal);

    // From the standing hip.
    angles = standingPose();
    ASSERT_TRUE(nao.inverseHip(hip1, hip2, thigh, torso, target, angles));
    const Gap gap = gapBetween(thighFor(angles), target);
    EXPECT_LE(gap.position, 1e-4);
    EXPECT_LE(gap.turnDeg, 0.01);
    expectWithinStops(nao, angles, left, "hip descent");

    // A thigh turned inward is beyond the first hip joint's stop: no convergence, map as it was.
    Humanoid::AngleMap inward = standingPose();
    inward[left.firstJoint] = 20;
    const Humanoid::AngleMap before = standingPose();
    angles = before;
    EXPECT_FALSE(nao.inverseHip(hip1, hip2, thigh, torso, thighFor(inward), angles));
    EXPECT_EQ(angles, before);
    // Not three jointed bones.
    EXPECT_FALSE(nao.inverseHip(hip1, Humanoid::BonePtr(), thigh, torso, target, angles));
    EXPECT_FALSE(nao.inverseHip(nao.getRootBone(), hip2, thigh, torso, target, angles));
    EXPECT_EQ(angles, before);
}

}  // namespace
