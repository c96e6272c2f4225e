#pragma once

#include "controller/FixedAngleTrace.h"
#include "lib/math/TVector.h"
#include "task/GetUp.h"

namespace task {

/**
 * The get-up from lying on the back. Built while the starting pose "houqi_lv_init" is reached
 * (within 1 degree) it plays the rising chain "houqi_lv_start"; otherwise it plays the starting
 * record "houqi_lv_init" to reach that pose. Starts that time out count as failures: after three
 * in a row the next one plays the variant "houqi_lv_init_2" instead, and the count starts again.
 *
 * Rises are counted apart, from the last time the balance watch saw the robot stand: a rise that
 * ends with the robot still on its back may leave it in the starting pose, and the start count
 * alone would then start the same failing rise for ever. After three rises without standing in
 * between, the next get-up plays the variant, which comes to the starting pose another way, and
 * that count too starts again. So does the get-up after a rise that gave up (below): laid down
 * where it sat, the robot lies as it did before, and the server plays the same rise the same way
 * (a robot in a game gave up three times in a row, and rose after the variant; rises after a
 * give-up reached the wide pose in 8 of 15 game rises, after the variant in 2 of 2). The counts
 * are process-wide; the balance watch's reset clears them.
 *
 * A rise whose leg swing did not bring the torso forward over the feet sits leaning back through
 * the sumo hold and the wide pose and then falls back, about 2 s after the swing. The rise watches
 * the torso's lean from the accelerometer from kGiveUpFrom to kGiveUpUntil seconds after the sumo
 * hold ("houqi_lv_sumo_hold") began: leaning back more than kGiveUpLean degrees for kGiveUpCycles
 * cycles in a row, it swings again (kReswingRecord: the legs straighten up, which tips the sitting
 * torso forward, then the swing and the fold as before, watched as before), at most kReswingsMost
 * times; a rise that has swung again so and still leans back gives up and plays kGiveUpRecord
 * instead, which lays the robot flat on its back in the starting pose; it may be cut short once that
 * pose is reached, and the balance watch then starts the next rise at once. Lying down and rising
 * anew took 9-12 s from the fall in games, swinging again about 7.4 s in get-up-back-swing-late.
 *
 * A rise whose body comes out of the fold a little late sits leaning back 8-12 degrees at the end of
 * the hold, turning forward too slowly; the wide pose then tips it back, and so does holding the
 * sumo pose on. So the wide pose starts only once the torso has leant forward of kWideLean for
 * kWideCycles cycles in a row (holdNext). When that has not happened by the end of the hold's
 * record, the rise plays kLeanRecord instead, which turns the torso forward over the feet, until it
 * has, then the wide pose; still leaning back kHoldLongest seconds after the hold began, it gives up
 * as above.
 *
 * While the legs fold ("houqi_lv_sumo") the arms swing forward past the thighs with a few
 * millimetres to spare. Arms that lag (the hands held on the ground behind a while longer, as in
 * games) meet the folding thigh or shank, and the server then freezes arm and leg for a second: the
 * rise falls back. So from the fold's start until kGiveUpFrom into the hold, whenever the hip pitch
 * is ahead of the shoulders' (legsWaitForArms), the legs' first four joints hold still for that
 * cycle while the arms go on. Think thread only.
 */
class GetUpFromLie : public GetUp {
public:
    /** Failed starts, or rises without standing, above which the variant plays. */
    static constexpr float kRetriesBeforeVariant = 2;

    /** The chain a rise that gives up plays: it lays the robot flat into the starting pose. */
    static constexpr const char* kGiveUpRecord = "houqi_lv_give_up";
    /** The record of the rising chain from whose start the torso's lean is watched. */
    static constexpr const char* kHoldRecord = "houqi_lv_sumo_hold";
    /** The watched window, seconds after the hold began. */
    static constexpr float kGiveUpFrom = 0.2f;
    static constexpr float kGiveUpUntil = 0.8f;
    /** Backward lean (degrees) that counts toward giving up, and the cycles in a row it must last. */
    static constexpr float kGiveUpLean = 15.0f;
    static constexpr int kGiveUpCycles = 3;
    /** The chain a rise leaning back early in its hold swings again with; it runs into the swing. */
    static constexpr const char* kReswingRecord = "houqi_lv_reswing";
    /** Swings again per rise before one that still leans back early in the hold gives up. */
    static constexpr int kReswingsMost = 1;

    /** What a rise early in its hold does next: go on, swing again, or give up. */
    enum class EarlyHold { GoOn, Reswing, GiveUp };

    /**
     * sinceHold seconds after its hold began, the torso having leant back more than kGiveUpLean for
     * backLeanCycles cycles in a row, after reswings swings again: going on unless the rise is
     * failing (isRiseFailing), then swinging again while kReswingsMost allows, else giving up.
     */
    static EarlyHold earlyHold(float sinceHold, int backLeanCycles, int reswings);

    /**
     * Backward lean (degrees; negative is forward) up to which the hold goes on into the wide pose,
     * and the cycles in a row it must last (a single reading jumps when the feet settle).
     */
    static constexpr float kWideLean = -2.0f;
    static constexpr int kWideCycles = 3;
    /** Seconds from the hold's start after which a torso still leaning back gives up. */
    static constexpr float kHoldLongest = 1.5f;
    /** The chain played after the hold while the torso leans back; it lasts past kHoldLongest. */
    static constexpr const char* kLeanRecord = "houqi_lv_sumo_lean";

