#pragma once

#include "robot/device/Device.h"

namespace robot::device {

/** The drag of a body in the simulation, kept as the scene file gives it. */
class DragController : public Device {
public:
    DragController() { setName("DragController"); }

    void setLinearDrag(float drag) { mLinearDrag = drag; }
    void setAngularDrag(float drag) { mAngularDrag = drag; }
    float getLinearDrag() const { return mLinearDrag; }
    float getAngularDrag() const { return mAngularDrag; }

private:
    float mLinearDrag = 0;
    float mAngularDrag = 0;
};

}  // namespace robot::device
