/*
 * Reads one touch sensor's value from a TCH list and prints the stored values. The name is
 * resolved to an id of the current robot model before the value is looked at, and mValues is
 * written last, so a refused list changes nothing.
 */
#include "core/perception/Touch.h"

#include <iostream>
#include <limits>

#include "core/CurrentHumanoid.h"
#include "core/perception/SensorName.h"
#include "lib/NumberText.h"

namespace perception {

bool Touch::update(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the TCH name! \n";
        return false;
    }
    const int id = findSensorId(core::currentHumanoid(), &robot::humanoid::Humanoid::getTouchId, name);
    if (id < 0) {
        std::cerr << "unknown TCH name: " << name << '\n';
        return false;
    }
    // The value is expected in the element directly after the name, as in (n NAME) (val 1).
    const sexp_t* valueList = parser::nextOf(first);
    const sexp_t* head = parser::firstOf(valueList);
    const sexp_t* value = parser::nextOf(head);
    if (!parser::isAtom(head, "val") || !parser::isAtom(value)) {
        std::cerr << "can not get the TCH val! \n";
        return false;
    }
    // A long can be wider than an int, so the limits are compared before the cast.
    const long read = parser::toLongLenient(parser::atomText(value));
    // A value beyond an int is no touch reading; clamp rather than wrap.
    mValues[static_cast<unsigned int>(id)] =
        read > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
        : read < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                 : static_cast<int>(read);
    return true;
}

std::ostream& operator<<(std::ostream& out, const Touch& touch) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    out << "(TCH ";
    // All readings go into one list, and the names come from the model current at printing time.
    // The word is name here, while readSensorName accepts only n, so update does not read this
    // text back.
    for (const auto& [id, value] : touch.mValues)
        out << "(name " << (model ? model->getTouchName(id) : "UnknowSensor") << ")(val " << value << ')';
    return out << ')';
}

}  // namespace perception
