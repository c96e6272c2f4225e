// The bone skeleton over a device tree: which Transforms become bones, how bones hang below
// their mothers, the fixed matrices of each bone and the passes over the tree.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "HumanoidFixture.h"
#include "robot/device/Body.h"
#include "robot/device/collider/Collider.h"
#include "robot/device/effector/Effector.h"
#include "robot/device/sensor/Sensor.h"
#include "robot/humanoid/Bone.h"

using humanoidtest::buildError;
using humanoidtest::Built;
using humanoidtest::expectNear;
using humanoidtest::hinge;
using humanoidtest::link;
using importertest::scene;
using importertest::SceneDir;
using robot::humanoid::Bone;
using robot::humanoid::Humanoid;
using robot::humanoid::HumanoidException;
using Matrix = math::TransMatrix<float>;
using Vector3f = math::TVector<float, 3>;

namespace {

// Builds small robot models from scene text and checks the tree of bones that comes out. The tests
// put each scene together from link(), which gives a Transform with a body of a given mass, and
// hinge(), which gives the joint to a mother, then read the bones back through Humanoid by id or
// name. Scenes that can't form a skeleton go through buildError, which hands back the message to
// compare. The later tests compare the kinematic passes with the global matrices stored in the
// assembled model.
TEST(SkeletonTest, TransformsWithABodyBecomeBonesInListOrder) {
    // P has no body, Q is the root, S hangs below Q.
    const Built b(scene("(nd Transform (setName P) (setLocalPos 0 0 2))" + link("Q", "0 0 1", 1.0f) +
                        link("S", "0 0 0.5", 0.5f, hinge("Q", "0 0 0.1", "1 0 0"))));
    const Humanoid& h = *b.model;
    ASSERT_EQ(h.getBoneCount(), 2u);
    EXPECT_EQ(h.getRootBone()->getName(), "Q");
    EXPECT_EQ(h.getRootBone()->getId(), 0u);
    EXPECT_EQ(h.getBone(1u)->getName(), "S");
    EXPECT_EQ(h.getBone(1u)->mother(), h.getRootBone());
    // A Transform without a body gets no bone, so the lookup by its name comes back empty.
    EXPECT_FALSE(h.getBone("P"));
}

TEST(SkeletonTest, BonesOfTheSpaceCountAsWell) {
    const Built b(scene("(nd Space (setName space)\n" + link("Q", "0 0 1", 1.0f) +
                        link("S", "0 0 0.5", 0.5f, hinge("Q", "0 0 0", "1 0 0")) + ")"));
    EXPECT_EQ(b.model->getBoneCount(), 2u);
}

// The joint names the mother's body first and the bone's own body second, yet S still hangs below
// Q: which of the two is the mother must not depend on the order in attach.
TEST(SkeletonTest, JointBodyOrderDoesNotMatter) {
    const std::string reversed =
        "(nd HingeJoint (attach ../../Q/body ../body) (setAnchor 0 0 0.1) (setAxis 1 0 0))";
    const Built b(scene(link("Q", "0 0 1", 1.0f) + link("S", "0 0 0.5", 0.5f, reversed)));
    EXPECT_EQ(b.model->getBone(1u)->mother(), b.model->getRootBone());
}

// A bone other than the root needs a joint to a bone that is already in the tree. In the first
// case R is the root and S has a joint to Q only, while in the second Q has no joint at all.
TEST(SkeletonTest, BoneThatCannotAttachIsAnError) {
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        // Q, inside S, comes after S in the list of Transforms, so S finds no mother.
        {"mother listed later",
         scene(link("R", "0 0 2", 1.0f) +
               link("S", "0 0 0.5", 0.5f,
                    "(nd Transform (setName Q) (nd Body (setName body) (setBox 1 1 1 1))"
                    " (nd HingeJoint (attach ../body ../../../R/body) (setAxis 1 0 0)))"
                    " (nd HingeJoint (attach ../body ../Q/body) (setAxis 1 0 0))")),
         "can not attach S to properly body."},
        {"second bone without a joint", scene(link("R", "0 0 2", 1.0f) + link("Q", "0 0 1", 1.0f)),
         "can not attach Q to properly body."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildError(c.text), c.message) << c.what;
}

TEST(SkeletonTest, SceneWithoutBonesIsAnError) {
    const std::string message = buildError(scene("(nd Transform (setName P))"));
    EXPECT_NE(message.find("has no skeleton"), std::string::npos) << message;
}

TEST(SkeletonTest, SceneWithTooManyBonesIsAnError) {
    // Every pass over the tree, and its release, nests as deep as the tree: a scene may not make
    // it arbitrarily large.
    std::string links = link("torso", "0 0 1", 1.0f);
    // The torso and 1024 links make 1025 bones, one above the limit. The links all hang on the
    // torso, so the tree stays shallow and it is the count that is refused. The expected message
    // spells out 1024 and has to change together with MAX_BONES.
    for (std::size_t i = 0; i < Humanoid::MAX_BONES; ++i)
        links += link("l" + std::to_string(i), "0 0 0", 0.01f, hinge("torso", "0 0 0", "1 0 0"));
    const std::string message = buildError(scene(links));
    EXPECT_NE(message.find("has more than 1024 bones"), std::string::npos) << message;
}

TEST(SkeletonTest, SecondBodyIsReportedAndTheFirstCounts) {
    const std::string twoBodies =
        "(nd Transform (setName Q) (nd Body (setName first) (setBox 2 1 1 1)) (nd Body (setName second) "
        "(setBox 5 1 1 "
        "1)))";
    // The capture must start before the model is built, because the report is written to stderr
    // during the build.
    testing::internal::CaptureStderr();
    const Built b(scene(twoBodies));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("getTheOneChild Q has 2"), std::string::npos);
    // The first body weighs 2 and the second 5, so the mass tells which of them the bone took.
    EXPECT_FLOAT_EQ(b.model->getRootBone()->getBody()->mass(), 2.0f);
}

