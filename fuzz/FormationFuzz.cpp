// The formation file as start-up reads it: the input is the whole file. A broken file must end
// in the formation's exception and nothing else; a file that loads gives every entry a strategic
// position in every strategy mode, and the agent's own entry is selected as start-up does.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/configuration/Configuration.h"
#include "core/configuration/Formation.h"
#include "lib/ClassException.h"

namespace {

using configuration::Formation;

/** Ball positions on and beyond the field, and the strategy modes with one beyond them. */
const math::TVector<float, 3> kBalls[] = {{0, 0, 0}, {-8.5f, 3, 0}, {9, -6, 0.5f}, {-30, 40, 0}};
constexpr int kModes = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::MemoryFile file;
    file.write(fuzzsupport::asText(data, size));
    Formation formation;
    try {
        formation.loadFile(file.path());
    } catch (const ClassException<Formation>&) {
        return 0;
    }
    for (const auto& [name, players] : formation.getFormations()) {
        for (const auto& [number, entry] : players) {
            configuration::Configuration::isSupportedRobot(entry.robot);
            for (const math::TVector<float, 3>& ball : kBalls) {
                for (int mode = 0; mode < kModes; ++mode)
                    Formation::calStrategicPosition(entry, ball, static_cast<Formation::FormationType>(mode));
            }
        }
    }
    for (unsigned number = 0; number <= 11; ++number) {
        try {
            formation.setMyFormation("2v2", number);
            formation.calMyStrategicPos(kBalls[1]);
        } catch (const ClassException<Formation>&) {
        }
    }
    return 0;
}
