/*
 * Formats the stored position with appendFloat; the components -0.5, 0 and 90 give "(beam -0.5 0
 * 90)".
 */
#include "core/action/BeamAction.h"

#include "core/action/CommandText.h"

namespace action {

BeamAction::BeamAction(const math::TVector<float, 3>& pos) : mBeamPos(pos) {}

std::string BeamAction::command() const {
    std::string text = "(beam ";
    appendFloat(text, mBeamPos.x());
    text += ' ';
    appendFloat(text, mBeamPos.y());
    text += ' ';
    appendFloat(text, mBeamPos.z());
    text += ')';
    return text;
}

}  // namespace action
