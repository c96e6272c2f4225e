// The humanoid's kinematics on small skeletons: routes, the pose error, the centre of mass, the
// damped Newton inverse kinematics and the turn between two angles of one joint.

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "HumanoidFixture.h"
#include "lib/math/Angle.h"

using humanoidtest::Built;
using humanoidtest::expectNear;
using humanoidtest::hinge;
using humanoidtest::legScene;
using humanoidtest::link;
using importertest::scene;
using robot::humanoid::Humanoid;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/** The leg route of the fixture: hip1 to foot, six bones below the torso. */
Humanoid::Route legRoute(const Humanoid& h) {
    // The route is filled by an out parameter. A failed search is recorded by EXPECT, not ASSERT,
    // because a fatal assertion can only be used in a function that returns void; the caller then
    // goes on with whatever route holds.
    Humanoid::Route route;
    EXPECT_TRUE(h.findRoute(0u, h.getBone("foot")->getId(), route));
    return route;
}

/** The leg fixture with its torso and foot bound as the parts BODY and LFOOT. */
class LegWithParts : public humanoidtest::FixtureHumanoid {
public:
    // The base constructor has already run init() on the scene, so the bones called torso and foot
    // are loaded by the time they are bound here.
    explicit LegWithParts(const std::string& dataDir) : FixtureHumanoid(dataDir, "main.rsg") {
        bindSkeletonParts({{BODY, "torso"}, {LFOOT, "foot"}});
    }
};

/** The foot's matrix for these six leg angles. */
Matrix footFor(const Humanoid& h, const Humanoid::Route& route, const Humanoid::AngleMap& angles) {
    // The pass starts from the torso's scene pose and writes a matrix for each bone of the route.
    // The route must not be empty, since its last bone is the one looked up.
    Humanoid::MatrixMap mats;
    h.forwardKinematics(route, h.getRootBone()->getGlobalMat(), angles, mats);
    return mats.at(route.back()->getId());
}

TEST(HumanoidKinematicsTest, FindRouteRunsFromBelowTheStartDownToTheEnd) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    Humanoid::Route route = legRoute(h);
    // Fatal, because front() and back() below are undefined on an empty route. Six bones out of a
    // scene of seven: the start bone itself is left out.
    ASSERT_EQ(route.size(), 6u);
    EXPECT_EQ(route.front()->getName(), "hip1");
    EXPECT_EQ(route.back()->getName(), "foot");

    const unsigned int thigh = h.getBone("thigh")->getId();
    // route still holds the six bones from above, so finding it empty afterwards also shows that
    // findRoute clears old content. A bone reaches itself by an empty route, which counts as
    // success; going up the tree or to an unknown id does not.
    EXPECT_TRUE(h.findRoute(thigh, thigh, route));
    EXPECT_TRUE(route.empty());
    EXPECT_FALSE(h.findRoute(thigh, 0u, route));
    EXPECT_FALSE(h.findRoute(0u, 99u, route));
}

TEST(HumanoidKinematicsTest, PoseErrorIsTheWayFromCurrentToTarget) {
    const Matrix identity;
    const struct {
        const char* what;
        Matrix target;
        Matrix current;
        // Components 0 to 2 are the shift from current to target, 3 to 5 the turn as an axis
        // scaled by its angle in radians.
        float expected[6];
    } cases[] = {
        {"equal",
         Matrix(Matrix::rotX(30), Vector3f(1, 2, 3)),
         Matrix(Matrix::rotX(30), Vector3f(1, 2, 3)),
         {0, 0, 0, 0, 0, 0}},
        {"quarter turn about z",
         Matrix::rotationZ(90),
         identity,
         {0, 0, 0, 0, 0, static_cast<float>(math::kPi / 2)}},
        {"translation",
         Matrix::translation(Vector3f(0.1f, -0.2f, 0.3f)),
         identity,
         {0.1f, -0.2f, 0.3f, 0, 0, 0}},
        // The rotation error is in the world frame, not the current one.
        {"turned current",
         Matrix::rotationX(90) * Matrix::rotationZ(10),
         Matrix::rotationX(90),
         {0, 0, 0, 0, static_cast<float>(-10 * math::kPi / 180), 0}},
    };
    for (const auto& c : cases) {
        // In the last case the world-frame turn is rotX(90) * rotZ(10) * rotX(-90). That is 10
        // degrees about the z axis as rotX(90) carries it, which is (0, -1, 0), hence -0.1745 in
        // component 4. Measured in the current frame it would be +0.1745 in component 5.
        const Humanoid::PoseError e = Humanoid::calcVWerr(c.target, c.current);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(e[i], c.expected[i], 1e-5f) << c.what << " component " << i;
    }
}

