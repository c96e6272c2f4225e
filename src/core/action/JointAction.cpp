/*
 * Keeps joint speeds in a map by id and turns them into effector commands. The current model
 * supplies the ids for fill() and the names for command(), so without a model the first sets
 * nothing and the second returns an empty text. Speeds are given in degrees and stored in radians.
 */
#include "core/action/JointAction.h"

#include <atomic>
#include <cmath>
#include <iostream>

#include "core/CurrentHumanoid.h"
#include "core/action/CommandText.h"
#include "lib/math/Angle.h"

namespace action {
namespace {

/** Room for "(NAME S)" with a long name and the longest float text. */
constexpr std::size_t kHingeListSize = 32;
/** Room for "(NAME S1 S2)". */
constexpr std::size_t kUniversalListSize = 48;

void appendSpeed(std::string& out, float speed) {
    if (!std::isfinite(speed)) {
        static std::atomic<bool> reported{false};
        // The exchange lets just one caller see false, even when several threads get here
        // together.
        if (!reported.exchange(true))
            std::cerr << "[WARNING] a joint speed is not a finite number; it is sent as 0\n";
        speed = 0;
    }
    appendFloat(out, speed);
}

}  // namespace

JointAction::JointAction() {
    fill(0);
}

float JointAction::toRadians(float deg) {
    // For example, 90 degrees become about 1.5708.
    return static_cast<float>(static_cast<double>(deg) * math::kPi / 180.0);
}

void JointAction::fill(float deg) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (!model)
        return;
    const float speed = toRadians(deg);
    for (const auto& entry : model->getHingeEffectorNames()) {
        if (entry.first > 1)
            mJointSpeeds[entry.first] = speed;
    }
    for (const auto& entry : model->getUniversalEffectorNames()) {
        if (entry.first > 1)
            mJointSpeeds[entry.first] = speed;
        // The second axis is tested by its own id: an effector with id 0 covers 0 and 1 and is
        // skipped whole, while one with id 1 still gets id 2 set.
        if (entry.first + 1 > 1)
            mJointSpeeds[entry.first + 1] = speed;
    }
}

void JointAction::set4Search(unsigned int id, float deg) {
    if (id <= 1)
        mJointSpeeds[id] = toRadians(deg);
}

std::string JointAction::command() const {
    std::string text;
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (!model)
        return text;
    const auto& hinges = model->getHingeEffectorNames();
    const auto& universals = model->getUniversalEffectorNames();
    text.reserve(hinges.size() * kHingeListSize + universals.size() * kUniversalListSize);

    // Both maps are in ascending id: one walk through the speeds serves every hinge.
    auto speed = mJointSpeeds.begin();
    for (const auto& [id, name] : hinges) {
        // Skips speeds whose id has no hinge. With speeds for 2, 3 and 5 and hinges 2 and 5, the
        // walk passes over 3 and writes 2 and 5.
        while (speed != mJointSpeeds.end() && speed->first < id)
            ++speed;
        if (speed == mJointSpeeds.end())
            break;
        // This hinge has no speed; the iterator stays put, as its larger id may match a later
        // hinge.
        if (speed->first != id)
            continue;
        text += '(';
        text += name;
        text += ' ';
        appendSpeed(text, speed->second);
        text += ')';
    }
    for (const auto& [id, name] : universals) {
        const auto first = mJointSpeeds.find(id);
        const auto second = mJointSpeeds.find(id + 1);
        const bool hasFirst = first != mJointSpeeds.end();
        const bool hasSecond = second != mJointSpeeds.end();
        // One axis is enough to write the list, since the command always carries two numbers.
        if (!hasFirst && !hasSecond)
            continue;
        text += '(';
        text += name;
        text += ' ';
        appendSpeed(text, hasFirst ? first->second : 0.0f);
        text += ' ';
        appendSpeed(text, hasSecond ? second->second : 0.0f);
        text += ')';
    }
    return text;
}

}  // namespace action
