#include "field/lib/FormationPlaces.h"

#include <iostream>
#include <sstream>

#include "core/configuration/Formation.h"
#include "field/lib/FieldFrame.h"
#include "lib/ClassException.h"

namespace field {

FormationPlaces::FormationPlaces(const std::string& formationPath) {
    configuration::Formation formation;
    // The reader says "load formation: ..." on standard output; a runner's table does not want it.
    std::ostringstream quiet;
    std::streambuf* const out = std::cout.rdbuf(quiet.rdbuf());
    try {
        formation.loadFile(formationPath);
    } catch (const ClassException<configuration::Formation>& e) {
        std::cout.rdbuf(out);
        throw ClassException<FormationPlaces>("can not read the formation " + formationPath + ": " +
                                              e.what());
    }
    std::cout.rdbuf(out);
    const auto found = formation.getFormations().find("2v2");
    if (found == formation.getFormations().end())
        throw ClassException<FormationPlaces>("the formation file " + formationPath +
                                              " has no formation 2v2");
    // The player beams to its before-kick-off place on joining, and its BeforeKickOff handler then
    // beams it 0.2 m back and 0.3 m to the left of it: that is where it stands before the kick-off.
    for (const auto& [number, data] : found->second)
        mBeams[static_cast<int>(number)] = Place{data.beforeKickOffBeam.x() - 0.2, data.beforeKickOffBeam.y() + 0.3,
                                                 data.beforeKickOffBeam.z()};
}

std::optional<Place> FormationPlaces::ownBeam(int unum) const {
    const auto found = mBeams.find(unum);
    if (found == mBeams.end())
        return std::nullopt;
    return found->second;
}

std::optional<Place> FormationPlaces::fieldBeam(Side side, int unum) const {
    const std::optional<Place> own = ownBeam(unum);
    if (!own)
        return std::nullopt;
    const Vec3 position = toFieldFrame(side, Vec3(own->x, own->y, 0.0));
    return Place{position.x(), position.y(), headingToFieldFrame(side, own->heading)};
}

}  // namespace field
