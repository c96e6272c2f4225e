#include "core/worldmodel/SelfLocalization.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HandBuiltVision.h"
#include "lib/math/Angle.h"

using core::LocalizationState;
using core::SelfLocalization;
using math::Matrix3f;
using math::Vector3f;
using perception::Vision;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Vector3f kStill(0.0f, 0.0f, 9.81f);  // the accelerometer of a robot standing still

void expectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

/** One localisation step with a vision (or none) at a time, the robot standing still. */
void step(SelfLocalization& localization, LocalizationState& state, const Vision* vision, float time) {
    SelfLocalization::Input in;
    in.vision = vision;
    in.time = time;
    in.acc = kStill;
    localization.localization(in, state);
}

}  // namespace

TEST(SelfLocalizationTest, FixesPositionAndHeadingAnywhereOnTheField) {
    struct Case {
        const char* what;
        Vector3f camera;
        float heading, tilt, roll;
        std::initializer_list<Vision::FID> flags;
    };
    const Case cases[] = {
        {"own half, far goal line only",
         {-3.0f, 1.0f, 0.54f},
         1.5f,
         0,
         0,
         {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R}},
        {"opponent half facing the own goal",
         {4.0f, -2.5f, 0.54f},
         170.0f,
         0,
         0,
         {Vision::F1L, Vision::F2L, Vision::G1L, Vision::G2L}},
        {"head turned and tilted down",
         {7.5f, 4.0f, 0.5f},
         -120.0f,
         -20.0f,
         0,
         {Vision::F2L, Vision::G2L, Vision::F2R, Vision::G2R}},
        {"rolled camera, every flag",
         {-8.0f, -5.0f, 0.45f},
         45.0f,
         30.0f,
         10.0f,
         {Vision::F1L, Vision::F2L, Vision::F1R, Vision::F2R, Vision::G1L, Vision::G2L, Vision::G1R,
          Vision::G2R}},
        {"lying near the centre, three flags of two goals",
         {0.5f, -0.3f, 0.1f},
         90.0f,
         80.0f,
         0,
         {Vision::F1L, Vision::F1R, Vision::G1R}},
        {"near the own goal, two posts and a far flag",
         {-8.5f, 0.5f, 0.54f},
         -30.0f,
         0,
         0,
         {Vision::F2R, Vision::G1L, Vision::G2L}},
    };
    for (const Case& c : cases) {
        const Matrix3f rotation = cameraRotation(c.heading, c.tilt, c.roll);
        const Vision vision = seenFrom(c.camera, rotation, c.flags);
        SelfLocalization localization;
        LocalizationState state;
        step(localization, state, &vision, 1.0f);
        expectNear(state.mMyVisionPos, c.camera, 2e-3f, c.what);
        EXPECT_NEAR(math::normalizeAngle(state.mMyHeading - c.heading), 0.0f, 0.05f) << c.what;
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(state.mVisionSensorRotation[i], rotation[i], 1e-3f) << c.what << " element " << i;
        EXPECT_EQ(state.mDeadReckoningPos, state.mMyVisionPos) << c.what;
        EXPECT_EQ(state.mIntegrationCount, 0) << c.what;
    }
}

TEST(SelfLocalizationTest, TwoFlagsIntersectCirclesAtTheStandingHeight) {
    const Vector3f believed(1.0f, 2.0f, 0.3f);
    struct Case {
        const char* what;
        Vector3f camera;
        Vision::FID f1, f2;
        std::optional<Vector3f> expected;  // none: the pair fixes nothing
    };
    const Case cases[] = {
        {"posts of one goal at equal distances",
         {-5.0f, 0.0f, 0.54f},
         Vision::G1L,
         Vision::G2L,
         Vector3f(-5.0f, 0.0f, 0.54f)},
        {"a flag and a post of different goals",
         {3.0f, -2.0f, 0.54f},
         Vision::G1L,
         Vision::F2R,
         Vector3f(3.0f, -2.0f, 0.54f)},
        {"flags of equal y: no line of crossings", {0.0f, 0.0f, 0.54f}, Vision::F1L, Vision::F1R, std::nullopt},
        {"both crossings beyond the side line", {-7.0f, 6.5f, 0.54f}, Vision::G1L, Vision::G2L, std::nullopt},
    };
    for (const Case& c : cases) {
        const Vision vision = seenFrom(c.camera, cameraRotation(0), {c.f1, c.f2});
        const std::optional<Vector3f> found =
            SelfLocalization::calcVisionPositionWithTwoFlags(vision, c.f1, c.f2);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.what;
        if (found)
            expectNear(*found, *c.expected, 1e-3f, c.what);

        // Through the localisation step: a fix replaces the dead-reckoned position and restarts
        // dead reckoning; a pair that fixes nothing is no fix, however much it looks like one.
        SelfLocalization localization;
        LocalizationState state;
        state.mDeadReckoningPos = believed;
        state.mMyVisionPos = believed;
        step(localization, state, &vision, 1.0f);
        if (c.expected) {
            expectNear(state.mMyVisionPos, *c.expected, 1e-3f, c.what);
            EXPECT_EQ(state.mIntegrationCount, 0) << c.what;
        } else {
            EXPECT_EQ(state.mMyVisionPos.x(), believed.x()) << c.what;
            EXPECT_EQ(state.mMyVisionPos.y(), believed.y()) << c.what;
            EXPECT_EQ(state.mIntegrationCount, 1) << c.what;  // dead reckoning went on
        }
        // Two flags do not tell the rotation: it stays as it was (zero until a three-flag fix).
        EXPECT_EQ(state.mVisionSensorRotation, Matrix3f()) << c.what;
    }
}

TEST(SelfLocalizationTest, TwoFlagsFixAtTheHeightTheyAreGiven) {
    const Vector3f camera(-4.0f, 1.0f, 0.45f);
    const Vision vision = seenFrom(camera, cameraRotation(0), {Vision::G1R, Vision::F1R});
    const std::optional<Vector3f> atHeight =
        SelfLocalization::calcVisionPositionWithTwoFlags(vision, Vision::G1R, Vision::F1R, 0.45f);
    ASSERT_TRUE(atHeight);
    expectNear(*atHeight, camera, 1e-3f, "at the camera's height");
    // At the standing height the circles are those of another height: the crossing moves.
    const std::optional<Vector3f> standing =
        SelfLocalization::calcVisionPositionWithTwoFlags(vision, Vision::G1R, Vision::F1R);
    ASSERT_TRUE(standing);
    EXPECT_GT((*standing - camera).length(), 0.005f);
}