TEST(HumanoidKinematicsTest, CenterOfMassWeighsTheBodiesOfTheBonesInTheMap) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    const Vector3f p(1, 2, 3);

    EXPECT_EQ(h.calcCenterOfMass({}), Vector3f());  // no bodies: the origin, not NaN
    // With a single body its mass cancels out, so the centre is p whatever the bone weighs.
    expectNear(h.calcCenterOfMass({{3, Matrix::translation(p)}}), p, 1e-6f);
    // torso (1.0) at the origin and thigh (0.3) at p; ids that name no bone are passed over.
    const Humanoid::MatrixMap two = {
        {0, Matrix()}, {h.getBone("thigh")->getId(), Matrix::translation(p)}, {99, Matrix()}};
    // The masses add up to 1.3 and the torso adds nothing to the weighted sum, so the result is
    // about (0.23, 0.46, 0.69). An unknown id that counted with any mass would change the divisor.
    expectNear(h.calcCenterOfMass(two), p * (0.3f / 1.3f), 1e-6f);
}

TEST(HumanoidKinematicsTest, MasslessBodiesHaveNoCentreButNoNaN) {
    // The only body has mass 0, so dividing the weighted sum by the total mass would be 0 / 0. NaN
    // is unequal to everything, so the comparison with the zero vector would catch it.
    const Built b(scene(link("torso", "0 0 1", 0.0f)));
    const Vector3f c = b.model->calcCenterOfMass({{0, Matrix::translation(Vector3f(1, 1, 1))}});
    EXPECT_EQ(c, Vector3f());
}

TEST(HumanoidKinematicsTest, WholeTreeForwardKinematicsFromAnyBone) {
    // Built only makes the plain fixture, and the forward kinematics from a part needs BODY and
    // LFOOT bound, so its steps are repeated here for LegWithParts: write the scene, then capture
    // what loading prints.
    importertest::SceneDir dir;
    dir.write("main.rsg", legScene());
    testing::internal::CaptureStdout();
    const LegWithParts h(dir.path());
    testing::internal::GetCapturedStdout();
    const Humanoid::AngleMap angles = {{0, 10}, {1, -5}, {2, 30}, {3, -60}, {4, 30}, {5, 4}};
    // Turned and shifted away from the scene pose, so that a pass that used the torso's stored
    // matrix instead of the one given would not match.
    const Matrix torso(Matrix::rotZ(30), Vector3f(1, -2, 0.4f));

    const Humanoid::Route route = legRoute(h);
    Humanoid::MatrixMap expected;
    h.forwardKinematics(route, torso, angles, expected);
    EXPECT_EQ(expected.size(), 6u);
    // An empty route changes nothing.
    h.forwardKinematics(Humanoid::Route(), Matrix(), angles, expected);
    EXPECT_EQ(expected.size(), 6u);
    // The route pass writes only the bones below the torso. The torso is added after the size
    // checks because the next loop needs it as hip1's mother and the whole-tree comparison looks
    // it up too.
    expected[0] = torso;

    // Each bone's single step down from its mother agrees with the route pass.
    for (const auto& bone : route) {
        // A copy, because the bone's forwardKinematics turns the mother's matrix into the bone's
        // own in place.
        Matrix m = expected.at(bone->mother()->getId());
        bone->forwardKinematics(m, angles);
        expectNear(m, expected.at(bone->getId()), 1e-6f, bone->getName());
    }

    // The whole tree from the torso down, and from the foot up and down again, lands every bone
    // where the route pass put it.
    for (const Humanoid::ESkeleton base : {Humanoid::BODY, Humanoid::LFOOT}) {
        Humanoid::MatrixMap whole;
        h.forwardKinematics(base, expected.at(h.getBoneId(base)), angles, whole);
        // Fatal, since the loop below runs over whole and would pass without checking anything if
        // the map were empty. The count includes the base bone, which the route pass leaves out.
        ASSERT_EQ(whole.size(), h.getBoneCount()) << base;
        for (const auto& [id, m] : whole)
            expectNear(m, expected.at(id), 1e-5f, h.getBone(id)->getName());
    }
}

