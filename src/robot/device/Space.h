#pragma once

#include "robot/device/Device.h"

namespace robot::device {

/** A collision space of the scene; its flag is kept as the scene file gives it. */
class Space : public Device {
public:
    Space() = default;

    void disableInnerCollision(bool flag) { mDisableInnerCollision = flag; }
    bool isInnerCollisionDisabled() const { return mDisableInnerCollision; }

private:
    bool mDisableInnerCollision = false;
};

}  // namespace robot::device
