/*
 * Turns one GYR list into angular rates stored by sensor id, and prints the stored ones as text.
 * The name must resolve to an id of the current humanoid model before the "rt" list after it is
 * parsed.
 */
#include "core/perception/GyroRate.h"

#include <iostream>

#include "core/CurrentHumanoid.h"
#include "core/parser/SexpParser.h"
#include "core/perception/SensorName.h"

namespace perception {

bool GyroRate::update(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the GYR name!\n";
        return false;
    }
    const int id = findSensorId(core::currentHumanoid(), &robot::humanoid::Humanoid::getGyroRateId, name);
    if (id < 0) {
        std::cerr << "unknown GYR name: " << name << '\n';
        return false;
    }
    // Parsed into a local first, so an incomplete list cannot disturb a rate already stored for
    // this sensor.
    math::TVector<float, 3> rate;
    if (!parser::SexpParser::parseGivenValue(parser::nextOf(first), "rt", rate)) {
        std::cerr << "can not get GYR rt value\n";
        return false;
    }
    mRates[static_cast<unsigned int>(id)] = rate;
    return true;
}

std::ostream& operator<<(std::ostream& out, const GyroRate& gyro) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    out << "(GYR ";
    // The map is ordered, so the sensors come out by ascending id.
    for (const auto& [id, rate] : gyro.mRates) {
        out << "(name " << (model ? model->getGyroRateName(id) : "UnknowSensor") << ")(" << rate.x() << ' '
            << rate.y() << ' ' << rate.z() << ')';
    }
    return out << ')';
}

}  // namespace perception
