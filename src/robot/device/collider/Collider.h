#pragma once

#include <set>
#include <string>

#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "robot/device/Device.h"

namespace robot::device::collider {

/**
 * The collision shape of a link, kept as the scene file gives it: the colliders it does not
 * collide with and its pose relative to its Transform. The bones draw colliders; nothing else
 * reads them.
 */
class Collider : public Device {
public:
    Collider() = default;

    /** The edge lengths of the shape's box; (0, 0, 0) for a shape without a size. */
    virtual math::TVector<float, 3> size() const;

    /** Adds name to the colliders this one does not collide with (no change when present). */
    void addNotCollideWithColliderName(const std::string& name) { mNotCollideWithColliderNames.insert(name); }
    /** Removes name from them (no change when absent). */
    void removeNotCollideWithColliderName(const std::string& name) {
        mNotCollideWithColliderNames.erase(name);
    }
    const std::set<std::string>& getNotCollideWithColliderNames() const {
        return mNotCollideWithColliderNames;
    }

    /** Replaces the position of the local pose; the rotation stays. */
    void setLocalPosition(const math::TVector<float, 3>& pos);

    /**
     * Replaces the whole local pose: rotation Rx(a.x) * Ry(a.y) * Rz(a.z) from three angles in
     * degrees, position zero. A position set before is lost.
     */
    void setRotation(const math::TVector<float, 3>& anglesDeg);

    const math::TransMatrix<float>& getLocalMat() const { return mLocalMat; }

private:
    std::set<std::string> mNotCollideWithColliderNames;
    math::TransMatrix<float> mLocalMat;
};

}  // namespace robot::device::collider
