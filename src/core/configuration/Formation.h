#pragma once

#include <map>
#include <string>

#include <sfsexp/sexp.h>

#include "lib/math/TVector.h"

namespace configuration {

/**
 * The team's formations, read from the formation file: per formation name and player number,
 * the robot model, the role and the positions on the field. Part of the process-wide
 * Configuration; loaded once at start-up, before the agent's loops run, and read-only after
 * that (the think loop computes strategic positions from it).
 *
 * Every failure throws ClassException<configuration::Formation> with one message.
 */
class Formation {
public:
    /** The role of a player. The values are fixed: the file names them, behaviour switches on them. */
    enum PlayerType : int {
        PT_GOALKEEPER = 0,
        PT_DEFENDER_CENTRAL = 1,
        PT_DEFENDER_SWEEPER = 2,
        PT_DEFENDER_WING = 3,
        PT_MIDFIELDER_SWEEPER = 4,
        PT_MIDFIELDER_CENTER = 5,
        PT_MIDFIELDER_WING = 6,
        PT_ATTACKER_WING = 7,
        PT_ATTACKER_CENTRAL = 8,
        PT_JOYSTICK = 9,
        PT_NULL = 10
    };

    /**
     * The team strategy mode, as the goalkeeper spreads it: 1 to 3 select the attack points,
     * 4 to 6 the defend points, every other value the home points. Any int is a valid mode.
     */
    enum FormationType : int { FT_HOME = 0, FT_ATTACK = 1, FT_DEFEND = 4 };

    /** One player's entry. Positions in metres in the field frame (own goal at x = -9). */
    struct FormationData {
        std::string robot;  // the robot model's scene path
        PlayerType type = PT_NULL;
        math::TVector<float, 3> beforeKickOffBeam;
        math::TVector<float, 3> ourGoalBeam;
        math::TVector<float, 3> oppGoalBeam;
        math::TVector<float, 3> oppGoalKick;  // read from the file; no behaviour uses it
        math::TVector<float, 3> home;
        math::TVector<float, 3> attack;
        math::TVector<float, 3> defend;
        math::TVector<float, 2> attraction;  // pull towards the ball, in x and y
        math::TVector<float, 2> xRange;      // minimum, maximum
        math::TVector<float, 2> yRange;      // minimum, maximum
        float behindBall = 0;                // stay this far behind the ball in x; 0 or less: no rule
    };

    using PlayerMap = std::map<unsigned, FormationData>;

    /** Where the team strategy mode comes from; the world model connects it at start-up. */
    using StrategyModeSource = FormationType (*)();

    Formation();
    Formation(const Formation&) = delete;
    Formation& operator=(const Formation&) = delete;

    /** Reads every formation of the file into the formation table. */
    void loadFile(const std::string& path);

    /** Stores one top-level expression (formation NAME (player N ITEM...)...) of the file. */
    void parseOneFormation(const sexp_t* expression);

    /** One player's entry from its items; items is the first item after the player number. */
    FormationData parseFormationData(const sexp_t* items) const;

    /** Makes the entry of player number in the named formation this player's entry. */
    void setMyFormation(const std::string& name, unsigned number);

    /** This player's entry; null until setMyFormation succeeds. */
    const FormationData* getMyFormationData() const { return mMyFormationData; }

    /**
     * The uniform number of the goalkeeper (PT_GOALKEEPER) in this player's formation, the lowest
     * when there are several; 0 when it has none or until setMyFormation succeeds.
     */
    unsigned getGoalKeeperUnum() const { return mGoalKeeperUnum; }

    const std::map<std::string, PlayerMap>& getFormations() const { return mFormations; }

    /** This player's strategic position for the ball position, in the current strategy mode. */
    math::TVector<float, 3> calMyStrategicPos(const math::TVector<float, 3>& ball) const;

    /** The strategic position of an entry for the ball position, in the current strategy mode. */
    static math::TVector<float, 3> calStrategicPosition(const FormationData& data,
                                                        const math::TVector<float, 3>& ball);

    /** The rule itself, for a given strategy mode. */
    static math::TVector<float, 3> calStrategicPosition(const FormationData& data,
                                                        const math::TVector<float, 3>& ball,
                                                        FormationType mode);

    /**
     * Connects the source of the team strategy mode (the world model's mode). Until one is
     * connected, and after passing null, the mode is FT_HOME. Set it once at start-up, before
     * the agent's loops run: the loops only read it.
     */
    static void setStrategyModeSource(StrategyModeSource source);

    /** The team strategy mode as the connected source gives it. */
    static FormationType currentStrategyMode();

private:
    void setupStrPlayerTypeMap();

    std::map<std::string, PlayerMap> mFormations;
    std::map<std::string, PlayerType> mStrPlayerTypeMap;
    const FormationData* mMyFormationData = nullptr;  // points into mFormations; not owned
    unsigned mGoalKeeperUnum = 0;

    static StrategyModeSource ms_StrategyModeSource;
};

}  // namespace configuration
