#pragma once

#include <string>

#include "core/action/Action.h"
#include "lib/math/TVector.h"

namespace action {

/** Places the player on the field before kick-off: a beam position of the formation. */
class BeamAction : public Action {
public:
    explicit BeamAction(const math::TVector<float, 3>& pos);

    /** "(beam X Y Z)", the three components as given. */
    std::string command() const override;

    const math::TVector<float, 3>& getBeamPos() const { return mBeamPos; }

private:
    math::TVector<float, 3> mBeamPos;
};

}  // namespace action