TEST(SkeletonTest, BoneFindsItsJointEffectorSensorAndCollider) {
    const Built b(scene(link("Q", "0 0 1", 1.0f, "(nd BoxCollider (setName qc) (setBoxLengths 1 1 1))") +
                        link("S", "0 0 0.5", 0.5f, hinge("Q", "0 0 0", "1 0 0", "per", "eff"))));
    const auto s = b.model->getBone(1u);
    // An ASSERT, because the lines below dereference these pointers.
    ASSERT_TRUE(s->getJoint() && s->getEffector() && s->getSensor());
    EXPECT_EQ(s->getEffector()->getName(), "eff");
    EXPECT_EQ(s->getSensor()->getName(), "per");
    EXPECT_FALSE(s->getCollider());
    ASSERT_TRUE(b.model->getRootBone()->getCollider());
    EXPECT_EQ(b.model->getRootBone()->getCollider()->getName(), "qc");
    EXPECT_FALSE(b.model->getRootBone()->getJoint());
}

TEST(SkeletonTest, StepsAtZeroAnglesReproduceTheAssembledPoses) {
    // A turned mother, so the mother-to-joint matrix carries a rotation.
    const Built b(
        scene("(nd Transform (setName Q) (setLocalRotation 0 0 30) (setLocalPos 0.2 0 1)"
              "  (nd Body (setName body) (setBox 1 0.1 0.1 0.1)))" +
              link("S", "0.3 0.1 0.5", 0.5f, hinge("Q", "0.01 0.02 0.1", "1 0 0")) +
              link("T", "0.3 0.2 0.2", 0.5f, hinge("S", "0 0 0.1", "0 1 0"))));
    const Humanoid& h = *b.model;
    const Bone::AngleMap zero;
    // Starts at 1 because bone 0 is the root and has no mother to step from.
    for (unsigned int id = 1; id < h.getBoneCount(); ++id) {
        const auto bone = h.getBone(id);
        const auto mother = bone->mother();
        // The steps change the matrix in place: m starts as the mother's pose, becomes the bone's
        // after the forward step, and the backward step has to bring that same m back to the
        // mother's. The empty angle map stands for zero at each joint.
        Matrix m = mother->getGlobalMat();
        bone->forwardKinematics(m, zero);
        expectNear(m, bone->getGlobalMat(), 1e-6f, bone->getName() + " forward");
        bone->backwardKinematics(m, zero);
        expectNear(m, mother->getGlobalMat(), 1e-6f, bone->getName() + " backward");

        Matrix joint = mother->getGlobalMat();
        bone->calcJointGlobalMatFromParent(joint);
        expectNear(joint, bone->getJointGlobalMat(), 1e-6f, bone->getName() + " joint");
    }
    // The joint lies at the anchor, in the body frame's rotation.
    expectNear(h.getBone(1u)->getJointGlobalMat().pos(), Vector3f(0.31f, 0.12f, 0.6f), 1e-6f);
}

