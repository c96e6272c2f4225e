/*
 * Reads one FRP list into a contact point and a force stored by sensor id, and prints the stored
 * pairs as text. The name is resolved through the current humanoid model before the values are
 * parsed.
 */
#include "core/perception/ForceResistance.h"

#include <iostream>

#include "core/CurrentHumanoid.h"
#include "core/parser/SexpParser.h"
#include "core/perception/SensorName.h"

namespace perception {

bool ForceResistance::update(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the FRP name!\n";
        return false;
    }
    const int id =
        findSensorId(core::currentHumanoid(), &robot::humanoid::Humanoid::getForceResistanceId, name);
    if (id < 0) {
        std::cerr << "unknown FRP name: " << name << '\n';
        return false;
    }
    const sexp_t* pointList = parser::nextOf(first);
    FeedBack feedBack;
    // The order is fixed: "c" is expected right after the name and "f" right after "c". When the
    // point fails, the force is not tried. Both go into a local, so a point without its force
    // never reaches the map.
    if (!parser::SexpParser::parseGivenValue(pointList, "c", feedBack.mPoint) ||
        !parser::SexpParser::parseGivenValue(parser::nextOf(pointList), "f", feedBack.mForce)) {
        std::cerr << "can not get the FRP c! \n";
        return false;
    }
    // A later list for the same sensor replaces the whole pair.
    mFeedBacks[static_cast<unsigned int>(id)] = feedBack;
    return true;
}

std::ostream& operator<<(std::ostream& out, const ForceResistance& force) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    out << "(FRP ";
    for (const auto& [id, feedBack] : force.mFeedBacks) {
        const math::TVector<float, 3>& c = feedBack.mPoint;
        const math::TVector<float, 3>& f = feedBack.mForce;
        out << "(n " << (model ? model->getForceResistanceName(id) : "UnknowSensor") << " (c " << c.x() << ' '
            << c.y() << ' ' << c.z() << ")(f " << f.x() << ' ' << f.y() << ' ' << f.z() << "))";
    }
    return out << ')';
}

}  // namespace perception
