/*
 * Turns a parsed See list into stored readings and answers questions about what was seen. update
 * walks the list, sends P entries through updatePlayerEntry to updatePlayer and other named
 * entries to updateObject, then sets mCanLocalize from the number of flags stored. Object names go
 * through one of two tables chosen by the current side, so readings are stored under own-side
 * identifiers. Polar readings land in mObjectPol, and complete ones also in mObjectRelPos as local
 * Cartesian positions. The side and the own team name are shared by all instances, the first
 * through an atomic, the second under a mutex.
 */
#include "core/perception/Vision.h"

#include <cmath>
#include <iostream>

#include "core/configuration/Options.h"
#include "core/parser/SexpParser.h"
#include "lib/NumberText.h"
#include "lib/OnceReporter.h"
#include "lib/math/Angle.h"
#include "lib/sexp/Sexp.h"

namespace perception {

// isPossibleVisionSensor and calcPossibilityVisionSensor read this map with at(), which throws for
// a missing key, so each identifier that isStaticFlag accepts needs an entry here.
const std::map<Vision::FID, Vision::Vector3f> Vision::mFlagGlobalPos = {
    {F1L, {-9.0f, 6.0f, 0.0f}}, {F2L, {-9.0f, -6.0f, 0.0f}}, {F1R, {9.0f, 6.0f, 0.0f}},
    {F2R, {9.0f, -6.0f, 0.0f}}, {G1L, {-9.0f, 1.05f, 0.8f}}, {G2L, {-9.0f, -1.05f, 0.8f}},
    {G1R, {9.0f, 1.05f, 0.8f}}, {G2R, {9.0f, -1.05f, 0.8f}}};

const Vision::PlayerTable Vision::mPlayerVision = {
    {"pol", pol},         {"head", head},           {"llowerarm", llowerarm},
    {"lhand", llowerarm}, {"rlowerarm", rlowerarm}, {"rhand", rlowerarm},
    {"lfoot", lfoot},     {"rfoot", rfoot},         {"vision_player_null", vision_player_null}};

std::atomic<serversetting::TTeamIndex> Vision::mObjectsSide{serversetting::TI_NONE};
std::mutex Vision::mOurTeamNameMutex;
std::string Vision::mOurTeamName = "QOR";

namespace {

/** How many different unknown object names are reported before the reports stop. */
constexpr std::size_t kMaxReportedUnknownNames = 16;

/** The name table; mirrored swaps the flag and post names for a team on the right side. */
Vision::ObjectTable makeObjectTable(bool mirrored) {
    // Both arrays are indexed by the FID value, so their order must follow the enum from F1L to
    // G2R. The right-side names belong to the field turned by half a circle: the flag at (9, -6)
    // is at (-9, 6) for a team on the right, so rightNames[0] is F2R and reads as F1L.
    const char* const leftNames[] = {"F1L", "F2L", "F1R", "F2R", "G1L", "G2L", "G1R", "G2R"};
    const char* const rightNames[] = {"F2R", "F1R", "F2L", "F1L", "G2R", "G1R", "G2L", "G1L"};
    Vision::ObjectTable table;
    for (int fid = Vision::F1L; fid <= Vision::G2R; ++fid)
        table.emplace(mirrored ? rightNames[fid] : leftNames[fid], static_cast<Vision::FID>(fid));
    table.emplace("B", Vision::B);
    table.emplace("mypos", Vision::mypos);
    table.emplace("myMatrix", Vision::myMatrix);
    table.emplace("mytrans", Vision::mytrans);
    table.emplace("vision_null", Vision::vision_null);
    return table;
}

}  // namespace

const Vision::ObjectTable& Vision::objectTable(serversetting::TTeamIndex side) {
    // Both tables are built on the first call, which the language makes safe across threads, and
    // only read afterwards. The returned reference therefore stays valid without a lock, even when
    // the side changes.
    static const ObjectTable leftTable = makeObjectTable(false);
    static const ObjectTable rightTable = makeObjectTable(true);
    return side == serversetting::TI_RIGHT ? rightTable : leftTable;
}

void Vision::setupObjectsVision(serversetting::TTeamIndex side) {
    if (side != serversetting::TI_LEFT && side != serversetting::TI_RIGHT)
        side = serversetting::TI_NONE;
    mObjectsSide.store(side, std::memory_order_release);
}

serversetting::TTeamIndex Vision::getObjectsVisionSide() {
    return mObjectsSide.load(std::memory_order_acquire);
}

Vision::FID Vision::getObjectVisionID(std::string_view name) {
    // The side is loaded for each lookup, so a change while a list is being read takes effect from
    // the next name on.
    const ObjectTable& table = objectTable(getObjectsVisionSide());
    const auto it = table.find(name);
    return it == table.end() ? vision_null : it->second;
}

Vision::PID Vision::getPlayerVisionID(std::string_view name) {
    const auto it = mPlayerVision.find(name);
    return it == mPlayerVision.end() ? vision_player_null : it->second;
}

// Searches the table by value. The name follows the side set now, not the side at parsing: F1L
// prints as F1L on the left and as F2R on the right. The fallback is vision_null, because
// lower-case names sort after upper-case ones and v comes last.
std::string Vision::getObjectVisionName(FID fid) {
    const ObjectTable& table = objectTable(getObjectsVisionSide());
    for (const auto& [name, value] : table) {
        if (value == fid)
            return name;
    }
    return table.rbegin()->first;
}

// Where two names share a PID the first in name order wins, so llowerarm prints as lhand and
// rlowerarm as rhand.
std::string Vision::getPlayerVisionName(PID pid) {
    for (const auto& [name, value] : mPlayerVision) {
        if (value == pid)
            return name;
    }
    return mPlayerVision.rbegin()->first;
}

void Vision::setOurTeamName(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mOurTeamNameMutex);
    mOurTeamName = name;
}

