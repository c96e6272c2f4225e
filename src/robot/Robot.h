#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "lib/math/TransMatrix.h"
#include "lib/tree/Node.h"
#include "robot/device/Device.h"

namespace robot {

/**
 * The base of every robot model: the device tree read from the model's scene file, with the
 * pose of every Transform at zero joint angles. The whole tree is built by the constructor, on
 * the start-up thread before the agent's threads exist, and is only read afterwards.
 *
 * The process's current model is mTheRobot, which owns it; the configuration start-up replaces
 * it (destrut, then a new model) and everything else reads it, cast to the humanoid.
 */
class Robot {
public:
    using DeviceNode = tree::Node<device::Device, tree::LIST_TREE>;
    using NodePtr = boost::shared_ptr<DeviceNode>;

    /**
     * Reads the scene file fileName (relative to the server's data directory, for example
     * "rsg/agent/nao/nao.rsg") into the device tree. A missing or bad scene file throws
     * ClassException<importer::RSGImporter>.
     */
    explicit Robot(const std::string& fileName);
    /** The same, with the scene files read below dataDir instead of the server's data directory. */
    Robot(const std::string& fileName, const std::string& dataDir);
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;
    virtual ~Robot();

    /** Deletes the current model (with "[Robot] destruct <file>" on standard output) and clears mTheRobot. */
    static void destrut();

    /** The current model; null until the start-up stores one. */
    static Robot* mTheRobot;

    const std::string& getFileName() const { return mFileName; }
    /** The root node of the device tree, holding a plain device named "/". */
    const NodePtr& getRoot() const { return mRoot; }

protected:
    /** Builds the device tree and the Transforms' global matrices; run once by the constructor. */
    void assemble();

    /** Sets the global matrix of every Transform at and below node, matrix being the pose above node. */
    void updateTransformGlobalMat(const NodePtr& node, math::TransMatrix<float> matrix) const;

    NodePtr mRoot;
    std::string mFileName;

private:
    std::string mDataDir;
};

}  // namespace robot
