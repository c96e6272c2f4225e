/*
 * Turns the text of a formation file into a table of player entries and computes from one entry
 * where a player should stand for a given ball position. loadFile strips comments and passes the
 * expressions one by one to parseOneFormation, which builds the players through parseFormationData
 * and stores them by formation name. setMyFormation then picks one entry out of that table, so it
 * must run after loading. The position rule is static and works on whatever entry it is given; its
 * strategy mode comes through a function pointer shared by all instances.
 */
#include "core/configuration/Formation.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "core/parser/SexpParser.h"
#include "lib/ClassException.h"
#include "lib/NumberText.h"
#include "lib/sexp/SexpReader.h"

namespace configuration {
namespace {

using FormationError = ClassException<Formation>;

const char* const kBadFileText = " a error in the formation file.";
const char* const kNoPlayerText = " can not get the player ";

// The mode source used while no other one is connected, so that the pointer can be called without
// a null test.
Formation::FormationType homeMode() {
    return Formation::FT_HOME;
}

/** hi if v > hi, else lo if v < lo, else v: the upper bound wins when lo > hi. */
float clamp(float v, float lo, float hi) {
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

/**
 * The player number from the leading digits of its atom, 0 when there are none. A negative
 * or oversized number names no player the server can assign, and would otherwise wrap round
 * into some other number: it is refused.
 */
unsigned readPlayerNumber(const sexp_t* atom) {
    const long number = parser::toLongLenient(parser::atomText(atom));
    // The sign is tested by itself: where long has 32 bits, -1 converts to exactly UINT_MAX and
    // would pass the second test.
    if (number < 0 || static_cast<unsigned long>(number) > UINT_MAX)
        throw FormationError(kNoPlayerText);
    return static_cast<unsigned>(number);
}

/** The one value atom after an item's name. */
std::string_view singleValue(const sexp_t* head) {
    const sexp_t* value = parser::nextOf(head);
    if (!parser::isAtom(value))
        throw FormationError(kBadFileText);
    return parser::atomText(value);
}

using Vector3Field = math::TVector<float, 3> Formation::FormationData::*;
using Vector2Field = math::TVector<float, 2> Formation::FormationData::*;

// Pairs an item name with the member it fills. Three- and two-component members have different
// pointer types, hence two structs and two tables; readVectorItem works with either.
struct Vector3Item {
    const char* name;
    Vector3Field field;
};
struct Vector2Item {
    const char* name;
    Vector2Field field;
};

// A new three-component item needs a member in FormationData and a row here; parseFormationData
// picks it up by looping over the table.
const Vector3Item kVector3Items[] = {
    {"beforeKickOffBeam", &Formation::FormationData::beforeKickOffBeam},
    {"ourGoalBeam", &Formation::FormationData::ourGoalBeam},
    {"oppGoalBeam", &Formation::FormationData::oppGoalBeam},
    {"oppGoalKick", &Formation::FormationData::oppGoalKick},
    {"home", &Formation::FormationData::home},
    {"attack", &Formation::FormationData::attack},
    {"defend", &Formation::FormationData::defend},
};
const Vector2Item kVector2Items[] = {
    {"attraction", &Formation::FormationData::attraction},
    {"xRange", &Formation::FormationData::xRange},
    {"yRange", &Formation::FormationData::yRange},
};

/** Reads a vector item into data when item carries that name; false when it names another item. */
template <class Item>
bool readVectorItem(const Item& known, std::string_view name, const sexp_t* item,
                    Formation::FormationData& data) {
    if (name != known.name)
        return false;
    // A failed parse may already have set some components of data. The exception discards them,
    // because data is a local of parseFormationData.
    if (!parser::SexpParser::parseGivenValue(item, known.name, data.*known.field))
        throw FormationError(kBadFileText);
    return true;
}

}  // namespace

Formation::StrategyModeSource Formation::ms_StrategyModeSource = &homeMode;

Formation::Formation() {
    // parseFormationData looks role names up in this map, so it has to be filled before any file
    // is loaded.
    setupStrPlayerTypeMap();
}

// Maps the role names as written in the file to the enum values. The spelling must match exactly,
// including case; a name without an entry here ends up as PT_NULL.
void Formation::setupStrPlayerTypeMap() {
    mStrPlayerTypeMap.clear();
    mStrPlayerTypeMap["PT_GOALKEEPER"] = PT_GOALKEEPER;
    mStrPlayerTypeMap["PT_DEFENDER_CENTRAL"] = PT_DEFENDER_CENTRAL;
    mStrPlayerTypeMap["PT_DEFENDER_SWEEPER"] = PT_DEFENDER_SWEEPER;
    mStrPlayerTypeMap["PT_DEFENDER_WING"] = PT_DEFENDER_WING;
    mStrPlayerTypeMap["PT_MIDFIELDER_CENTER"] = PT_MIDFIELDER_CENTER;
    mStrPlayerTypeMap["PT_MIDFIELDER_SWEEPER"] = PT_MIDFIELDER_SWEEPER;
    mStrPlayerTypeMap["PT_MIDFIELDER_WING"] = PT_MIDFIELDER_WING;
    mStrPlayerTypeMap["PT_ATTACKER_WING"] = PT_ATTACKER_WING;
    mStrPlayerTypeMap["PT_ATTACKER_CENTRAL"] = PT_ATTACKER_CENTRAL;
    mStrPlayerTypeMap["PT_JOYSTICK"] = PT_JOYSTICK;
    mStrPlayerTypeMap["PT_NULL"] = PT_NULL;
}

void Formation::loadFile(const std::string& path) {
    std::error_code ignored;
    std::ifstream file(path);
    // On some platforms a directory can be opened as a stream and then yields no lines, which
    // would look like an empty file, so it is refused here. The error code overload keeps the
    // directory test itself from throwing.
    if (!file.is_open() || std::filesystem::is_directory(path, ignored))
        throw FormationError("can not open file: " + path);

    // Everything from a ';' to the end of its line is a comment. The rest of the lines is
    // joined without a separator, as the file format has always been read.
    std::string text;
    std::string line;
    // Without a ';' find returns npos, and append then takes the whole line. Because no separator
    // is added, "(type" followed by a line starting with "PT_NULL" becomes "(typePT_NULL"; an
    // indented second line keeps them apart.
    while (std::getline(file, line))
        text.append(line, 0, line.find(';'));
    // getline also stops on a read error, and only badbit tells that apart from the normal end of
    // the file.
    if (file.bad())
        throw FormationError("can not open file: " + path);

    parser::SexpReader reader(text);
    // Formations are stored as they are read, so when a later one throws, those before it stay in
    // the table.
    while (parser::SexpPtr expression = reader.next())
        parseOneFormation(expression.get());
    // A formation cut off by the end of the file, or a stray ')', is a broken file: using
    // what came before it would quietly lose the rest.
    if (!reader.endedCleanly())
        throw FormationError(kBadFileText);

    std::cout << "load formation: " << path << std::endl;
}

void Formation::parseOneFormation(const sexp_t* expression) {
    const sexp_t* head = parser::firstOf(expression);
    const sexp_t* name = parser::nextOf(head);
    if (!parser::isAtom(head, "formation") || !parser::isAtom(name))
        throw FormationError("can not get the formation name!");

    // The players are collected in a local map and moved into the table at the very end. A
    // malformed player therefore leaves a formation stored earlier under the same name as it was.
    PlayerMap players;
    for (const sexp_t* player = parser::nextOf(name); player; player = parser::nextOf(player)) {
        const sexp_t* playerHead = parser::firstOf(player);
        const sexp_t* number = parser::nextOf(playerHead);
        if (!parser::isAtom(playerHead, "player") || !parser::isAtom(number))
            throw FormationError(kNoPlayerText);
        // A number that occurs twice keeps the entry read last.
        players[readPlayerNumber(number)] = parseFormationData(parser::nextOf(number));
    }

    // Replacing a formation would leave the selected entry dangling: select again after loading.
    mMyFormationData = nullptr;
    // The goalkeeper number belongs to the same selection as the pointer, so both are cleared
    // together, and only once the whole expression has been read.
    mGoalKeeperUnum = 0;
    mFormations[std::string(parser::atomText(name))] = std::move(players);
}

Formation::FormationData Formation::parseFormationData(const sexp_t* items) const {
    FormationData data;
    // The role is looked up after the loop, so the type item may stand anywhere among the items,
    // and the last one counts if it is repeated.
    std::string typeName;
    for (const sexp_t* item = items; item; item = parser::nextOf(item)) {
        const sexp_t* head = parser::firstOf(item);
        if (!parser::isAtom(head))
            throw FormationError(kBadFileText);
        const std::string_view name = parser::atomText(head);

        if (name == "robot") {
            // Copied into a string because the entry outlives the parsed expression.
            data.robot = std::string(singleValue(head));
            continue;
        }
        if (name == "type") {
            typeName = std::string(singleValue(head));
            continue;
        }
        bool read = false;
        // Once a row has matched, the short circuit skips the remaining rows, and the second table
        // as well.
        for (const Vector3Item& known : kVector3Items)
            read = read || readVectorItem(known, name, item, data);
        for (const Vector2Item& known : kVector2Items)
            read = read || readVectorItem(known, name, item, data);
        if (read)
            continue;
        if (name == "behindBall") {
            // Read leniently from the atom's leading number; a value no float holds is refused.
            const double distance = parser::toDoubleLenient(singleValue(head));
            // The range is tested on the double, before the cast: 1e39 is a finite double but lies
            // above FLT_MAX, about 3.4e38, and converting it to float would be undefined.
            if (!std::isfinite(distance) || std::fabs(distance) > FLT_MAX)
                throw FormationError(kBadFileText);
            data.behindBall = static_cast<float>(distance);
            continue;
        }
        // An unknown item name stops the load, so a misspelt item does not silently leave its
        // member at the default.
        throw FormationError(kBadFileText);
    }

    const auto type = mStrPlayerTypeMap.find(typeName);
    data.type = type == mStrPlayerTypeMap.end() ? PT_NULL : type->second;
    return data;
}

// Both lookups come before any member is changed, so a call that throws keeps the previous
// selection.
void Formation::setMyFormation(const std::string& name, unsigned number) {
    const auto formation = mFormations.find(name);
    if (formation == mFormations.end())
        throw FormationError(" can not find formation " + name);
    const auto player = formation->second.find(number);
    if (player == formation->second.end())
        throw FormationError(" can not find num " + std::to_string(number) + " in the formation");
    // Map elements keep their address when other elements are inserted. The pointer ends only with
    // its formation's replacement, and parseOneFormation clears it before that.
    mMyFormationData = &player->second;
    mGoalKeeperUnum = 0;
    // The map runs in ascending order of number, so stopping at the first goalkeeper gives the
    // lowest one.
    for (const auto& [unum, data] : formation->second) {
        if (data.type == PT_GOALKEEPER) {
            mGoalKeeperUnum = unum;
            break;
        }
    }
}

math::TVector<float, 3> Formation::calMyStrategicPos(const math::TVector<float, 3>& ball) const {
    if (!mMyFormationData) {
        std::cout << "No position" << std::endl;
        return math::TVector<float, 3>();
    }
    return calStrategicPosition(*mMyFormationData, ball);
}

math::TVector<float, 3> Formation::calStrategicPosition(const FormationData& data,
                                                        const math::TVector<float, 3>& ball) {
    // The mode is fetched anew on each call. To place several players under one and the same mode,
    // fetch it once and use the overload that takes it.
    return calStrategicPosition(data, ball, currentStrategyMode());
}

math::TVector<float, 3> Formation::calStrategicPosition(const FormationData& data,
                                                        const math::TVector<float, 3>& ball,
                                                        FormationType mode) {
    const int m = static_cast<int>(mode);
    // The mode is compared as a number because values such as 2 or 5 have no enumerator of their
    // own but still select attack or defend points.
    const math::TVector<float, 3>& base = (m >= 1 && m <= 3)   ? data.attack
                                          : (m >= 4 && m <= 6) ? data.defend
                                                               : data.home;
    // Attraction is the share of the way from the base point to the ball: 0 stays at the base, 1
    // goes to the ball. With base x -4, ball x 2 and attraction 0.5, x is -4 + 6 * 0.5 = -1.
    float x = base.x() + (ball.x() - base.x()) * data.attraction.x();
    float y = base.y() + (ball.y() - base.y()) * data.attraction.y();
    x = clamp(x, data.xRange[0], data.xRange[1]);
    y = clamp(y, data.yRange[0], data.yRange[1]);
    // Runs after the range clamp so that the distance to the ball has the last word. With xRange
    // -8 to 0, ball x 2 and behindBall 4, the limit is -2 and an x of -1 moves back to -2. For a
    // ball at -7 the limit is -11, below the range minimum, and the result is -11.
    if (data.behindBall > 0)
        x = clamp(x, data.xRange[0], ball.x() - data.behindBall);
    return math::TVector<float, 3>(x, y, 0.0f);
}

void Formation::setStrategyModeSource(StrategyModeSource source) {
    // Null is replaced here, which lets currentStrategyMode call the pointer unconditionally.
    ms_StrategyModeSource = source ? source : &homeMode;
}

Formation::FormationType Formation::currentStrategyMode() {
    return ms_StrategyModeSource();
}

}  // namespace configuration