// R is the root with A and B below it, and D hangs below A.
TEST(SkeletonTest, RecursivePassesCoverTheTreeBelowAndAbove) {
    const Built b(scene(link("R", "0 0 1", 1.0f) + link("A", "0 0 0.5", 0.5f, hinge("R", "0 0 0", "1 0 0")) +
                        link("B", "1 0 0.5", 0.25f, hinge("R", "0 0 0", "1 0 0")) +
                        link("D", "0 0 0", 0.125f, hinge("A", "0 0 0", "1 0 0"))));
    const Humanoid& h = *b.model;
    const Bone::AngleMap zero;
    const Matrix rootMat = h.getRootBone()->getGlobalMat();

    Bone::MatrixMap below;
    // The pass starts at one child of the root and still fills in three bones, so it covers the
    // child's siblings as well as what lies below. The root itself gets no entry.
    h.getRootBone()->child()->forwardKinematics(rootMat, zero, below);
    ASSERT_EQ(below.size(), 3u);
    EXPECT_EQ(below.count(0u), 0u);
    for (const auto& [id, m] : below)
        expectNear(m, h.getBone(id)->getGlobalMat(), 1e-6f);

    Bone::MatrixMap above;
    Matrix m = h.getBone("D")->getGlobalMat();
    // Going up from D stores the poses of A and R but not that of D, and leaves m at the root's
    // pose.
    h.getBone("D")->backwardKinematics(m, zero, above);
    EXPECT_EQ(above.size(), 2u);
    EXPECT_EQ(above.count(h.getBone("D")->getId()), 0u);
    expectNear(m, rootMat, 1e-6f);

    Bone::MatrixMap none;
    Matrix r = rootMat;
    // The root has no mother, so nothing is stored and the matrix stays exactly as it was, which
    // is why no tolerance is used.
    h.getRootBone()->backwardKinematics(r, zero, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(r, rootMat);

    EXPECT_FLOAT_EQ(h.getBone("D")->calculateTotalMass(), 0.125f);
    // 1 + 0.5 + 0.25 + 0.125 = 1.875, the whole tree.
    EXPECT_FLOAT_EQ(h.getRootBone()->calculateTotalMass(), 1.875f);
}

TEST(SkeletonTest, PrintsTheTreeAndTheTotalMass) {
    const Built b(scene(link("R", "0 0 1", 1.0f) + link("A", "0 0 0.5", 0.5f, hinge("R", "0 0 0", "1 0 0")) +
                        link("B", "1 0 0.5", 0.25f, hinge("R", "0 0 0", "1 0 0")) +
                        link("D", "0 0 0", 0.125f, hinge("A", "0 0 0", "1 0 0"))));
    // A first child continues its mother's line after a dash, while a further child starts a new
    // line indented by a tab.
    EXPECT_EQ(b.output, "[Robot] 'main.rsg' is assembled.\nR - A - D\n\tB\nTotal Mass: 1.875\n");

    const Built one(scene(link("R", "0 0 1", 1.0f)));
    std::ostringstream os;
    os << *one.model->getRootBone();
    // A bone without children prints as its bare name, with no dash or line end.
    EXPECT_EQ(os.str(), "R");
}

}  // namespace