std::string Vision::getOurTeamName() {
    // The name is copied while the lock is held, so the caller can keep using it while another
    // thread sets a new one.
    const std::lock_guard<std::mutex> lock(mOurTeamNameMutex);
    return mOurTeamName;
}

void Vision::reportUnknownObject(std::string_view name) {
    static OnceReporter reporter(kMaxReportedUnknownNames, "[Vision] skips entries of the unknown object ",
                                 "[Vision] too many unknown object names; further ones are skipped silently");
    reporter.report(name);
}

bool Vision::update(const sexp_t* first) {
    std::string ourTeamName;
    bool haveTeamName = false;
    for (const sexp_t* entry = first; entry; entry = parser::nextOf(entry)) {
        const sexp_t* head = parser::firstOf(entry);
        if (!parser::isAtom(head))
            continue;
        const std::string_view name = parser::atomText(head);
        if (name == "P") {
            // The name is fetched at the first player and then reused: lists without players never
            // take the mutex, and the players of one list are compared with the same name even if
            // it changes meanwhile.
            if (!haveTeamName) {
                ourTeamName = getOurTeamName();
                haveTeamName = true;
            }
            updatePlayerEntry(parser::nextOf(head), ourTeamName);
        } else {
            updateObject(name, parser::nextOf(head));
        }
    }
    // The static flags are the first entries of the map.
    int flags = 0;
    // Keys are ordered by FID value, so the loop can stop at the first key from B on. This holds
    // only while the static flags keep the lowest values.
    for (auto it = mObjectPol.begin(); it != mObjectPol.end() && isStaticFlag(it->first); ++it)
        ++flags;
    mCanLocalize = flags > 1;
    return true;
}

