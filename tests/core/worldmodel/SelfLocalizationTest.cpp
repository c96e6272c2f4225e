#include "core/worldmodel/SelfLocalization.h"

#include <cmath>
#include <limits>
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
    const Vector3f fallback(1.0f, 2.0f, 0.3f);
    struct Case {
        const char* what;
        Vector3f camera;
        Vision::FID f1, f2;
        Vector3f expected;
    };
    const Case cases[] = {
        {"posts of one goal at equal distances",
         {-5.0f, 0.0f, 0.54f},
         Vision::G1L,
         Vision::G2L,
         {-5.0f, 0.0f, 0.54f}},
        {"a flag and a post of different goals",
         {3.0f, -2.0f, 0.54f},
         Vision::G1L,
         Vision::F2R,
         {3.0f, -2.0f, 0.54f}},
        {"flags of equal y: no line of crossings", {0.0f, 0.0f, 0.54f}, Vision::F1L, Vision::F1R, fallback},
        {"both crossings beyond the side line", {-7.0f, 6.5f, 0.54f}, Vision::G1L, Vision::G2L, fallback},
    };
    for (const Case& c : cases) {
        const Vision vision = seenFrom(c.camera, cameraRotation(0), {c.f1, c.f2});
        expectNear(SelfLocalization::calcVisionPositionWithTwoFlags(vision, c.f1, c.f2, fallback), c.expected,
                   1e-3f, c.what);

        // Through the localisation step: the fix replaces the dead-reckoned position.
        SelfLocalization localization;
        LocalizationState state;
        state.mDeadReckoningPos = fallback;
        state.mIntegrationCount = 3;  // dead reckoning has run since the last fix
        state.mMyVisionPos = fallback;
        step(localization, state, &vision, 1.0f);
        expectNear(state.mMyVisionPos, c.expected, 1e-3f, c.what);
        EXPECT_EQ(state.mIntegrationCount, 0) << c.what;
        // Two flags do not tell the rotation: it stays as it was (zero until a three-flag fix).
        EXPECT_EQ(state.mVisionSensorRotation, Matrix3f()) << c.what;
    }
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

TEST(SelfLocalizationTest, FlagsThatGiveNoRotationKeepThePreviousOne) {
    SelfLocalization localization;
    LocalizationState state;
    const Vector3f camera(-3.0f, 0.5f, 0.54f);
    const Matrix3f rotation = cameraRotation(10.0f, -20.0f);
    const Vision good = seenFrom(camera, rotation, {Vision::F1L, Vision::G1L, Vision::G2L});
    step(localization, state, &good, 1.0f);
    ASSERT_TRUE(SelfLocalization::isRotation(state.mVisionSensorRotation));
    const Matrix3f before = state.mVisionSensorRotation;

    // A reading whose directions are off (the third post seen where the second is, at its own
    // distance): the distances still fix the camera, but the matrix that turns the flags into
    // what was seen scales and skews instead of turning.
    Vision skewed = seenFrom(camera + Vector3f(0.1f, 0, 0), rotation, {Vision::F1L, Vision::G1L, Vision::G2L});
    Vector3f polar = skewed.mObjectPol.at(Vision::G2L);
    polar[1] = skewed.mObjectPol.at(Vision::G1L)[1];
    polar[2] = skewed.mObjectPol.at(Vision::G1L)[2];
    addSeen(skewed, Vision::G2L, polar);
    step(localization, state, &skewed, 1.06f);
    const auto found = SelfLocalization::calcVisionSensorRotation(state.mMyVisionPos, skewed, Vision::F1L,
                                                                  Vision::G1L, Vision::G2L);
    ASSERT_TRUE(found);
    ASSERT_FALSE(SelfLocalization::isRotation(*found));
    expectNear(state.mMyVisionPos, camera + Vector3f(0.1f, 0, 0), 0.01f, "the camera fixed from the distances");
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
        const Vector3f expected = c.measured ? (second - first) / c.interval : kept;
        expectNear(state.mMyVel, expected, 0.05f, "interval " + std::to_string(c.interval));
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
