/*
 * Reads the (NAME VALUE) items of a game-state list and keeps the own side and uniform number for
 * the whole process. Time and play mode go into the object that reads the list, while "team" and
 * "unum" go through the static setters into atomics shared by all objects. Setting the side also
 * switches the vision's object names, so a "team" item has an effect beyond this class.
 */
#include "core/perception/GameState.h"

#include <iostream>
#include <string_view>

#include "core/configuration/Options.h"
#include "core/perception/Time.h"
#include "core/perception/Vision.h"
#include "lib/NumberText.h"
#include "lib/sexp/Sexp.h"

namespace perception {

std::atomic<serversetting::TTeamIndex> GameState::mTeamIndex{serversetting::TI_NONE};
std::atomic<unsigned> GameState::mUnum{0};

namespace {

/** True when the text begins with a decimal integer (an optional sign, then a digit). */
bool startsWithInteger(std::string_view text) {
    // One sign at most is dropped: "+7" and "-3" pass, while "-", "+-3" and an empty text fail.
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

bool GameState::update(const sexp_t* first) {
    bool result = true;
    for (const sexp_t* item = first; item; item = parser::nextOf(item)) {
        // A failure is only remembered, so one bad item does not cost the items after it.
        if (!updateItem(item))
            result = false;
    }
    return result;
}

bool GameState::updateItem(const sexp_t* item) {
    const sexp_t* head = parser::firstOf(item);
    if (!parser::isAtom(head)) {
        std::cerr << "GameState::update can not get the name!\n";
        return false;
    }
    const std::string_view name = parser::atomText(head);
    // The value is fetched before the name is known; the branches below use text only after
    // checking hasValue.
    const sexp_t* value = parser::nextOf(head);
    const bool hasValue = parser::isAtom(value);
    const std::string_view text = parser::atomText(value);

    if (name == "t") {
        if (!hasValue) {
            std::cerr << "GameState::update failed get time value\n";
            return false;
        }
        if (!Time::readTimeValue(text, mGameTime)) {
            std::cerr << "GameState::update bad time value: " << text << '\n';
            return false;
        }
        return true;
    }
    if (name == "pm") {
        if (!hasValue) {
            std::cerr << "GameState::update failed get play mode value\n";
            // A mode left over from before would be misleading, so it is reset here; a failing
            // "unum" item, in contrast, keeps the old number.
            mPlayMode = serversetting::PM_UNKNOWN;
            return false;
        }
        mPlayMode = serversetting::getPlayModeByName(text);
        return true;
    }
    if (name == "unum") {
        if (!hasValue) {
            std::cerr << "GameState::update failed get unum value\n";
            return false;
        }
        // A number outside the team's range, or no number at all, is never taken as our own:
        // the agent would wait for, or play as, a player that does not exist.
        const long unum = parser::toLongLenient(text);
        // The range is checked on the long, before the cast: with a 32-bit unsigned, 4294967297
        // would otherwise turn into 1 and pass as a valid number.
        if (!startsWithInteger(text) || unum < 0 ||
            unum > static_cast<long>(configuration::Options::MAX_UNUM) ||
            !setUnum(static_cast<unsigned>(unum))) {
            std::cerr << "GameState::update bad unum value: " << text << '\n';
            return false;
        }
        return true;
    }
    if (name == "team") {
        if (!hasValue) {
            std::cerr << "GameState::update failed get team index value\n";
            setOurTeamIndex(serversetting::TI_NONE);
            return false;
        }
        // A word other than "left" or "right" clears the side, yet the item still counts as read.
        if (text == "left")
            setOurTeamIndex(serversetting::TI_LEFT);
        else if (text == "right")
            setOurTeamIndex(serversetting::TI_RIGHT);
        else
            setOurTeamIndex(serversetting::TI_NONE);
        return true;
    }
    if (name == "sl" || name == "sr")
        return true;
    std::cerr << "GameState::update unknown name: " << name << '\n';
    return false;
}

void GameState::setOurTeamIndex(serversetting::TTeamIndex side) {
    // Cleaned before use, so the atomic and the vision both get one of the three known values.
    if (side != serversetting::TI_LEFT && side != serversetting::TI_RIGHT)
        side = serversetting::TI_NONE;
    // The side is visible to other threads before the vision setup has finished. The release store
    // pairs with the acquire load in getTeamIndex.
    mTeamIndex.store(side, std::memory_order_release);
    Vision::setupObjectsVision(side);
}

bool GameState::setUnum(unsigned unum) {
    if (unum > configuration::Options::MAX_UNUM)
        return false;
    mUnum.store(unum, std::memory_order_release);
    return true;
}

std::ostream& operator<<(std::ostream& out, const GameState& state) {
    // Loaded once, so both comparisons below judge the same side even if another thread changes it
    // meanwhile.
    const serversetting::TTeamIndex side = GameState::getTeamIndex();
    const char* sideName = side == serversetting::TI_LEFT    ? "left"
                           : side == serversetting::TI_RIGHT ? "right"
                                                             : "unknown";
    return out << "(GS (t " << state.mGameTime << ")(pm " << serversetting::getPlayModeName(state.mPlayMode)
               << ")(team " << sideName << ")(unum " << GameState::getUnum() << "))";
}

}  // namespace perception