// The lists are taken by position, not searched for: team first, id second, body parts after them.
// A missing team is reported but does not end the entry.
void Vision::updatePlayerEntry(const sexp_t* first, const std::string& ourTeamName) {
    std::string_view team;
    const sexp_t* teamHead = parser::firstOf(first);
    if (parser::isAtom(teamHead, "team") && parser::isAtom(parser::nextOf(teamHead)))
        team = parser::atomText(parser::nextOf(teamHead));
    else
        std::cerr << "Vision can not get the Player's team\n";
    const bool ourTeam = team == ourTeamName;

    const sexp_t* idElement = parser::nextOf(first);
    // Without a readable id the number stays 0 and the parts are still stored, under player 0.
    unsigned int id = 0;
    const sexp_t* idHead = parser::firstOf(idElement);
    if (parser::isAtom(idHead, "id") && parser::isAtom(parser::nextOf(idHead))) {
        const std::string_view text = parser::atomText(parser::nextOf(idHead));
        const long number = parser::toLongLenient(text);
        // The range is checked while the number is still signed; after the cast to unsigned, -1
        // would be a huge player number.
        if (number < 0 || number > static_cast<long>(configuration::Options::MAX_UNUM)) {
            std::cerr << "[Vision] skips a player with the id " << text << '\n';
            return;
        }
        id = static_cast<unsigned int>(number);
    } else {
        std::cerr << "Vision can not get Player's id\n";
    }
    updatePlayer(ourTeam, id, parser::nextOf(idElement));
}

bool Vision::updateObject(std::string_view name, const sexp_t* rest) {
    // Newer servers add the field lines, two polar readings each, to every See list.
    if (name == "L")
        return false;
    const FID fid = getObjectVisionID(name);
    if (fid == vision_null) {
        reportUnknownObject(name);
        return false;
    }
    if (fid == mypos) {
        Vector3f& value = mObjectPol[mypos];
        return parser::SexpParser::parseValue(rest, value);
    }
    if (fid == mytrans) {
        // Sixteen values of a 4 by 4 matrix, column by column; the bottom row is not kept.
        const sexp_t* atom = rest;
        // Value i belongs to column i / 4 and row i % 4, and the target holds three rows per
        // column. So i = 6 is column 1, row 2 and goes to index 5, i = 7 is in the bottom row and
        // is dropped, and i = 12 goes to index 9. Values are stored as they are read, so a failure
        // midway leaves the earlier ones replaced.
        for (int i = 0; i < 16; ++i, atom = parser::nextOf(atom)) {
            if (!parser::isAtom(atom))
                return false;
            const double value = parser::toDoubleLenient(parser::atomText(atom));
            if (!std::isfinite(value))
                return false;
            const int column = i / 4;
            const int row = i % 4;
            if (row == 3)
                continue;
            mMyTrans[column * 3 + row] = static_cast<float>(value);
        }
        return true;
    }
    // Indexing creates the entry before anything is read, so a key here does not prove a complete
    // reading. Code that needs a usable position must look in mObjectRelPos, as
    // BallTracker::updateBall does for the ball.
    Vector3f& polar = mObjectPol[fid];
    const sexp_t* polHead = parser::firstOf(rest);
    if (!parser::isAtom(polHead, "pol") || !parser::SexpParser::parseValue(parser::nextOf(polHead), polar))
        return false;
    mObjectRelPos[fid] = calLocalRelPos(polar);
    return true;
}

bool Vision::updatePlayer(bool ourTeam, unsigned int id, const sexp_t* rest) {
    PlayerMap& players = ourTeam ? mTeammatePol : mOpponentPol;
    for (const sexp_t* part = rest; part; part = parser::nextOf(part)) {
        const sexp_t* partHead = parser::firstOf(part);
        if (!parser::isAtom(partHead, "head"))
            continue;
        // The player's entry is created only once a head part turns up, so a player seen only by
        // arms or feet does not appear in the map.
        PartMap& parts = players[id];
        const sexp_t* reading = parser::nextOf(partHead);
        const sexp_t* readingHead = parser::firstOf(reading);
        if (!parser::isAtom(readingHead))
            return false;
        if (parser::isAtom(readingHead, "pol")) {
            Vector3f& polar = parts[pol];
            parser::SexpParser::parseValue(parser::nextOf(readingHead), polar);
        }
    }
    return true;
}

