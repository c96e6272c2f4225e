#pragma once

#include <string>

#include "robot/device/Device.h"

namespace robot::device {

/** The object ID that the scene file gives an agent's parts, kept as text. */
class ObjectState : public Device {
public:
    ObjectState() = default;

    void setID(const std::string& id) { mID = id; }
    const std::string& getID() const { return mID; }

private:
    std::string mID;
};

}  // namespace robot::device
