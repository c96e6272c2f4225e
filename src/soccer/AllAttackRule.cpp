/*
 * Decides by clock, then score, then ball position.
 */
#include "soccer/AllAttackRule.h"

namespace soccer {

bool AllAttackRule::shouldAllAttack(float gameTime, int ourGoals, int oppGoals, float ballMeanX) {
    // A NaN time also returns false.
    if (!(600.0f - gameTime < 150.0f))
        return false;
    if (ourGoals < oppGoals)
        return true;
    // Even 1:1 stops here.
    if (ourGoals != 0)
        return false;
    return ballMeanX > 2.0f;
}

}  // namespace soccer
