#include "core/perception/Hear.h"

#include <cmath>
#include <iostream>
#include <string_view>

#include "core/PublishedGameTime.h"
#include "core/perception/GameState.h"
#include "core/perception/Message.h"
#include "core/perception/Time.h"
#include "core/perception/Vision.h"
#include "lib/NumberText.h"
#include "lib/sexp/Sexp.h"

namespace perception {

bool Hear::update(const sexp_t* first) {
    // Newer servers put the speaker's team first: their lists have four elements, the older
    // ones three. The count decides, since a team name may look like a number.
    int count = 0;
    for (const sexp_t* e = first; e && count < 4; e = parser::nextOf(e))
        ++count;
    const bool teamForm = count >= 4;
    const sexp_t* element = first;
    if (teamForm) {
        if (!parser::isAtom(first) || parser::atomText(first).empty()) {
            std::cerr << "[Hear Perception] can not get the team\n";
            return false;
        }
        mTeamName = std::string(parser::atomText(first));
        element = parser::nextOf(first);
    }

    if (!parser::isAtom(element) || !Time::readTimeValue(parser::atomText(element), mTime)) {
        std::cerr << "[Hear Perception] can not get time\n";
        return false;
    }
    element = parser::nextOf(element);
    if (!parser::isAtom(element)) {
        std::cerr << "[Hear Perception] can not get direction\n";
        return false;
    }
    if (parser::isAtom(element, "self")) {
        mIsSelf = true;
    } else {
        const double direction = parser::toDoubleLenient(parser::atomText(element));
        if (!std::isfinite(direction)) {
            std::cerr << "[Hear Perception] can not get direction\n";
            return false;
        }
        mIsSelf = false;
        mDirection = static_cast<float>(direction);
    }
    element = parser::nextOf(element);
    if (!parser::isAtom(element)) {
        std::cerr << "[Hear Perception] can not get the message\n";
        return false;
    }
    mMessage = std::string(parser::atomText(element));
    return accept();
}

bool Hear::accept() const {
    if (!mTeamName.empty() && mTeamName != Vision::getOurTeamName())
        return false;
    const char ourLetter = GameState::getTeamIndex() == serversetting::TI_LEFT ? 'L' : 'R';
    if (mMessage.empty() || mMessage[0] != ourLetter)
        return false;

    std::string_view rest = std::string_view(mMessage).substr(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    const long stamp = parser::toLongLenient(rest);
    if (stamp < 0 || stamp > 99)
        return false;

    // mTime is at most Time::MAX_TIME, so the hundredths fit a long. Rounded, as the speaker
    // rounds its stamp: the float read from "0.12" is a little less than 0.12, and cut towards
    // zero it would make a message of this very cycle one from the future.
    const long diff = std::lround(static_cast<double>(mTime) * 100.0) - stamp;
    if (diff < 0) {
        std::cerr << "[Hear Perception] this message comes from future\n";
        return false;
    }
    if (diff % 100 > MAX_AGE) {
        reportTooOld(diff % 100);
        return false;
    }

    Message direct;
    Message sen1;
    if (!direct.DestructDirectMsg(mMessage.c_str()) && !sen1.DestructSen1(mMessage.c_str())) {
        std::cerr << "[Hear Perception] drops a message that does not decode: " << mMessage << '\n';
        return false;
    }
    return true;
}

void Hear::reportTooOld(long age) const {
    std::cerr << "nowTime";
    if (const std::optional<float> now = core::PublishedGameTime::newest())
        std::cerr << *now;
    else
        std::cerr << "(none)";
    std::cerr << " hear message : " << mTime << ' ' << (mIsSelf ? 1 : 0) << ' ' << mDirection << ' '
              << mMessage << '\n'
              << "[Hear Perception] this message is too old!!!and t is" << age << '\n';
}

}  // namespace perception
