#pragma once

#include <string>
#include <string_view>

#include "lib/sexp/Sexp.h"
#include "robot/humanoid/Humanoid.h"

namespace perception {

/** NAME of a list (n NAME); empty when the element is not a list of that form. */
inline std::string_view readSensorName(const sexp_t* list) {
    const sexp_t* head = parser::firstOf(list);
    if (!parser::isAtom(head, "n"))
        return {};
    return parser::atomText(parser::nextOf(head));
}

/**
 * Looks up the id of a sensor named on the wire (name followed by suffix) in one of the model's
 * name tables, such as Humanoid::getJointSensorId. The model's tables are keyed by std::string:
 * the name is copied into a buffer of the calling thread that is reused, so the lookups of every
 * cycle allocate nothing. Returns -1 when there is no model or the name is unknown.
 */
inline int findSensorId(const robot::humanoid::Humanoid* model,
                        int (robot::humanoid::Humanoid::*lookup)(const std::string&) const,
                        std::string_view name, std::string_view suffix = {}) {
    if (!model)
        return -1;
    thread_local std::string buffer;
    buffer.assign(name);
    buffer.append(suffix);
    return (model->*lookup)(buffer);
}

}  // namespace perception