    /** What a rise at the end of its hold does next: lean forward on, the wide pose, or give up. */
    enum class HoldNext { Lean, Wide, GiveUp };

    /**
     * At the end of the hold's record or after it (held seconds since the hold began), the torso
     * having leant no more than kWideLean back for forwardCycles cycles in a row up to now: the
     * wide pose once that is kWideCycles, else leaning forward until kHoldLongest and giving up then.
     */
    static HoldNext holdNext(float held, int forwardCycles);

    /** The record of the rising chain in which the legs fold and the arms pass the thighs. */
    static constexpr const char* kFoldRecord = "houqi_lv_sumo";
    /**
     * How far the fold may be along for where the shoulders are: with the shoulder pitch at
     * kArmsBeside (degrees; -90 is the arm along the body) the hip pitch may reach
     * kFoldHipAtArmsBeside, and kFoldHipPerShoulderDegree more (or less) per degree the shoulders
     * are further forward (or back). A good rise's fold stays about 2 degrees below this.
     */
    static constexpr float kArmsBeside = -76.0f;
    static constexpr float kFoldHipAtArmsBeside = 80.0f;
    static constexpr float kFoldHipPerShoulderDegree = 0.63f;
    /** Shoulders pitched forward beyond this have passed the thighs. */
    static constexpr float kArmsClear = -40.0f;

    /** Chooses the chain from the pose and the two counts, as above. */
    explicit GetUpFromLie(Task* parent);

    /**
     * Whether a rise gives up, sinceHold seconds after its hold began, with the torso having
     * leant back more than kGiveUpLean for backLeanCycles cycles in a row up to now.
     */
    static bool isRiseFailing(float sinceHold, int backLeanCycles);

    /** The torso's backward lean (degrees; forward negative) from an accelerometer reading. */
    static float backLean(const math::Vector3f& acc);

    /**
     * Whether the folding legs wait this cycle: the rearmost shoulder's pitch and the foremost hip
     * pitch (degrees), the fold ahead of the arms as above.
     */
    static bool legsWaitForArms(float shoulderPitch, float hipPitch);

    /** Watches the rise as above, then plays this cycle's request. */
    ActionPtr perform() override;

    /** As every get-up, and also once a rise that gave up has laid the robot in the starting pose. */
    bool isTerminable() const override;

    /** Whether this rise gave up and lies back down. */
    bool hasGivenUp() const { return mGaveUp; }

    /** Failed starts in a row since the last rise or variant. */
    static float getRetryCount() { return mLieRetryCount; }
    static void resetRetryCount() { mLieRetryCount = 0; }

    /** Rises begun since the robot last stood (or the last variant). */
    static int getRiseCount() { return mRiseCount; }
    /** The balance watch saw the robot stand: earlier rises did not fail. */
    static void resetRiseCount() {
        mRiseCount = 0;
        mGaveUpBefore = false;
    }

private:
    /** How far ahead of a record's end the hold's watch decides: a cycle and a half. */
    static constexpr float kCycleAhead = 0.03f;

    /** Lays the robot down from here (kGiveUpRecord). */
    void giveUp();
    /** Swings again from here (kReswingRecord), with the fold and the hold watched anew. */
    void reswing();
    /**
     * Finds, for the rising chain just set, where its fold and hold begin and the hold's record, and
     * starts their watches afresh.
     */
    void watchChain();
    /** Counts the cycles leaning forward and, once the hold's record is about to end, does as holdNext says. */
    void watchHold();

    /** Seconds from the rising chain's start to its hold; negative when the chain has no hold. */
    float mHoldOffset = -1;
    /**
     * Seconds from the rising chain's start to its fold; negative when the chain has no fold or
     * hold, or the model lacks a shoulder or hip pitch joint read by the fold's watch.
     */
    float mFoldOffset = -1;
    /** Joint ids of the shoulder pitches, the hip pitches and the legs' first four joints; -1 unknown. */
    int mShoulderIds[2] = {-1, -1};
    int mHipPitchIds[2] = {-1, -1};
    int mLegIds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    /** The hold's record in the keyframe player; null when the chain has no hold. */
    const controller::FixedAngleTrace::Task* mHoldTask = nullptr;
    /** The chain's time as the records give it, without a hold made longer. */
    float mChainDuration = 0;
    /** The hold's record has ended and kLeanRecord plays until the torso leans forward. */
    bool mHoldWaits = false;
    /** The wide pose has begun (or the rise gave up): the hold is no longer watched. */
    bool mHoldOver = false;
    int mBackLeanCycles = 0;
    /** Cycles in a row in the hold with the torso leaning no more than kWideLean back. */
    int mForwardCycles = 0;
    bool mGaveUp = false;
    /** Times this rise swung again. */
    int mReswings = 0;

    static float mLieRetryCount;
    static int mRiseCount;
    /** The last rise gave up and the robot has not stood since. */
    static bool mGaveUpBefore;
};

}  // namespace task