TEST(SelfLocalizationTest, FlagsOnOneGoalLineTakeTheCameraSideOfIt) {
    // A corner flag and both posts of one goal lie on x = -9: the position off that line is a
    // square root whose sign the orientation of the flags decides.
    const Vector3f camera(-5.0f, 2.0f, 0.54f);
    for (const float heading : {-170.0f, 150.0f, 180.0f}) {
        const Vision vision =
            seenFrom(camera, cameraRotation(heading, 5.0f), {Vision::F1L, Vision::G1L, Vision::G2L});
        expectNear(
            SelfLocalization::calcVisionPositionWithThreeFlags(vision, Vision::F1L, Vision::G1L, Vision::G2L),
            camera, 2e-3f, "heading " + std::to_string(heading));
    }
}

TEST(SelfLocalizationTest, OrientationOfTheFlagsRejectsTheMirrorImage) {
    // Three corner flags on the ground: the camera above the field and its mirror image below it
    // see the same distances; only the turn of the local positions tells them apart.
    const Vector3f camera(2.0f, 1.0f, 0.54f);
    const Vision vision = seenFrom(camera, cameraRotation(100.0f), {Vision::F1L, Vision::F2L, Vision::F1R});
    const auto at = [&vision](Vision::FID fid, bool mirrored) {
        Vector3f local = vision.mObjectRelPos.at(fid);
        if (mirrored)
            local.x() = -local.x();  // a reflection in the camera frame reverses the turn
        return local;
    };
    const auto solve = [&](bool mirrored) {
        return SelfLocalization::calcVisionPositionWithThreeFlags(
            Vision::mFlagGlobalPos.at(Vision::F1L), vision.mObjectPol.at(Vision::F1L),
            at(Vision::F1L, mirrored), Vision::mFlagGlobalPos.at(Vision::F2L),
            vision.mObjectPol.at(Vision::F2L), at(Vision::F2L, mirrored),
            Vision::mFlagGlobalPos.at(Vision::F1R), vision.mObjectPol.at(Vision::F1R),
            at(Vision::F1R, mirrored));
    };
    expectNear(solve(false), camera, 2e-3f, "as seen");
    expectNear(solve(true), Vector3f(2.0f, 1.0f, -0.54f), 2e-3f, "reflected");
}

TEST(SelfLocalizationTest, ReadingsWithoutSolutionKeepThePreviousFix) {
    SelfLocalization localization;
    LocalizationState state;
    const Vector3f camera(-2.0f, 1.0f, 0.54f);
    const Matrix3f rotation = cameraRotation(20.0f);
    const Vision good = seenFrom(camera, rotation, {Vision::F1L, Vision::G1L, Vision::G2L});
    step(localization, state, &good, 1.0f);
    const LocalizationState fixed = state;

    // The corner flag read far too near: the sphere around it cannot reach the posts' circle.
    Vision impossible = good;
    Vector3f polar = impossible.mObjectPol.at(Vision::F1L);
    polar[0] = 1.0f;
    addSeen(impossible, Vision::F1L, polar);
    ASSERT_FALSE(math::isFinite(SelfLocalization::calcVisionPositionWithThreeFlags(
        impossible, Vision::F1L, Vision::G1L, Vision::G2L)));
    step(localization, state, &impossible, 1.06f);
    EXPECT_EQ(state.mMyVisionPos, fixed.mMyVisionPos);
    EXPECT_EQ(state.mVisionSensorRotation, fixed.mVisionSensorRotation);
    EXPECT_EQ(state.mMyVel, fixed.mMyVel);
    EXPECT_EQ(state.mDeadReckoningPos, fixed.mDeadReckoningPos);
}

TEST(SelfLocalizationTest, CameraInThePlaneOfTheFlagsKeepsThePreviousRotation) {
    SelfLocalization localization;
    LocalizationState state;
    const Matrix3f rotation = cameraRotation(60.0f, -10.0f);
    const Vision above =
        seenFrom(Vector3f(1.0f, 1.0f, 0.54f), rotation, {Vision::F1L, Vision::F2L, Vision::F1R});
    step(localization, state, &above, 1.0f);
    const Matrix3f before = state.mVisionSensorRotation;
    ASSERT_NE(before, Matrix3f());

    // On the ground, in the plane of three corner flags: the position is found, the rotation is not.
    const Vector3f ground(1.5f, 1.0f, 0.0f);
    const Vision inPlane = seenFrom(ground, cameraRotation(-90.0f), {Vision::F1L, Vision::F2L, Vision::F1R});
    EXPECT_FALSE(
        SelfLocalization::calcVisionSensorRotation(ground, inPlane, Vision::F1L, Vision::F2L, Vision::F1R));
    step(localization, state, &inPlane, 1.06f);
    expectNear(state.mMyVisionPos, ground, 2e-3f, "camera on the ground");
    EXPECT_EQ(state.mVisionSensorRotation, before);
}

TEST(SelfLocalizationTest, VelocityComesFromFixesMoreThanThreeHundredthsApart) {
    const Matrix3f rotation = cameraRotation(0);
    const std::initializer_list<Vision::FID> flags = {Vision::F1L, Vision::F2L, Vision::G1R};
    const Vector3f first(1.0f, 0.0f, 0.54f);
    const Vector3f second(1.03f, 0.006f, 0.54f);
    const Vision before = seenFrom(first, rotation, flags);
    const Vision after = seenFrom(second, rotation, flags);
    struct Case {
        float interval;
        bool measured;
    };
    for (const Case c : {Case{0.06f, true}, Case{0.04f, true}, Case{0.02f, false}}) {
        SelfLocalization localization;
        LocalizationState state;
        step(localization, state, &before, 10.0f);
        // The first fix has no earlier fix to measure from.
        EXPECT_EQ(state.mMyVel, Vector3f()) << c.interval;
        const Vector3f kept(0.1f, 0.2f, 0.0f);
        state.mMyVel = kept;
        step(localization, state, &after, 10.0f + c.interval);
        // The difference of the fixes is smoothed into the velocity held.
        const float share = c.interval / (c.interval + SelfLocalization::kVelocitySmoothing);
        const Vector3f expected = c.measured ? kept + ((second - first) / c.interval - kept) * share : kept;
        expectNear(state.mMyVel, expected, 0.01f, "interval " + std::to_string(c.interval));
    }
}

