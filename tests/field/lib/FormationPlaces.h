#pragma once

#include <map>
#include <optional>
#include <string>

#include "field/lib/GroundTruth.h"

namespace field {

/** A place on the field to stand at: x, y in metres and the heading in degrees. */
struct Place {
    double x = 0;
    double y = 0;
    double heading = 0;
};

/**
 * The before-kick-off beam places of the formation "2v2" of a formation file, read with the
 * agent's own formation reader, so a trial expects exactly what the agents were told. Read-only
 * after construction; any thread.
 */
class FormationPlaces {
public:
    /** Reads the file; throws ClassException<FormationPlaces> with the reader's message when it can not. */
    explicit FormationPlaces(const std::string& formationPath);

    /** Where the player of that number stands before the kick-off (its BeforeKickOff beam), in its team's own frame; nothing when the formation has no
     * entry. */
    std::optional<Place> ownBeam(int unum) const;

    /** The same place in the field frame, for a player of that side. */
    std::optional<Place> fieldBeam(Side side, int unum) const;

private:
    std::map<int, Place> mBeams;
};

}  // namespace field