float Vision::getThingNumIsee() const {
    // A mytrans entry is kept in mMyTrans and not in mObjectPol, so it does not add to the count;
    // mypos does.
    int count = 0;
    for (const auto& entry : mObjectPol) {
        if (entry.first >= F1L && entry.first < vision_null)
            ++count;
    }
    return static_cast<float>(count);
}

bool Vision::canISeeBall() const {
    return mObjectPol.count(B) != 0;
}

std::set<Vision::FID> Vision::getStaticFlagSet() const {
    std::set<FID> flags;
    for (const auto& entry : mObjectPol) {
        if (isStaticFlag(entry.first))
            flags.insert(entry.first);
    }
    return flags;
}

bool Vision::isPossibleVisionSensor(const Vector3f& pos) const {
    constexpr float kTolerance = 0.0066f;
    for (const auto& [fid, polar] : mObjectPol) {
        if (!isStaticFlag(fid))
            continue;
        const float d = polar[0];
        // Squares are compared, which saves the square root. For d = 5 the squared distance must
        // lie between about 24.934 and 25.066. With no flag seen the loop rejects nothing and the
        // result is true.
        const float squared = (pos - mFlagGlobalPos.at(fid)).squareLength();
        if (squared < (d - kTolerance) * (d - kTolerance) || squared > (d + kTolerance) * (d + kTolerance))
            return false;
    }
    return true;
}

float Vision::calcPossibilityVisionSensor(const Vector3f& pos) const {
    constexpr float kSharpness = -53.692715f;
    float possibility = 1.0f;
    for (const auto& [fid, polar] : mObjectPol) {
        const float d = polar[0];
        // The negated comparison also drops a distance that is NaN, and it keeps the division by d
        // below away from zero.
        if (!isStaticFlag(fid) || !(d > 0))
            continue;
        // Truncation towards zero makes errors below one centimetre cost nothing. An error of
        // 0.015 m at d = 10 gives n = 1, a ratio of 0.1 and a factor of about 0.58; the same n
        // weighs more at a shorter distance.
        const int n = static_cast<int>(std::trunc(100.0f * ((pos - mFlagGlobalPos.at(fid)).length() - d)));
        const float ratio = static_cast<float>(n) / d;
        possibility *= std::exp(kSharpness * ratio * ratio);
    }
    return possibility;
}

Vision::Vector3f Vision::calLocalRelPos(const Vector3f& polar) {
    const float d = polar[0];
    // The added 90 degrees turn h = 0 onto the y axis and a positive h towards negative x. The
    // reading (2, 90, 0) becomes (-2, 0, 0), and (2, 0, 30) becomes about (0, 1.73, 1).
    const float h = polar[1] + 90.0f;
    const float v = polar[2];
    const float flat = d * math::cosDeg(v);
    return Vector3f(flat * math::cosDeg(h), flat * math::sinDeg(h), d * math::sinDeg(v));
}

std::ostream& operator<<(std::ostream& out, const Vision& vision) {
    out << "(Vision \n";
    for (const auto& [fid, polar] : vision.mObjectPol) {
        out << '(' << Vision::getObjectVisionName(fid) << ' ' << polar[0] << ' ' << polar[1] << ' '
            << polar[2] << ")\n";
    }
    const auto writePlayers = [&out](const char* tag, const Vision::PlayerMap& players) {
        for (const auto& [number, parts] : players) {
            out << tag << number << ' ';
            for (const auto& [pid, polar] : parts) {
                out << '(' << Vision::getPlayerVisionName(pid) << ' ' << polar[0] << ' ' << polar[1] << ' '
                    << polar[2] << ')';
            }
            out << ")\n";
        }
    };
    writePlayers("(PT ", vision.mTeammatePol);
    writePlayers("(PO ", vision.mOpponentPol);
    return out << ')';
}

}  // namespace perception
