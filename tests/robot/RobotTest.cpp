// Assembly of a robot's device tree from a scene file, the initial global matrices of its
// Transforms, and the replacing of the current model.

#include <string>

#include <gtest/gtest.h>

#include "support/SceneDir.h"
#include "robot/Robot.h"
#include "robot/device/Transform.h"
#include "robot/importer/RSGImporter.h"

using importertest::scene;
using importertest::SceneDir;
using robot::Robot;

namespace {

// Finds the Transform at a path. The reference points into the robot's tree, so it must not be
// used after r is gone. The checks are EXPECT and not ASSERT, because a fatal assertion can't be
// used in a function that returns a value.
const robot::device::Transform& transformAt(const Robot& r, const std::string& path) {
    const Robot::NodePtr node = r.getRoot()->findByPath(path);
    EXPECT_TRUE(node) << path;
    const auto* t = node ? dynamic_cast<const robot::device::Transform*>(node->data().get()) : nullptr;
    EXPECT_TRUE(t) << path;
    // Static, so that the reference returned after a failed lookup stays valid once the function
    // has ended.
    static const robot::device::Transform none;
    return t ? *t : none;
}

// Compares the first twelve values with a tolerance, since in float the cosine of 90 degrees
// needn't come out as exactly zero.
void expectMatrix(const math::TransMatrix<float>& actual, const math::TransMatrix<float>& expected) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "value " << i;
}

// The scene's Space becomes the single child of a root named "/", which the scene text doesn't
// mention.
TEST(RobotTest, AssemblesASceneWithoutTransformsAndSaysSo) {
    SceneDir dir;
    dir.write("main.rsg", scene("(nd Space (setName space))"));
    // Capturing starts before the constructor runs, because the message is printed during
    // construction.
    testing::internal::CaptureStdout();
    const Robot r("main.rsg", dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Robot] 'main.rsg' is assembled.\n");
    EXPECT_EQ(r.getFileName(), "main.rsg");
    EXPECT_EQ(r.getRoot()->getName(), "/");
    ASSERT_EQ(r.getRoot()->children().size(), 1u);
    EXPECT_EQ(r.getRoot()->children().front()->getName(), "space");
}

// The rotation makes the order of multiplication visible: outer times inner puts the inner origin
// at (0, 0, 0), while the reverse order would put it at (1, 1, 0).
TEST(RobotTest, NestedTransformsComposeOutermostFirst) {
    SceneDir dir;
    dir.write("main.rsg", scene("(nd Transform (setName outer) (setLocalRotation 0 0 90) (setLocalPos 1 0 0)"
                                "  (nd Transform (setName inner) (setLocalPos 0 1 0)))"));
    testing::internal::CaptureStdout();
    const Robot r("main.rsg", dir.path());
    testing::internal::GetCapturedStdout();

    // There is no Transform above the outer one, so its global matrix equals its local pose.
    const math::TransMatrix<float> rz90(math::TransMatrix<float>::rotZ(90), math::TVector<float, 3>(1, 0, 0));
    expectMatrix(transformAt(r, "/outer").getGlobalMat(), rz90);
    // Rz(90) * (0, 1, 0) + (1, 0, 0) = (0, 0, 0), with the outer rotation.
    const math::TransMatrix<float> inner(math::TransMatrix<float>::rotZ(90),
                                         math::TVector<float, 3>(0, 0, 0));
    expectMatrix(transformAt(r, "/outer/inner").getGlobalMat(), inner);
}

TEST(RobotTest, DevicesBetweenTransformsPassThePoseOn) {
    SceneDir dir;
    dir.write("main.rsg", scene("(nd Transform (setName outer) (setLocalPos 1 2 3)"
                                "  (nd Body (setName body)"
                                "    (nd Transform (setName inner) (setLocalPos 0 0 1))))"));
    testing::internal::CaptureStdout();
    const Robot r("main.rsg", dir.path());
    testing::internal::GetCapturedStdout();
    // The two offsets add up across the Body, (1, 2, 3) + (0, 0, 1) = (1, 2, 4), and the Body
    // still counts as a part of the path.
    expectMatrix(transformAt(r, "/outer/body/inner").getGlobalMat(),
                 math::TransMatrix<float>::translation(math::TVector<float, 3>(1, 2, 4)));
}

TEST(RobotTest, MissingSceneFileThrowsTheImportErrorAndSaysNothing) {
    SceneDir dir;
    testing::internal::CaptureStdout();
    // Caught by hand so that the message can be examined; the ADD_FAILURE line is reached only if
    // nothing is thrown.
    try {
        const Robot r("absent.rsg", dir.path());
        ADD_FAILURE() << "a missing scene file was accepted";
    } catch (const robot::importer::RSGException& e) {
        // The expected text joins the directory and the file name with nothing between them, as
        // the importer reports them.
        EXPECT_NE(std::string(e.what()).find(" can not find file: " + dir.path() + "absent.rsg"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(RobotTest, DestrutDeletesTheCurrentModelAndClearsThePointer) {
    testing::internal::CaptureStdout();
    // The first call expects mTheRobot to be null and must then do nothing, not even print.
    Robot::destrut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    SceneDir dir;
    dir.write("main.rsg", scene("(nd Space)"));
    testing::internal::CaptureStdout();
    // The pointer takes over the new robot; the test never deletes it itself.
    Robot::mTheRobot = new Robot("main.rsg", dir.path());
    // Drops the assembly message and ends this capture. gtest allows only one stdout capture at a
    // time, and the next one should hold just the destruct message.
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    Robot::destrut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Robot] destruct main.rsg\n");
    EXPECT_EQ(Robot::mTheRobot, nullptr);
}

}  // namespace
