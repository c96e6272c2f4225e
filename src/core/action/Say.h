#pragma once

#include <optional>
#include <string>

#include "core/action/Action.h"

namespace action {

/**
 * A coded team message for the other players: the side's letter and a time stamp go in front
 * of the code, so that a listener can tell its own team's fresh messages from old or foreign
 * ones. Built on the think thread; command() runs on the act thread, so it reads the game time
 * and the side only through their published, atomic values.
 */
class Say : public Action {
public:
    explicit Say(const std::string& text);

    /**
     * "(say " + letter + stamp + "," + text + ")": letter "L" on the left side and "R"
     * otherwise; stamp the hundredths of the newest game time modulo 100 (see timeStamp).
     * Before any perception has been taken in the game time counts as 0, as for the world
     * model's initial perception, so the stamp is 0.
     */
    std::string command() const override;

    /**
     * round(t x 100) mod 100 of a game time t, the product formed in double precision: a time
     * read as 0.29 is the float 0.28999999 and gives 29, as the hearing side counts it. No time,
     * or one that is negative, not finite or too large to count in hundredths, gives 0.
     */
    static int timeStamp(std::optional<float> gameTime);

    const std::string& getSayText() const { return mSayText; }

private:
    std::string mSayText;
};

}  // namespace action
