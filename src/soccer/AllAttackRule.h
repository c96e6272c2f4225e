#pragma once

namespace soccer {

/**
 * When the whole team goes forward: in the last 150 s of the game (game time past 450 s of the
 * 600 s), when behind, or at 0:0 when the ball has mostly been in the opponents' half (its running
 * mean beyond x = 2). A plain function; the team player keeps its result.
 */
class AllAttackRule {
public:
    static bool shouldAllAttack(float gameTime, int ourGoals, int oppGoals, float ballMeanX);
};

}  // namespace soccer
