#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "core/perception/BasicPerception.h"
#include "core/serversetting/TTeamIndex.h"
#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"

namespace perception {

/**
 * What the camera saw in one cycle, from a "See" list: flags, goal posts and the ball as polar
 * readings (distance in metres, horizontal and vertical angle in degrees), and the heads of the
 * other players. One vision per "See" list, filled once on the thread that parses the message
 * and read by the think thread after the hand-over.
 *
 * Objects are identified in the own side's frame: whichever side the team plays on, the own goal
 * is at x = -9 and F1L is the corner flag at (-9, 6). The server's names are mapped to these
 * identifiers by a name table for the own side (mirrored for the right side). The tables are
 * constants, filled at program start; the side they follow is switched atomically by
 * setupObjectsVision, so a "See" list parsed before the side is known reads with the left-side
 * names.
 */
class Vision : public BasicPerception {
public:
    /** Seen objects; the names are the server's names for the left team. 0 to 7 are the static flags. */
    enum FID : int {
        F1L = 0,  // corner flag at the own goal line, +y
        F2L = 1,  // corner flag at the own goal line, -y
        F1R = 2,  // corner flag at the opponent goal line, +y
        F2R = 3,  // corner flag at the opponent goal line, -y
        G1L = 4,  // own goal post, +y
        G2L = 5,  // own goal post, -y
        G1R = 6,  // opponent goal post, +y
        G2R = 7,  // opponent goal post, -y
        B = 8,
        mypos = 9,
        myMatrix = 10,
        mytrans = 11,
        vision_null = 12  // no object: also what an unknown name reads as
    };

    /** Seen body parts of a player; "lhand" and "rhand" name 2 and 3 as well. */
    enum PID : int {
        pol = 0,
        head = 1,
        llowerarm = 2,
        rlowerarm = 3,
        lfoot = 4,
        rfoot = 5,
        vision_player_null = 6
    };

    using Vector3f = math::TVector<float, 3>;
    using PartMap = std::map<PID, Vector3f>;
    using PlayerMap = std::map<unsigned int, PartMap>;
    using ObjectTable = std::map<std::string, FID, std::less<>>;
    using PlayerTable = std::map<std::string, PID, std::less<>>;

    /**
     * Reads every entry of a "See" list: objects by name, players "(P (team T) (id N) PART...)".
     * Field lines "(L (pol ...) (pol ...))" of newer servers are skipped silently; an entry with
     * an unknown name is skipped and reported once per name. Always true.
     */
    bool update(const sexp_t* first) override;

    /**
     * Reads one object entry; rest is the element after the name. False when the name is not a
     * known object (nothing stored) or the reading is incomplete (the polar entry is created
     * and keeps what was read; no Cartesian entry).
     */
    bool updateObject(std::string_view name, const sexp_t* rest);

    /**
     * Reads the part lists of one player, from rest on; only the head is stored, under pol.
     * False when a "head" part is not followed by a list that starts with an atom.
     */
    bool updatePlayer(bool ourTeam, unsigned int id, const sexp_t* rest);

    /** The number of seen objects other than vision_null. */
    float getThingNumIsee() const;
    bool canISeeBall() const;
    std::set<FID> getStaticFlagSet() const;

    /**
     * True when the camera at pos (own-side field frame) lies, for every seen static flag, within
     * 0.0066 m of the seen distance from the flag's known position.
     */
    bool isPossibleVisionSensor(const Vector3f& pos) const;
    /**
     * The product over the seen static flags of exp(-53.692715 (n / d)^2), n the distance error
     * in whole centimetres and d the seen distance; 1 when no flag is seen. Flags read with a
     * distance of 0 or less are left out.
     */
    float calcPossibilityVisionSensor(const Vector3f& pos) const;

    /** True for the static flags, values 0 to 7. */
    static bool isStaticFlag(FID fid) { return static_cast<unsigned>(fid) <= static_cast<unsigned>(G2R); }

    /** A polar reading (d, h, v) in local Cartesian coordinates: y along h = 0, z up. */
    static Vector3f calLocalRelPos(const Vector3f& polar);

    /** Makes the object names follow the given side (TI_NONE reads as the left side). */
    static void setupObjectsVision(serversetting::TTeamIndex side);
    /** The side the object names follow. */
    static serversetting::TTeamIndex getObjectsVisionSide();

    /** The FID of a server name for the current side; vision_null for a name that is not an object. */
    static FID getObjectVisionID(std::string_view name);
    /** The PID of a part name; vision_player_null for an unknown part. */
    static PID getPlayerVisionID(std::string_view name);
    /**
     * The first name, in name order, that the current table maps to fid; the last name in name
     * order when none does. Only the text form uses it.
     */
    static std::string getObjectVisionName(FID fid);
    static std::string getPlayerVisionName(PID pid);

    /** The own team's name, to tell teammates from opponents; "QOR" until set at start-up. */
    static void setOurTeamName(const std::string& name);
    static std::string getOurTeamName();

    /** The known position of each static flag in the own-side field frame, metres. */
    static const std::map<FID, Vector3f> mFlagGlobalPos;
    /** Part name to PID. */
    static const PlayerTable mPlayerVision;

    /** Polar reading per seen object; for mypos the three coordinates instead. */
    std::map<FID, Vector3f> mObjectPol;
    /** Local Cartesian position of the objects whose polar reading was complete. */
    std::map<FID, Vector3f> mObjectRelPos;
    /** Seen teammates by uniform number; the head's polar reading under pol. */
    PlayerMap mTeammatePol;
    /** Seen players of any other team, likewise. */
    PlayerMap mOpponentPol;
    /** The own transform from a "mytrans" entry. */
    math::TransMatrix<float> mMyTrans;
    /** True when more than one static flag was seen: enough to localise. */
    bool mCanLocalize = false;

private:
    /** Reads one "(P ...)" entry; first is the element after "P". */
    void updatePlayerEntry(const sexp_t* first, const std::string& ourTeamName);
    /** Writes one line for a name that is not an object, once per name and for a few names only. */
    static void reportUnknownObject(std::string_view name);
    /** The name table for a side. */
    static const ObjectTable& objectTable(serversetting::TTeamIndex side);

    static std::atomic<serversetting::TTeamIndex> mObjectsSide;
    static std::mutex mOurTeamNameMutex;
    static std::string mOurTeamName;
};

/** The text form: "(Vision \n", one line per object, "(PT ...)" and "(PO ...)" per player, ")". */
std::ostream& operator<<(std::ostream& out, const Vision& vision);

}  // namespace perception
