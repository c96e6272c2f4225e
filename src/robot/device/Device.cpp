/*
 * Supplies the empty drawing that a device kind inherits unless it overrides render.
 */
#include "robot/device/Device.h"

namespace robot::device {

void Device::render(RenderType) const {}

}  // namespace robot::device