TEST(HumanoidKinematicsTest, InverseKinematicsReturnsToAPoseThatForwardKinematicsProduced) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    const Humanoid::Route route = legRoute(h);
    const Matrix base = h.getRootBone()->getGlobalMat();
    const Humanoid::AngleMap goals[] = {
        {{0, 0}, {1, 0}, {2, 30}, {3, -60}, {4, 30}, {5, 0}},
        {{0, 15}, {1, -8}, {2, 45}, {3, -70}, {4, 20}, {5, 6}},
        {{0, -20}, {1, 10}, {2, 10}, {3, -30}, {4, 25}, {5, -10}},
    };
    for (const auto& goal : goals) {
        // Made by forward kinematics from known angles, so a solution surely exists and the angles
        // found can be compared with it.
        const Matrix target = footFor(h, route, goal);
        // A leg can reach the same foot pose with its knee bent either way. Starting with the knee
        // at -40 puts the solve on the side of the goals' -60, -70 and -30, which the comparison
        // of single angles below relies on.
        Humanoid::AngleMap angles = {{0, 0}, {1, 0}, {2, 20}, {3, -40}, {4, 20}, {5, 0}, {42, 7}};
        Humanoid::MatrixMap mats;
        ASSERT_TRUE(h.inverseKinematics(route, base, target, angles, mats));
        // The foot is computed afresh from the angles and then read from the returned matrices.
        // Together the two checks show that mats belongs to the final angles and not to an earlier
        // step.
        expectNear(footFor(h, route, angles), target, 1e-4f, "foot");
        expectNear(mats.at(route.back()->getId()), target, 1e-4f, "returned matrices");
        for (const auto& [id, angle] : goal)
            EXPECT_NEAR(angles.at(id), angle, 0.05f) << "joint " << id;
        EXPECT_EQ(angles.at(42), 7.0f);  // not a joint of the route
    }
}

TEST(HumanoidKinematicsTest, InverseKinematicsAtTheTargetChangesNothing) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    const Humanoid::Route route = legRoute(h);
    const Humanoid::AngleMap start = {{0, 3}, {1, 2}, {2, 20}, {3, -40}, {4, 20}, {5, 1}};
    Humanoid::AngleMap angles = start;
    Humanoid::MatrixMap mats;
    EXPECT_TRUE(
        h.inverseKinematics(route, h.getRootBone()->getGlobalMat(), footFor(h, route, start), angles, mats));
    // Exact equality: even a tiny correction step would fail here. The matrices are filled all the
    // same, one for each bone of the route.
    EXPECT_EQ(angles, start);
    EXPECT_EQ(mats.size(), 6u);
}

TEST(HumanoidKinematicsTest, InverseKinematicsRefusesWhatItCannotSolve) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    const Humanoid::Route route = legRoute(h);
    const Matrix base = h.getRootBone()->getGlobalMat();
    const Matrix reachable = footFor(h, route, {{2, 20}, {3, -40}, {4, 20}});
    const Humanoid::AngleMap start = {{2, 10}, {3, -20}, {4, 10}};

    // Six pose error components need six joint angles. The target itself is one the full leg can
    // reach, so the refusal comes from the route's length.
    Humanoid::Route shortRoute = route;
    shortRoute.pop_back();
    const struct {
        const char* what;
        Humanoid::Route route;
        Matrix target;
    } cases[] = {
        {"five bones", shortRoute, reachable},
        {"target not a number", route, Matrix::translation(Vector3f(kNaN, 0, 0))},
        {"target far out of reach", route, Matrix::translation(Vector3f(5, 5, -5))},
    };
    for (const auto& c : cases) {
        Humanoid::AngleMap angles = start;
        Humanoid::MatrixMap mats;
        EXPECT_FALSE(h.inverseKinematics(c.route, base, c.target, angles, mats)) << c.what;
        // The start angles are not expected back after a failure, only values within one turn. A
        // NaN fails both comparisons, so the check also shows that the bad target did not leak
        // into the angles.
        for (const auto& [id, a] : angles)
            EXPECT_TRUE(a >= -180 && a <= 180) << c.what << ": joint " << id << " at " << a;
    }
}

TEST(HumanoidKinematicsTest, ZeroAxisMakesTheJacobianSingular) {
    // The knee turns about no axis at all.
    const std::string text = scene(
        link("torso", "0 0 1", 1.0f) + link("hip1", "0.05 0 0.9", 0.1f, hinge("torso", "0 0 0", "0 0 1")) +
        link("hip2", "0.05 0 0.9", 0.1f, hinge("hip1", "0 0 0", "0 1 0")) +
        link("thigh", "0.05 0 0.8", 0.3f, hinge("hip2", "0 0 0.1", "1 0 0")) +
        link("shank", "0.05 0.02 0.6", 0.3f, hinge("thigh", "0 -0.01 0.1", "0 0 0")) +
        link("ankle", "0.05 0 0.5", 0.1f, hinge("shank", "0 0 0", "1 0 0")) +
        link("foot", "0.05 0.03 0.46", 0.2f, hinge("ankle", "0 -0.03 0.04", "0 1 0")));
    const Built b(text);
    const Humanoid& h = *b.model;
    const Humanoid::Route route = legRoute(h);
    Humanoid::AngleMap angles = {{2, 5}};
    Humanoid::MatrixMap mats;
    // Turning about a zero axis does not move the foot, so the knee's column of the Jacobian is
    // zero and the matrix has no inverse.
    EXPECT_FALSE(h.inverseKinematics(route, h.getRootBone()->getGlobalMat(),
                                     Matrix::translation(Vector3f(0.05f, 0, 0.5f)), angles, mats));
    // Here the map must come back exactly as it was: no step is written, and the five joints
    // missing from it are not added.
    EXPECT_EQ(angles, (Humanoid::AngleMap{{2, 5}}));
}

