#pragma once

#include <string>

namespace robot::device {

/**
 * One device of the robot's body model: the datum of one node of the device tree that the
 * scene import builds. Owned by its tree node through boost::shared_ptr; set while the model is
 * built, before the agent's threads start, and only read afterwards.
 */
class Device {
public:
    /** How a device is drawn; any other value draws nothing, so the type is a plain int. */
    enum RenderType : int {
        RENDER_NORMAL = 0,
        RENDER_SELECTED = 1,
        RENDER_HELD = 2,
    };

    Device() : mName("?Device") {}
    virtual ~Device() = default;

    /** Draws the device in the current frame; most kinds have no shape and draw nothing. */
    virtual void render(RenderType type) const;

    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }

private:
    std::string mName;
};

}  // namespace robot::device