TEST(SelfLocalizationTest, TheVelocityOfAWalkOutlastsTheNoiseOfItsFixes) {
    // A walk at 0.5 m/s along x, every fix 3 cm to the one side or the other of the camera: the
    // difference of two fixes swings by 1 m/s, the velocity held stays near the walk's.
    const std::initializer_list<Vision::FID> flags = {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R};
    SelfLocalization localization;
    LocalizationState state;
    for (int i = 0; i < 40; ++i) {
        const Vector3f seenAt(-3.0f + 0.5f * 0.06f * i, 1.0f + (i % 2 == 0 ? 0.03f : -0.03f), 0.54f);
        const Vision vision = seenFrom(seenAt, cameraRotation(0), flags);
        step(localization, state, &vision, 1.0f + 0.06f * i);
        if (i >= 20) {
            EXPECT_NEAR(state.mMyVel.x(), 0.5f, 0.1f) << "fix " << i;
            EXPECT_NEAR(state.mMyVel.y(), 0.0f, 0.2f) << "fix " << i;
        }
    }
}

TEST(SelfLocalizationTest, DeadReckoningBetweenFixes) {
    SelfLocalization localization;
    LocalizationState state;
    state.mMyVisionPos = Vector3f(1.0f, 2.0f, 0.5f);

    // Ten updates without vision, standing still: only the height follows the accelerometer,
    // and the camera keeps its place until a vision with too few flags arrives.
    for (int i = 0; i < 10; ++i)
        step(localization, state, nullptr, 1.0f + 0.02f * i);
    expectNear(state.mDeadReckoningPos, Vector3f(1.0f, 2.0f, 0.6f), 1e-6f, "dead reckoning");
    EXPECT_EQ(state.mMyVisionPos, Vector3f(1.0f, 2.0f, 0.5f));
    EXPECT_EQ(state.mIntegrationCount, 10);

    Vision oneFlag;
    addSeen(oneFlag, Vision::G1L, Vector3f(10.0f, 0.0f, 0.0f));
    step(localization, state, &oneFlag, 1.2f);
    expectNear(state.mMyVisionPos, Vector3f(1.0f, 2.0f, 0.6f), 1e-6f, "camera after one flag");
    EXPECT_EQ(state.mIntegrationCount, 11);

    // Accelerating forward with the torso turned by 90 degrees about the vertical moves along y.
    SelfLocalization turned;
    LocalizationState moving;
    SelfLocalization::Input in;
    in.bodyAngles = Vector3f(0.0f, 0.0f, 90.0f);
    in.acc = Vector3f(1.0f, 0.0f, 9.81f);
    turned.localization(in, moving);
    expectNear(moving.mDeadReckoningPos, Vector3f(0.0f, 0.02f * 0.02f, 0.6f), 1e-6f, "turned");

    // A reading that is no number leaves the position where it was.
    in.acc = Vector3f(kNaN, 0.0f, 9.81f);
    turned.localization(in, moving);
    expectNear(moving.mDeadReckoningPos, Vector3f(0.0f, 0.02f * 0.02f, 0.6f), 1e-6f, "NaN reading");
    EXPECT_EQ(moving.mIntegrationCount, 2);

    // A fix restarts dead reckoning from the fix.
    const Vector3f camera(-4.0f, -1.0f, 0.54f);
    const Vision flags = seenFrom(camera, cameraRotation(0), {Vision::F1R, Vision::F2R, Vision::G2L});
    step(localization, state, &flags, 1.3f);
    EXPECT_EQ(state.mIntegrationCount, 0);
    state.mMyVel = Vector3f();
    step(localization, state, nullptr, 1.32f);
    expectNear(state.mDeadReckoningPos, Vector3f(camera.x(), camera.y(), 0.6f), 2e-3f, "after the fix");
}

TEST(SelfLocalizationTest, LikelihoodPrefersPositionsThatFitEveryFlag) {
    const Vector3f camera(-3.0f, 1.0f, 0.54f);
    const Vision vision = seenFrom(camera, cameraRotation(0), {Vision::F1R, Vision::F2R, Vision::G1R});
    const double atCamera = SelfLocalization::calcLogLikelihood(vision, camera);
    EXPECT_NEAR(atCamera, 0.0, 0.01);
    EXPECT_LT(SelfLocalization::calcLogLikelihood(vision, camera + Vector3f(0.0f, 0.05f, 0.0f)),
              atCamera - 1);
    EXPECT_LT(SelfLocalization::calcLogLikelihood(vision, camera + Vector3f(0.1f, 0.0f, 0.0f)),
              SelfLocalization::calcLogLikelihood(vision, camera + Vector3f(0.05f, 0.0f, 0.0f)));
}

namespace {

/** The largest deviation of r's columns from an orthonormal, right-handed frame. */
float rotationDefect(const Matrix3f& r) {
    const Matrix3f product = r.transposed() * r;
    float worst = 0;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            worst = std::max(worst, std::fabs(product(i, j) - (i == j ? 1.0f : 0.0f)));
    const Vector3f x(r(0, 0), r(1, 0), r(2, 0)), y(r(0, 1), r(1, 1), r(2, 1)), z(r(0, 2), r(1, 2), r(2, 2));
    return std::max(worst, std::fabs(math::cross(x, y).dot(z) - 1.0f));
}

}  // namespace

