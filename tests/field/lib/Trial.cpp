/*
 * Keeps the trials in one vector sorted by name and refuses a second trial of the same name with
 * an exception.
 */
#include "field/lib/Trial.h"

#include <algorithm>
#include <stdexcept>

namespace field {

bool TrialRegistry::add(TrialSpec spec) {
    if (find(spec.name))
        throw std::logic_error("two field trials are named " + spec.name);
    // By name, whatever order the program's parts start in.
    const auto place = std::find_if(mTrials.begin(), mTrials.end(),
                                    [&spec](const TrialSpec& trial) { return trial.name > spec.name; });
    // Inserting can move the elements, so a pointer from find() holds only until the next add().
    mTrials.insert(place, std::move(spec));
    return true;
}

const TrialSpec* TrialRegistry::find(const std::string& name) const {
    for (const TrialSpec& trial : mTrials)
        if (trial.name == name)
            return &trial;
    return nullptr;
}

}  // namespace field
