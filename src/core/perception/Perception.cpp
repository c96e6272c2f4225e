/*
 * Turns one server message into filled perceptors and then carries the joint state forward in
 * time. The constructor takes the text list by list and dispatch picks the perceptor by head word;
 * a failure in one list is reported and the next list is still read. Afterwards update derives
 * joint rates from an earlier perception, and predict moves the joints by an action. Run update
 * before predict, because predict changes the angles and possibly the time that update compares.
 */
#include "core/perception/Perception.h"

#include <cmath>
#include <iostream>
#include <string>

#include "core/action/Actions.h"
#include "core/action/JointAction.h"
#include "lib/OnceReporter.h"
#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"

namespace perception {
namespace {

/** Distinct unknown head words reported before the rest go unreported. */
constexpr std::size_t kMaxReportedUnknownWords = 32;

/** " Perception unknow name: WORD", once per word in the process and for a few words only. */
void reportUnknownWord(std::string_view word) {
    // A function-level static gives the whole process one reporter, which is how a word is
    // remembered from one message to the next.
    static OnceReporter reporter(
        kMaxReportedUnknownWords, " Perception unknow name: ",
        " Perception: too many unknown list names; further ones are skipped silently");
    reporter.report(word);
}

void reportFailed(std::string_view word) {
    std::cerr << " Perception update failed: " << word << '\n';
}

}  // namespace

bool Perception::isUnreadServerList(std::string_view word) {
    // The agent state (battery, temperature) and the HMDP perceptor's replies of other robot
    // set-ups: nothing this agent uses.
    return word == "AgentState" || word == "HMDP";
}

Perception::Perception(std::string_view text) {
    parser::SexpReader reader(text);
    while (const parser::SexpPtr list = reader.next())
        dispatch(list.get());
    // Tested before endedCleanly so that a message nested too deep gets this line alone.
    if (reader.tooDeep())
        std::cerr << " Perception message nests too deep; it is skipped\n";
    else if (!reader.endedCleanly())
        std::cerr << " Perception message is cut off or unbalanced; the rest is skipped\n";
}

void Perception::dispatch(const sexp_t* list) {
    if (!parser::isList(list)) {
        std::cerr << " Perception skips text outside a list: " << parser::atomText(list) << '\n';
        return;
    }
    const sexp_t* head = parser::firstOf(list);
    if (parser::isList(head))
        return;
    // The head is neither a list nor an atom here, which leaves the list without elements.
    if (!parser::isAtom(head)) {
        std::cerr << " Perception skips an empty list\n";
        return;
    }
    const std::string_view word = parser::atomText(head);
    // Perceptors receive the element after the head word, not the list itself.
    const sexp_t* first = parser::nextOf(head);
    bool ok = true;
    if (word == "HJ") {
        ok = mJointPerception.updateHJ(first);
    } else if (word == "UJ") {
        ok = mJointPerception.updateUJ(first);
    } else if (word == "TCH") {
        // A fresh object for each list, so readings of an earlier one do not mix in and copies
        // sharing the old object keep it unchanged. It stays in place even when its update fails.
        mTouch.reset(new Touch());
        ok = mTouch->update(first);
    } else if (word == "FRP") {
        ok = mForceResistance.update(first);
    } else if (word == "See") {
        mVision.reset(new Vision());
        ok = mVision->update(first);
    } else if (word == "time") {
        ok = mTime.update(first);
    } else if (word == "GYR") {
        ok = mGyroRate.update(first);
    } else if (word == "ACC") {
        ok = mAccelerometer.update(first);
    } else if (word == "GS") {
        ok = mGameState.update(first);
    } else if (word == "hear") {
        // Added only after it has read well, and ok is left true, so a refused message produces no
        // failure line. Several heard messages of one perception are kept in the order they came.
        boost::shared_ptr<Hear> hear(new Hear());
        if (hear->update(first))
            mHears.push_back(hear);
    } else if (!isUnreadServerList(word)) {
        reportUnknownWord(word);
    }
    if (!ok)
        reportFailed(word);
}

bool Perception::update(const Perception& last) {
    const float dt = mTime.mNow - last.mTime.mNow;
    // Written as a negation so that a dt that is not a number is refused too. With times 10.02 and
    // 10.04, a joint going from 90 to 92 degrees gets a rate of about 100 degrees per second.
    if (!(dt > 0))
        return false;
    mJointPerception.updateRate(last.mJointPerception, dt);
    return true;
}

bool Perception::predict(const boost::shared_ptr<const action::Action>& action, float dt, bool advanceTime) {
    if (!std::isfinite(dt) || !(dt > 0))
        return false;
    // The time moves here and not in predictAction, which calls itself for bundles and would
    // otherwise advance it once per member. When several actions cover the same dt, only one call
    // may pass advanceTime as true.
    if (advanceTime) {
        mTime.mNow += dt;
        mTime.mStep = dt;
    }
    return predictAction(action.get(), dt);
}

bool Perception::predictAction(const action::Action* action, float dt) {
    // A null action fails both casts and ends in the final true. Members of a bundle work on the
    // same joints in turn, each starting from the angles the previous one left.
    if (const auto* bundle = dynamic_cast<const action::Actions*>(action)) {
        for (const action::Actions::ActionPtr& member : bundle->getActions()) {
            if (!predictAction(member.get(), dt))
                return false;
        }
        return true;
    }
    if (const auto* joints = dynamic_cast<const action::JointAction*>(action))
        return mJointPerception.predict(*joints, dt);
    return true;
}

std::ostream& operator<<(std::ostream& out, const Perception& perception) {
    out << perception.mTime << '\n';
    if (perception.mVision)
        out << *perception.mVision << '\n';
    out << perception.mJointPerception << '\n'
        << perception.mGyroRate << '\n'
        << perception.mAccelerometer << '\n';
    if (perception.mTouch)
        out << *perception.mTouch << '\n';
    return out << perception.mForceResistance << '\n';
}

}  // namespace perception