TEST(HumanoidKinematicsTest, InverseKinematicsEndsForAnyStartAngle) {
    const Built b(legScene());
    const Humanoid& h = *b.model;
    const Humanoid::Route route = legRoute(h);
    const Matrix target = footFor(h, route, {{2, 30}, {3, -60}, {4, 30}});
    // At 1e30 neighbouring floats lie far more than 360 apart, so taking off one turn at a time
    // would never change the value. The wrap has to be done in one step, as for 7200.5, which is
    // 20 turns and 0.5 degrees.
    for (const float start : {1e30f, -3e38f, 7200.5f, kInf, -kInf, kNaN}) {
        Humanoid::AngleMap angles = {{2, start}, {3, -40}, {4, 20}};
        Humanoid::MatrixMap mats;
        const auto began = std::chrono::steady_clock::now();
        const bool solved = h.inverseKinematics(route, h.getRootBone()->getGlobalMat(), target, angles, mats);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1)) << start;
        if (std::isfinite(start)) {
            // A huge angle wraps into one turn and the solve goes on from there.
            EXPECT_TRUE(solved) << start;
            EXPECT_TRUE(angles.at(2) >= -180 && angles.at(2) <= 180) << start;
        } else {
            // Infinity and NaN have no equivalent angle within a turn, so there is nothing to
            // start from and the solve must report failure.
            EXPECT_FALSE(solved) << start;
        }
    }
}

TEST(HumanoidKinematicsTest, JointTurnAngleWithinTheStops) {
    // Joint 0 turns within -180 and 180, joint 1 within -90 and 90.
    const Built b(scene(link("torso", "0 0 1", 1.0f) +
                        link("wide", "0 0 0.9", 0.1f, hinge("torso", "0 0 0", "0 0 1", "", "", "-180 180")) +
                        link("narrow", "0 0 0.8", 0.1f, hinge("wide", "0 0 0", "1 0 0", "", "", "-90 90"))));
    const Humanoid& h = *b.model;
    const struct {
        unsigned int id;
        float from;
        float to;
        float expected;
    } cases[] = {
        {1, 80, 170, 10},     // to clamped to 90
        {1, -120, 0, 90},     // from clamped to -90
        {0, -170, 170, -20},  // the short way round
        {0, 170, -170, 20},
        {1, kInf, -kInf, -180},
        {7, 10, 1e30f, math::normalizeAngle(1e30f - 10)},  // no record: no stops, wrapped in one step
    };
    // Both ends are clamped to the stops before they are subtracted. For joint 1, infinity to
    // minus infinity becomes 90 to -90, a finite -180.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(h.calJointTurnAngle(c.id, c.from, c.to), c.expected)
            << c.id << ": " << c.from << " to " << c.to;
    // Without a record nothing clamps the infinite end, so it reaches the wrapping and comes out
    // as NaN. That needs isnan, as NaN equals no expected value.
    const float wrapped = h.calJointTurnAngle(7, 0, kInf);
    EXPECT_TRUE(std::isnan(wrapped));
}

TEST(HumanoidKinematicsTest, JointTurnAngleGoesThroughTheRangeOfAJointShortOfACircle) {
    // A shoulder-like joint within -120 and 120: from 100 to -120 is 220 degrees back through the
    // range; the short way round (+140) would drive it into its upper stop.
    const Built b(scene(link("torso", "0 0 1", 1.0f) +
                        link("arm", "0 0 0.9", 0.1f, hinge("torso", "0 0 0", "0 1 0", "", "", "-120 120"))));
    const Humanoid& h = *b.model;
    // The range is 240 degrees wide, less than a circle, so the plain difference -120 - 100 = -220
    // is kept. Wrapped to +140 it would lead from 100 to 240, past the stop at 120.
    EXPECT_FLOAT_EQ(h.calJointTurnAngle(0, 100, -120), -220.0f);
    // The mirror case: wrapping 220 to -140 would lead from -120 down to -260, below the lower
    // stop.
    EXPECT_FLOAT_EQ(h.calJointTurnAngle(0, -120, 100), 220.0f);
    EXPECT_FLOAT_EQ(h.calJointTurnAngle(0, 10, 20), 10.0f);
}

}  // namespace
