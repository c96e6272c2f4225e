/*
 * Builds a model's device tree from its scene file, then walks it once from the root to turn local
 * poses into global ones. The importer is handed a root node that already exists, and the global
 * poses are computed after the import because they depend on the whole chain of Transforms above a
 * node.
 */
#include "robot/Robot.h"

#include <iostream>

#include <boost/make_shared.hpp>

#include "robot/device/Transform.h"
#include "robot/importer/RSGImporter.h"

namespace robot {

Robot* Robot::mTheRobot = nullptr;

Robot::Robot(const std::string& fileName) : Robot(fileName, QOR_SERVER_DATA_DIR) {}

Robot::Robot(const std::string& fileName, const std::string& dataDir)
    : mFileName(fileName), mDataDir(dataDir) {
    assemble();
}

Robot::~Robot() = default;

void Robot::destrut() {
    if (!mTheRobot)
        return;
    std::cout << "[Robot] destruct " << mTheRobot->mFileName << std::endl;
    delete mTheRobot;
    // Nothing may read the deleted model until the caller stores the next one.
    mTheRobot = nullptr;
}

void Robot::assemble() {
    const auto rootDevice = boost::make_shared<device::Device>();
    rootDevice->setName("/");
    mRoot = DeviceNode::create(rootDevice);

    importer::RSGImporter importer(mDataDir);
    if (importer.import(mFileName, mRoot))
        std::cout << "[Robot] '" << mFileName << "' is assembled." << std::endl;

    updateTransformGlobalMat(mRoot, math::TransMatrix<float>::identity());
}

// The matrix is passed by value, so each child starts from its parent's pose and siblings do not
// affect one another. Without rotations, a Transform at x = 1 holding two others at x = 2 and x =
// 3 gives them global positions 3 and 4.
void Robot::updateTransformGlobalMat(const NodePtr& node, math::TransMatrix<float> matrix) const {
    // Devices between two Transforms (a Body, a Space) pass the pose on unchanged.
    if (const auto transform = boost::dynamic_pointer_cast<device::Transform>(node->data())) {
        matrix.transfer(transform->getLocalMat());
        transform->setGlobalMat(matrix);
    }
    for (const NodePtr& child : node->children())
        updateTransformGlobalMat(child, matrix);
}

}  // namespace robot
