/*
 * Turns one ACC list into an acceleration stored by sensor id, and prints the stored ones as text.
 * Reading goes from the name to the id in the current humanoid model and then to the values; the
 * map is written last, so a failure on the way leaves earlier readings untouched.
 */
#include "core/perception/Accelerometer.h"

#include <iostream>

#include "core/CurrentHumanoid.h"
#include "core/parser/SexpParser.h"
#include "core/perception/SensorName.h"

namespace perception {

bool Accelerometer::update(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the ACC name!\n";
        return false;
    }
    const int id =
        findSensorId(core::currentHumanoid(), &robot::humanoid::Humanoid::getAccelerometerId, name);
    if (id < 0) {
        std::cerr << "unknown ACC name: " << name << '\n';
        return false;
    }
    math::TVector<float, 3> acc;
    if (!parser::SexpParser::parseGivenValue(parser::nextOf(first), "a", acc)) {
        std::cerr << "can not get ACC a value\n";
        return false;
    }
    // The id is not negative here, so the cast keeps its value. A second list for the same sensor
    // replaces the first.
    mAccs[static_cast<unsigned int>(id)] = acc;
    return true;
}

std::ostream& operator<<(std::ostream& out, const Accelerometer& accelerometer) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    out << "(ACC ";
    for (const auto& [id, acc] : accelerometer.mAccs) {
        out << "(name " << (model ? model->getAccelerometerName(id) : "UnknowSensor") << ")(" << acc.x()
            << ' ' << acc.y() << ' ' << acc.z() << ')';
    }
    return out << ')';
}

}  // namespace perception