TEST(SelfLocalizationTest, NearestRotationOfMatricesNoiseLeftCrooked) {
    const Matrix3f turn = cameraRotation(40.0f, -15.0f, 5.0f);
    const auto toDouble = [](const Matrix3f& m) {
        math::TMatrix<double, 3, 3> d;
        for (std::size_t i = 0; i < 9; ++i)
            d[i] = m[i];
        return d;
    };
    Matrix3f shrunk = turn;  // the vertical axis 0.83 long
    for (std::size_t r = 0; r < 3; ++r)
        shrunk(r, 2) *= 0.83f;
    Matrix3f sheared = turn;  // the forward axis leaning 2 degrees towards the vertical one
    for (std::size_t r = 0; r < 3; ++r)
        sheared(r, 1) += 0.035f * turn(r, 2);
    Matrix3f mirrored = turn;
    for (std::size_t r = 0; r < 3; ++r)
        mirrored(r, 0) = -mirrored(r, 0);
    Matrix3f flat = turn;
    for (std::size_t r = 0; r < 3; ++r)
        flat(r, 2) = 0.0f;
    Matrix3f noNumber = turn;
    noNumber(1, 1) = kNaN;
    struct Case {
        const char* what;
        Matrix3f m;
        bool found;
        float tolerance;  // of the result against the turn
    };
    const Case cases[] = {
        {"a rotation stays", turn, true, 1e-6f},
        {"a shrunk axis", shrunk, true, 1e-5f},
        {"a sheared pair of axes", sheared, true, 0.02f},
        {"a mirror", mirrored, false, 0},
        {"a flat matrix", flat, false, 0},
        {"no number", noNumber, false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Matrix3f> r = SelfLocalization::nearestRotation(toDouble(c.m));
        ASSERT_EQ(r.has_value(), c.found) << c.what;
        if (!r)
            continue;
        EXPECT_LT(rotationDefect(*r), 1e-5f) << c.what;
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR((*r)[i], turn[i], c.tolerance) << c.what << " element " << i;
    }
}

TEST(SelfLocalizationTest, FourFlagsOnOneGoalLineGiveAProperRotation) {
    const Vision vision = farGoalLineWithErrors();
    const std::optional<Matrix3f> rotation = SelfLocalization::calcVisionSensorRotation(
        kGoalLineCamera, vision, Vision::F1R, Vision::F2R, Vision::G1R);
    ASSERT_TRUE(rotation);
    EXPECT_LT(rotationDefect(*rotation), 1e-5f);
    const Matrix3f truth = cameraRotation(kGoalLineHeading);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR((*rotation)[i], truth[i], 0.1f) << "element " << i;

    SelfLocalization localization;
    LocalizationState state;
    step(localization, state, &vision, 1.0f);
    EXPECT_LT(rotationDefect(state.mVisionSensorRotation), 1e-5f);
    EXPECT_NEAR(math::normalizeAngle(state.mMyHeading - kGoalLineHeading), 0.0f, 0.5f);
}

TEST(SelfLocalizationTest, AJumpRestartsTheEstimateInsteadOfGivingAVelocity) {
    const std::initializer_list<Vision::FID> flags = {Vision::F1L, Vision::F2L, Vision::G1R, Vision::G2R};
    const Vector3f start(-4.0f, 1.0f, 0.54f);
    struct Case {
        const char* what;
        Vector3f moved;  // the camera 0.06 s later
        Vector3f velocity;
    };
    const Case cases[] = {
        // 0.5 m/s, the first of a walk's differences smoothed into the velocity held (0 before).
        {"a step",
         start + Vector3f(0.03f, 0.0f, 0.0f),
         {0.5f * 0.06f / (0.06f + SelfLocalization::kVelocitySmoothing), 0.0f, 0.0f}},
        {"the trainer moves it 10 m", start + Vector3f(10.0f, -1.0f, 0.0f), {}},
        {"a beam across the half", start + Vector3f(2.0f, 3.0f, 0.0f), {}},
    };
    for (const Case& c : cases) {
        SelfLocalization localization;
        LocalizationState state;
        const Vision before = seenFrom(start, cameraRotation(0), flags);
        const Vision after = seenFrom(c.moved, cameraRotation(0), flags);
        step(localization, state, &before, 5.0f);
        step(localization, state, &after, 5.06f);
        expectNear(state.mMyVisionPos, c.moved, 2e-3f, c.what);
        expectNear(state.mMyVel, c.velocity, 0.05f, c.what);
        // Visions of one flag then dead-reckon from the new place: the robot stays put.
        Vision oneFlag;
        addSeen(oneFlag, Vision::G1R, Vector3f(10.0f, 0.0f, 0.0f));
        for (int i = 1; i <= 20; ++i)
            step(localization, state, &oneFlag, 5.06f + 0.02f * i);
        EXPECT_LT(std::hypot(state.mMyVisionPos.x() - c.moved.x(), state.mMyVisionPos.y() - c.moved.y()),
                  20 * 0.02f * std::hypot(c.velocity.x(), c.velocity.y()) + 1e-3f)
            << c.what;
    }
}

TEST(SelfLocalizationTest, DeadReckoningIsHeldToARobotsSpeedAndTheField) {
    struct Case {
        const char* what;
        Vector3f from, velocity;
    };
    // The velocity of the start-up runaway: two fixes on either side of a beam, 0.06 s apart.
    const Case cases[] = {
        {"the start-up runaway", {-1.97f, 1.0f, 0.54f}, {-136.0f, -88.0f, 0.0f}},
        {"towards the side line", {0.0f, 6.5f, 0.54f}, {0.0f, 30.0f, 0.0f}},
        {"towards a corner", {-9.5f, -6.5f, 0.54f}, {-50.0f, -50.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SelfLocalization localization;
        LocalizationState state;
        state.mMyVisionPos = c.from;
        state.mMyVel = c.velocity;
        Vision oneFlag;
        addSeen(oneFlag, Vision::G1R, Vector3f(10.0f, 0.0f, 0.0f));
        for (int i = 0; i < 50; ++i) {
            step(localization, state, &oneFlag, 1.0f + 0.02f * i);
            ASSERT_TRUE(SelfLocalization::isOnField(state.mMyVisionPos)) << c.what << " step " << i;
            const Vector3f moved = state.mMyVisionPos - c.from;
            ASSERT_LE(std::hypot(moved.x(), moved.y()), SelfLocalization::kMaxSpeed * 0.02f * (i + 1) + 1e-4f)
                << c.what << " step " << i;
        }
    }
}

TEST(SelfLocalizationTest, TheBodyGivesHeightAndTiltVisionTheHeading) {
    // The body says the camera stands 0.50 m high, tilted down 20 degrees; vision sees the flags
    // from that pose but errs in the vertical (the far goal line) and reads the height 0.2 m off.
    SelfLocalization::BodyCamera body;
    body.levelRotation = cameraRotation(-60.0f, -20.0f);  // its yaw is the level frame's own
    body.height = 0.50f;
    const Vector3f camera(-3.0f, 1.0f, 0.50f);
    const float heading = 10.0f;
    const Matrix3f truth = cameraRotation(heading, -20.0f);
    Vision vision = seenFrom(camera + Vector3f(0.0f, 0.0f, 0.2f), truth,
                             {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R});
    SelfLocalization localization;
    LocalizationState state;
    SelfLocalization::Input in;
    in.vision = &vision;
    in.time = 2.0f;
    in.acc = kStill;
    in.body = body;
    localization.localization(in, state);
    EXPECT_FLOAT_EQ(state.mMyVisionPos.z(), 0.50f);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(state.mVisionSensorRotation[i], truth[i], 0.01f) << "element " << i;
    EXPECT_NEAR(math::normalizeAngle(state.mMyHeading - heading), 0.0f, 0.5f);

    // Between visions the head tilts up to level and the body sinks: the camera follows the
    // body at the heading vision gave.
    in.vision = nullptr;
    in.time = 2.02f;
    in.body->levelRotation = cameraRotation(-60.0f, 0.0f);
    in.body->height = 0.45f;
    const Vector3f before = state.mMyVisionPos;
    localization.localization(in, state);
    EXPECT_FLOAT_EQ(state.mMyVisionPos.z(), 0.45f);
    EXPECT_EQ(state.mMyVisionPos.x(), before.x());
    EXPECT_EQ(state.mMyVisionPos.y(), before.y());
    const Matrix3f level = cameraRotation(heading, 0.0f);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(state.mVisionSensorRotation[i], level[i], 0.01f) << "element " << i;

    // Two flags at the body's height fix x and y where the standing height would miss them.
    const Vector3f low(2.0f, -1.0f, 0.45f);
    const Vision two = seenFrom(low, cameraRotation(0), {Vision::G1R, Vision::F1R});
    in.vision = &two;
    in.time = 2.1f;
    localization.localization(in, state);
    expectNear(state.mMyVisionPos, low, 2e-3f, "two flags at the body's height");
}

TEST(SelfLocalizationTest, FixesOffTheFieldAndItsBorderAreNone) {
    // A camera 3 m behind the goal line sees the flags, as a bad solution would put it there.
    const Vector3f outside(-12.0f, 0.5f, 0.54f);
    const Vision vision = seenFrom(outside, cameraRotation(0), {Vision::F1L, Vision::F2L, Vision::G1R, Vision::G2R});
    SelfLocalization localization;
    LocalizationState state;
    state.mMyVisionPos = Vector3f(-8.0f, 0.5f, 0.54f);
    state.mDeadReckoningPos = state.mMyVisionPos;
    step(localization, state, &vision, 1.0f);
    EXPECT_EQ(state.mMyVisionPos, Vector3f(-8.0f, 0.5f, 0.54f));
    EXPECT_EQ(state.mVisionSensorRotation, Matrix3f());
}

TEST(SelfLocalizationTest, TheBodysHeightTakesTheHeightsErrorOutOfXAndY) {
    // Three flags of the own goal line seen from its side of the field, each distance 5 mm off
    // (the server's noise at 5 m): the trilateration's height errs by decimetres, and x and y
    // with it; at the known height the distances fix x and y to a centimetre or two.
    const Vector3f camera(-6.0f, -4.0f, 0.54f);
    const float e = 0.005f;
    const Vision vision = seenWithErrors(camera, cameraRotation(120.0f), {{Vision::F1L, {e, 0.0f, 0.0f}},
                                                                          {Vision::G1L, {-e, 0.0f, 0.0f}},
                                                                          {Vision::G2L, {e, 0.0f, 0.0f}}});
    const std::optional<Vector3f> plain = SelfLocalization::calcVisionSensorPosition(vision);
    ASSERT_TRUE(plain);
    ASSERT_GT(std::hypot(plain->x() - camera.x(), plain->y() - camera.y()), 0.04f);
    const Vector3f refined = SelfLocalization::refineAtHeight(vision, *plain, camera.z());
    EXPECT_LT(std::hypot(refined.x() - camera.x(), refined.y() - camera.y()), 0.02f);
    EXPECT_EQ(refined.z(), camera.z());

    // Through the localisation step with the body's camera.
    SelfLocalization localization;
    LocalizationState state;
    SelfLocalization::Input in;
    in.vision = &vision;
    in.time = 1.0f;
    in.acc = kStill;
    in.body = SelfLocalization::BodyCamera{cameraRotation(30.0f), camera.z()};
    localization.localization(in, state);
    expectNear(state.mMyVisionPos, refined, 1e-5f, "the step's fix");

    // Flags that all lie in one direction from the camera fix nothing more: the start stays.
    Vision oneWay;
    addSeen(oneWay, Vision::G1L, polarFrom(Vector3f(-8.0f, 1.05f, 0.54f), cameraRotation(180.0f),
                                           Vision::mFlagGlobalPos.at(Vision::G1L)));
    EXPECT_EQ(SelfLocalization::refineAtHeight(oneWay, *plain, 0.54f), *plain);
}

TEST(SelfLocalizationTest, TheBodysHeightBringsBackAFixThatFarFlagsOnOneLinePutFarOff) {
    // Three flags of the far goal line 16 m away, their distances off as a field trial saw them
    // (the server's noise there is 1.5 cm): the trilateration lands a metre off, and the
    // refinement at the known height comes back all that way.
    const Vector3f camera(-6.9456f, 1.5288f, 0.5006f);
    const Vision vision = seenWithErrors(camera, cameraRotation(40.0f), {{Vision::G2R, {0.025f, 0.0f, 0.0f}},
                                                                         {Vision::G1R, {-0.056f, 0.0f, 0.0f}},
                                                                         {Vision::F1R, {0.032f, 0.0f, 0.0f}}});
    const std::optional<Vector3f> plain = SelfLocalization::calcVisionSensorPosition(vision);
    ASSERT_TRUE(plain);
    ASSERT_GT(std::hypot(plain->x() - camera.x(), plain->y() - camera.y()), SelfLocalization::kMaxRefinement);
    const Vector3f refined = SelfLocalization::refineAtHeight(vision, *plain, camera.z());
    EXPECT_LT(std::hypot(refined.x() - camera.x(), refined.y() - camera.y()), 0.1f);
}

namespace {

/**
 * Visions of the far goal line's four flags from a goalkeeper's place, with the server's noise:
 * each distance off by a normal 0.0965 percent, the angles by a normal 0.1225 (horizontal) and
 * 0.1480 degrees (vertical), all rounded to hundredths as the message writes them. Seeded: the
 * same visions every time.
 */
class NoisyGoalkeeperVisions {
public:
    static inline const Vector3f kCamera{-8.5f, 0.0f, 0.54f};

    Vision next(const Vector3f& camera = kCamera) {
        Vision vision;
        for (const Vision::FID fid : {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R}) {
            const Vector3f exact = polarFrom(camera, cameraRotation(0), Vision::mFlagGlobalPos.at(fid));
            const Vector3f noisy(exact[0] * (1.0f + static_cast<float>(mDistance(mRandom))),
                                 exact[1] + static_cast<float>(mHorizontal(mRandom)),
                                 exact[2] + static_cast<float>(mVertical(mRandom)));
            addSeen(vision, fid,
                    Vector3f(std::round(noisy[0] * 100.0f) / 100.0f, std::round(noisy[1] * 100.0f) / 100.0f,
                             std::round(noisy[2] * 100.0f) / 100.0f));
        }
        return vision;
    }

private:
    std::mt19937 mRandom{16};
    std::normal_distribution<double> mDistance{0.0, 0.000965};
    std::normal_distribution<double> mHorizontal{0.0, 0.1225};
    std::normal_distribution<double> mVertical{0.0, 0.1480};
};

/** One localisation step of a robot standing on its feet, its body still or not. */
void standingStep(SelfLocalization& localization, LocalizationState& state, const Vision* vision, float time,
                  bool still) {
    SelfLocalization::Input in;
    in.vision = vision;
    in.time = time;
    in.acc = kStill;
    in.body = SelfLocalization::BodyCamera{cameraRotation(0), 0.54f};
    in.still = still;
    localization.localization(in, state);
}

}  // namespace

TEST(SelfLocalizationTest, AGoalkeeperAtRestAveragesItsFixesOfTheFarGoalLine) {
    // From 17 to 19 m the distances' noise leaves y of one fix about 4 cm uncertain: a few
    // visions in a hundred land more than 0.08 m off. Standing still, the robot's fixes are of
    // one place and their average is good to about a centimetre.
    struct Case {
        const char* what;
        bool still;
        float minWorst, maxWorst, maxMedian;
    };
    const Case cases[] = {
        {"the body moves: each fix alone", false, 0.08f, 1.0f, 0.05f},
        {"the body stands still", true, 0.0f, 0.035f, 0.012f},
    };
    for (const Case& c : cases) {
        NoisyGoalkeeperVisions visions;
        SelfLocalization localization;
        LocalizationState state;
        std::vector<float> errors;
        for (int i = 0; i < 300; ++i) {
            const Vision vision = visions.next();
            standingStep(localization, state, &vision, 1.0f + 0.06f * i, c.still);
            // The first second fills the average.
            if (i >= 20)
                errors.push_back(std::hypot(state.mMyVisionPos.x() - NoisyGoalkeeperVisions::kCamera.x(),
                                            state.mMyVisionPos.y() - NoisyGoalkeeperVisions::kCamera.y()));
        }
        std::sort(errors.begin(), errors.end());
        EXPECT_GE(errors.back(), c.minWorst) << c.what;
        EXPECT_LE(errors.back(), c.maxWorst) << c.what;
        EXPECT_LE(errors[errors.size() / 2], c.maxMedian) << c.what;
    }
}

TEST(SelfLocalizationTest, ARestingRobotMovedUnnoticedTakesItsNewPlace) {
    // Something moves the robot while its body reads still. A jump (beyond 0.5 m) is the new
    // place at once; a shift beyond the fixes' noise at the second vision that shows it (one such
    // fix alone is the noise's outlier).
    const std::initializer_list<Vision::FID> flags = {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R};
    const Vector3f start(-3.0f, 1.0f, 0.54f);
    struct Case {
        Vector3f shift;
        int visions;  // until the estimate is there
    };
    const Case cases[] = {
        {{0.0f, 0.2f, 0.0f}, 2},
        {{-0.15f, 0.0f, 0.0f}, 2},
        {{4.0f, -2.0f, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        const std::string what =
            "moved by " + std::to_string(c.shift.x()) + ", " + std::to_string(c.shift.y());
        SelfLocalization localization;
        LocalizationState state;
        const Vision before = seenFrom(start, cameraRotation(0), flags);
        for (int i = 0; i < 30; ++i)
            standingStep(localization, state, &before, 1.0f + 0.06f * i, true);
        const Vision after = seenFrom(start + c.shift, cameraRotation(0), flags);
        for (int i = 1; i <= c.visions; ++i) {
            standingStep(localization, state, &after, 2.8f + 0.06f * i, true);
            expectNear(state.mMyVisionPos, i < c.visions ? start : start + c.shift, 2e-3f,
                       what + ", vision " + std::to_string(i));
        }
    }
}

TEST(SelfLocalizationTest, ABodyAtRestHoldsItsPlaceWhenNoFlagsAreInView) {
    // Two fixes 3 cm apart (the noise of far flags) would give a velocity of 0.5 m/s; then the
    // head looks at the ball at its feet and sees no flag for two seconds.
    const std::initializer_list<Vision::FID> flags = {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R};
    const Vector3f camera(-3.0f, 1.0f, 0.54f);
    struct Case {
        bool still;
        float minMoved, maxMoved;
    };
    for (const Case& c : {Case{true, 0.0f, 1e-4f}, Case{false, 0.02f, 1.0f}}) {
        SelfLocalization localization;
        LocalizationState state;
        const Vision first = seenFrom(camera, cameraRotation(0), flags);
        const Vision second = seenFrom(camera + Vector3f(0.03f, 0.0f, 0.0f), cameraRotation(0), flags);
        standingStep(localization, state, &first, 1.0f, c.still);
        standingStep(localization, state, &second, 1.06f, c.still);
        const Vector3f fixed = state.mMyVisionPos;
        const Vision none;
        for (int i = 1; i <= 100; ++i)
            standingStep(localization, state, i % 3 == 0 ? &none : nullptr, 1.06f + 0.02f * i, c.still);
        const float moved =
            std::hypot(state.mMyVisionPos.x() - fixed.x(), state.mMyVisionPos.y() - fixed.y());
        EXPECT_GE(moved, c.minMoved) << "still " << c.still;
        EXPECT_LE(moved, c.maxMoved) << "still " << c.still;
    }
}

TEST(SelfLocalizationTest, DeadReckoningTakesTheTorsosTiltFromTheBody) {
    // The torso leans 10 degrees forward, as the standing stance holds it, and the accelerometer
    // reads gravity in that frame. The body angles are stale (a fix's rotation the head has
    // turned away from since): 30 degrees of pitch leave 5 m/s^2 of gravity as acceleration.
    using Trans = math::TransMatrix<float>;
    const Matrix3f lean = Trans::rotX(-10.0f);
    const Vector3f acc = lean.transposed() * Vector3f(0.0f, 0.0f, 9.81f);
    struct Case {
        const char* what;
        bool body;
        float minMoved, maxMoved;
    };
    const Case cases[] = {
        {"the tilt from the body", true, 0.0f, 0.01f},
        {"the stale body angles alone", false, 0.5f, 100.0f},
    };
    for (const Case& c : cases) {
        SelfLocalization localization;
        LocalizationState state;
        state.mMyVisionPos = Vector3f(-3.0f, 1.0f, 0.54f);
        SelfLocalization::Input in;
        in.acc = acc;
        in.bodyAngles = Vector3f(0.0f, 30.0f, 0.0f);
        if (c.body)
            in.body = SelfLocalization::BodyCamera{cameraRotation(0, -10.0f), 0.5f, lean};
        for (int i = 0; i < 50; ++i) {
            in.time = 1.0f + 0.02f * i;
            localization.localization(in, state);
        }
        const float moved =
            std::hypot(state.mDeadReckoningPos.x() + 3.0f, state.mDeadReckoningPos.y() - 1.0f);
        EXPECT_GE(moved, c.minMoved) << c.what;
        EXPECT_LE(moved, c.maxMoved) << c.what;
    }
}

TEST(SelfLocalizationTest, AFixWhileTheHeadTurnsKeepsTheTorsosYaw) {
    // A first fix facing 10 degrees; the next vision shows the camera at 14 degrees while the
    // body says the head has not turned: a fix taken while the head turns fast is off by the
    // turn between the vision's moment and the joints', and the torso's yaw stays.
    const std::initializer_list<Vision::FID> flags = {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R};
    const Vector3f camera(-3.0f, 1.0f, 0.54f);
    struct Case {
        bool headSteady;
        float heading;
    };
    for (const Case& c : {Case{false, 10.0f}, Case{true, 14.0f}}) {
        SelfLocalization localization;
        LocalizationState state;
        SelfLocalization::Input in;
        in.acc = kStill;
        in.body = SelfLocalization::BodyCamera{cameraRotation(0), 0.54f};
        const Vision first = seenFrom(camera, cameraRotation(10.0f), flags);
        in.vision = &first;
        in.time = 1.0f;
        localization.localization(in, state);
        ASSERT_NEAR(state.mMyHeading, 10.0f, 0.05f);
        const Vision turned = seenFrom(camera, cameraRotation(14.0f), flags);
        in.vision = &turned;
        in.time = 1.06f;
        in.headSteady = c.headSteady;
        localization.localization(in, state);
        EXPECT_NEAR(state.mMyHeading, c.heading, 0.05f) << "head steady " << c.headSteady;
    }
}

TEST(SelfLocalizationTest, FewerThanThreeFlagsTurnTheHeadingWhenTheyCan) {
    // By the ball near the opponents' goal a fix of four flags facing 10 degrees; then the robot
    // turns to 50 degrees, head down at the ball, and sees fewer flags: the post 1.9 m off, the
    // corner 5.8 m off. Their bearings turn the heading with it, but not while the head turns,
    // nor from one flag so near that the dead-reckoned place's error would swing it.
    const Vector3f camera(7.2f, -0.45f, 0.54f);
    struct Case {
        const char* what;
        std::vector<Vision::FID> flags;
        bool headSteady;
        float heading;
    };
    const Case cases[] = {
        {"post and corner", {Vision::F2R, Vision::G2R}, true, 50.0f},
        {"post and corner, the head turning", {Vision::F2R, Vision::G2R}, false, 10.0f},
        {"the far corner alone", {Vision::F2R}, true, 50.0f},
        {"the far corner alone, the head turning", {Vision::F2R}, false, 10.0f},
        {"the near post alone", {Vision::G2R}, true, 10.0f},
        {"no flag", {}, true, 10.0f},
    };
    for (const Case& c : cases) {
        SelfLocalization localization;
        LocalizationState state;
        SelfLocalization::Input in;
        in.acc = kStill;
        in.body = SelfLocalization::BodyCamera{cameraRotation(0), 0.54f};
        const Vision first =
            seenFrom(camera, cameraRotation(10.0f), {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R});
        in.vision = &first;
        in.time = 1.0f;
        localization.localization(in, state);
        ASSERT_NEAR(state.mMyHeading, 10.0f, 0.05f) << c.what;
        Vision turned;
        for (const Vision::FID fid : c.flags)
            addSeen(turned, fid, polarFrom(camera, cameraRotation(50.0f), Vision::mFlagGlobalPos.at(fid)));
        in.vision = &turned;
        in.time = 1.06f;
        in.headSteady = c.headSteady;
        localization.localization(in, state);
        EXPECT_NEAR(math::normalizeAngle(state.mMyHeading - c.heading), 0.0f, 0.5f) << c.what;
    }
}

TEST(SelfLocalizationTest, TheFlagsBearingsAtTheBodysTiltGiveTheYaw) {
    // A camera looking down at the ball, 40 degrees, turned 30 degrees to the right of the torso,
    // sees two posts and a corner flag of the far goal near the top of its view, each angle read
    // 0.15 degrees off as the server's noise may have it. The level frame's yaw is 12 degrees.
    const Vector3f camera(-6.0f, 0.0f, 0.5f);
    const float yaw = 12.0f;
    const Matrix3f level = cameraRotation(-30.0f, -40.0f);
    const Matrix3f truth = math::TransMatrix<float>::rotZ(yaw) * level;
    const Vision vision = seenWithErrors(camera, truth,
                                         {{Vision::F2R, {0.0f, 0.15f, -0.15f}},
                                          {Vision::G1R, {0.0f, -0.15f, 0.15f}},
                                          {Vision::G2R, {0.0f, 0.15f, 0.15f}}});
    const std::optional<float> fromBearings = SelfLocalization::yawFromBearings(vision, camera, level);
    ASSERT_TRUE(fromBearings);
    EXPECT_NEAR(math::normalizeAngle(*fromBearings - yaw), 0.0f, 0.2f);
    // The rotation solved from the three flags alone gets the heading wrong by more.
    const std::optional<Matrix3f> solved =
        SelfLocalization::calcVisionSensorRotation(camera, vision, Vision::F2R, Vision::G1R, Vision::G2R);
    ASSERT_TRUE(solved);
    const float solvedHeading = math::atan2Deg((*solved)(1, 1), (*solved)(0, 1));
    const float trueHeading = math::atan2Deg(truth(1, 1), truth(0, 1));
    EXPECT_GT(std::fabs(math::normalizeAngle(solvedHeading - trueHeading)), 1.0f);

    // Flags with no direction over the ground tell nothing.
    EXPECT_FALSE(SelfLocalization::yawFromBearings(Vision(), camera, level));
}

namespace {

/**
 * A robot that sways over its left foot, planted at kCamera less kOverFoot: the camera swings
 * 5 cm forward and back and 3 cm to the sides about once a second, as after a landing.
 */
struct SwayOverFoot {
    static inline const Vector3f kOverFoot{0.02f, 0.0f, 0.0f};

    /** The camera over the foot at cycle i, level frame (the level frame's yaw is 0 here). */
    static Vector3f offset(int i) {
        const float phase = 0.02f * static_cast<float>(i) * 2.0f * static_cast<float>(math::kPi);
        return kOverFoot + Vector3f(0.05f * std::sin(phase), 0.03f * std::sin(1.3f * phase), 0.0f);
    }
    static Vector3f camera(int i) { return NoisyGoalkeeperVisions::kCamera - kOverFoot + offset(i); }

    /** The body at cycle i: standing on the left foot when the feet are known, never still. */
    static SelfLocalization::BodyCamera body(int i, bool feetKnown) {
        SelfLocalization::BodyCamera body{cameraRotation(0), 0.54f};
        if (feetKnown) {
            body.bearing = SelfLocalization::BodyCamera::Foot::Left;
            body.footToCamera[0] = offset(i);
            body.footToCamera[1] = offset(i) + Vector3f(0.0f, 0.1f, 0.0f);
        }
        return body;
    }
};

void swayStep(SelfLocalization& localization, LocalizationState& state, const Vision* vision, int i,
              bool feetKnown) {
    SelfLocalization::Input in;
    in.vision = vision;
    in.time = 1.0f + 0.02f * static_cast<float>(i);
    in.acc = kStill;
    in.body = SwayOverFoot::body(i, feetKnown);
    localization.localization(in, state);
}

}  // namespace

TEST(SelfLocalizationTest, ARobotSwayingOverItsBearingFootAveragesItsFixes) {
    // The goalkeeper's far flags leave one fix about 4 cm uncertain. Swaying, the robot is not
    // still, but its bearing foot stays put: its fixes, each moved by what the camera moved over
    // the foot since, are of one place.
    struct Case {
        const char* what;
        bool feetKnown;
        float minWorst, maxWorst, maxMedian;
    };
    const Case cases[] = {
        {"no foot known: each fix alone", false, 0.08f, 1.0f, 0.05f},
        {"over the bearing foot", true, 0.0f, 0.04f, 0.015f},
    };
    for (const Case& c : cases) {
        NoisyGoalkeeperVisions visions;
        SelfLocalization localization;
        LocalizationState state;
        std::vector<float> errors;
        for (int i = 0; i < 900; ++i) {
            const bool seeing = i % 3 == 0;
            const Vision vision = seeing ? visions.next(SwayOverFoot::camera(i)) : Vision();
            swayStep(localization, state, seeing ? &vision : nullptr, i, c.feetKnown);
            if (seeing && i >= 60)
                errors.push_back(std::hypot(state.mMyVisionPos.x() - SwayOverFoot::camera(i).x(),
                                            state.mMyVisionPos.y() - SwayOverFoot::camera(i).y()));
        }
        std::sort(errors.begin(), errors.end());
        EXPECT_GE(errors.back(), c.minWorst) << c.what;
        EXPECT_LE(errors.back(), c.maxWorst) << c.what;
        EXPECT_LE(errors[errors.size() / 2], c.maxMedian) << c.what;
    }
}

TEST(SelfLocalizationTest, WithoutFlagsTheCameraMovesAsItDoesOverTheBearingFoot) {
    // After a fix the head looks down at the ball and sees no flag for two seconds while the
    // robot sways: the estimate follows the camera over the bearing foot. Without the feet it
    // holds the last fix (the accelerometer reads gravity alone here), which the sway leaves.
    const Vision none;
    for (const bool feetKnown : {true, false}) {
        NoisyGoalkeeperVisions visions;
        SelfLocalization localization;
        LocalizationState state;
        const Vision first = visions.next(SwayOverFoot::camera(0));
        swayStep(localization, state, &first, 0, feetKnown);
        const Vector3f fixed = state.mMyVisionPos;
        float worst = 0;
        for (int i = 1; i <= 100; ++i) {
            swayStep(localization, state, i % 3 == 0 ? &none : nullptr, i, feetKnown);
            if (i % 3 == 0) {
                const Vector3f moved = SwayOverFoot::camera(i) - SwayOverFoot::camera(0);
                worst = std::max(worst, std::hypot(state.mMyVisionPos.x() - fixed.x() - moved.x(),
                                                   state.mMyVisionPos.y() - fixed.y() - moved.y()));
            }
        }
        if (feetKnown)
            EXPECT_LT(worst, 1e-3f);
        else
            EXPECT_GT(worst, 0.04f);
    }
}

TEST(SelfLocalizationTest, AFootPutDownAfterARotationSolvedInTheAirKeepsTheTorsosYaw) {
    // Lifted by the trainer, the robot sees three flags and solves its rotation, facing 30
    // degrees with the head straight; the body angles take the torso's yaw from it (-60: the
    // torso faces its y axis). It drops onto its feet and the head turns 40 degrees to the left
    // while it sees no flag: the camera turns with the head.
    const std::initializer_list<Vision::FID> flags = {Vision::F1R, Vision::F2R, Vision::G1R, Vision::G2R};
    SelfLocalization localization;
    LocalizationState state;
    SelfLocalization::Input in;
    in.acc = kStill;
    const Vision inTheAir = seenFrom(Vector3f(-3.0f, 1.0f, 0.58f), cameraRotation(30.0f), flags);
    in.vision = &inTheAir;
    in.time = 1.0f;
    localization.localization(in, state);
    ASSERT_NEAR(state.mMyHeading, 30.0f, 0.05f);
    in.bodyAngles = Vector3f(0.0f, 0.0f, -60.0f);
    in.body = SelfLocalization::BodyCamera{cameraRotation(130.0f), 0.54f};
    const Vision none;
    in.vision = &none;
    in.time = 1.06f;
    localization.localization(in, state);
    EXPECT_NEAR(state.mMyHeading, 70.0f, 0.05f);
}
