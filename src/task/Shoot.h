#pragma once

#include "task/BasicKick.h"

namespace task {

/**
 * The kick that the soccer behaviour uses: the body stands 0.14 m behind the ball and 0.05 m off
 * it toward the supporting foot, facing the kick direction turned 2 degrees toward the kicking
 * foot; after the weight shift it plays the kicking foot's chain "hu_kick2R" -> "hu_kick3R" ->
 * "hu_kick4R" (or the "L" chain) as the keyframe file links it, then stands in "squat".
 *
 * The first shot built loads the two shot tables (kAnkleTableFile, kDurationTableFile) into
 * BasicKick's process-wide tables; later shots read no file. Held by shared pointer in the
 * player's root queue; think thread only.
 */
class Shoot : public BasicKick {
public:
    static const char* const kAnkleTableFile;
    static const char* const kDurationTableFile;

    /** From this distance between ball and target on, the swing is the short, fast one, m. */
    static constexpr float kFarDistance = 3.0f;
    static constexpr float kFastSwing = 0.1f;
    static constexpr float kSlowSwing = 0.2f;

    /** target: where the ball is to go; fullPower: the fast swing whatever the distance. */
    Shoot(const Vector2f& target, bool leftFoot, bool fullPower, Task* parent);

    /**
     * One cycle: gives up into "squat" once the ball has moved away outside the first two kick
     * phases; runs the weight shift; then re-requests whichever of its six records the keyframe
     * player has come to, and "squat" once the chain has left them.
     */
    ActionPtr perform() override;

    void generateAnkleDistTable() override;
    void generateDurationDistTable() override;
    /** The ankle angle of mAnkleDist whose travel is nearest the ball's distance to the target (smaller key on a tie); 0 for an empty table. */
    float getDesiredAnkleAngle() override;
    /** kFastSwing at kFarDistance or more, or at full power; kSlowSwing otherwise. The table is not consulted. */
    float getDesiredDuration() override;

    /** 1: the approach stops 0.03 m short of the kick parameter's place along the body direction. */
    float getKickStyle() const override { return mKickStyle; }
    bool isFullPower() const { return mFullPower; }

private:
    /** The distance from the ball (x, y) to the target. */
    float ballToTarget() const;

    float mKickStyle = 1;
    bool mFullPower;
};

}  // namespace task
