/*
 * Keeps joint angles and rates by sensor id, fills them from HJ and UJ lists or a pose text, and
 * changes them as a whole. update picks the reader by the head word; both readers resolve the name
 * through the current humanoid model and store only after their values have been read. updateRate
 * derives rates from an earlier perception, and predict moves the angles forward by an action's
 * speeds.
 */
#include "core/perception/JointPerception.h"

#include <cmath>
#include <iostream>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/perception/SensorName.h"
#include "lib/math/Angle.h"
#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"

namespace perception {
namespace {

using robot::humanoid::Humanoid;

// An absent value inside a list is still ok; missing means that a needed list itself is not there.
enum class Reading { ok, missing, notFinite };

/**
 * One joint from an angle list and an optional rate list: angle and rate 0 when the angle list
 * has no value, the rate 0 when the rate list has none. The angle list itself must be a list.
 */
Reading readJoint(const sexp_t* angleList, const sexp_t* rateList, Joint& joint) {
    if (!parser::isList(angleList) || (rateList && !parser::isList(rateList)))
        return Reading::missing;
    // Reset first, so an early return leaves zeros and not what the caller's joint held before.
    joint = Joint();
    bool finite = true;
    if (!Joint::readValue(angleList, joint.mAngle, finite))
        return Reading::ok;
    if (!finite)
        return Reading::notFinite;
    // finite is looked at only when a rate was present, so an empty rate list leaves the rate 0
    // and the reading ok.
    if (rateList && Joint::readValue(rateList, joint.mRate, finite) && !finite)
        return Reading::notFinite;
    return Reading::ok;
}

/** Reports a failed reading of joint NAME of a kind ("HJ" or "UJ"). */
void reportReading(Reading reading, std::string_view kind, std::string_view name) {
    if (reading == Reading::missing)
        std::cerr << "can not get the " << kind << " values of " << name << '\n';
    else
        std::cerr << "the " << kind << " values of " << name << " are not finite numbers\n";
}

/** The id pairs of one side's arm and leg joints and the other side's. */
constexpr unsigned int kMirrorPairs[][2] = {{2, 6},   {3, 7},   {4, 8},   {5, 9},   {10, 16},
                                            {11, 17}, {12, 18}, {13, 19}, {14, 20}, {15, 21}};
/** The joints whose angle changes sign in the mirror. */
constexpr unsigned int kMirrorNegated[] = {3, 7, 4, 8, 5, 9, 11, 17, 15, 21};

}  // namespace

bool JointPerception::update(const sexp_t* list) {
    const sexp_t* head = parser::firstOf(list);
    // A list that starts with another list has no head word; it is passed over as a success and
    // stores nothing.
    if (parser::isList(head))
        return true;
    const std::string_view word = parser::atomText(head);
    if (word.empty())
        return false;
    // Only the first letter is compared. The reader's result is dropped, so true means that the
    // word was recognised, not that a joint was stored; failures show on standard error only.
    if (word[0] == 'H') {
        updateHJ(parser::nextOf(head));
        return true;
    }
    if (word[0] == 'U') {
        updateUJ(parser::nextOf(head));
        return true;
    }
    return false;
}

bool JointPerception::update(const std::string& text) {
    parser::SexpReader reader(text);
    // A list that fails does not stop the loop, and the result is true whatever the lists held.
    while (const parser::SexpPtr list = reader.next())
        update(list.get());
    return true;
}

bool JointPerception::updateHJ(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the HJ name!\n";
        return false;
    }
    const int id = findSensorId(core::currentHumanoid(), &Humanoid::getJointSensorId, name);
    if (id < 0) {
        std::cerr << "unknown the HJ name!" << name << '\n';
        return false;
    }
    const sexp_t* angleList = parser::nextOf(first);
    Joint joint;
    // The rate list is whatever follows the angle list; when nothing follows, the joint gets rate
    // 0.
    const Reading reading = readJoint(angleList, parser::nextOf(angleList), joint);
    if (reading != Reading::ok) {
        reportReading(reading, "HJ", name);
        return false;
    }
    mJoints[static_cast<unsigned int>(id)] = joint;
    return true;
}

bool JointPerception::updateUJ(const sexp_t* first) {
    const std::string_view name = readSensorName(first);
    if (name.empty()) {
        std::cerr << "can not get the UJ name!\n";
        return false;
    }
    const Humanoid* model = core::currentHumanoid();
    const int id = findSensorId(model, &Humanoid::getJointSensorId, name);
    if (id < 0) {
        std::cerr << "unknown the UJ name!" << name << '\n';
        return false;
    }
    // The second axis is stored under the next id: only right when NAME is a universal joint's
    // first axis, whose second axis the model names NAME'.
    if (findSensorId(model, &Humanoid::getJointSensorId, name, "'") != id + 1) {
        std::cerr << "the UJ name " << name << " is no universal joint\n";
        return false;
    }
    const sexp_t* e1 = parser::nextOf(first);
    const sexp_t* e2 = parser::nextOf(e1);
    const sexp_t* e3 = parser::nextOf(e2);
    const sexp_t* e4 = parser::nextOf(e3);
    Joint axis1;
    Joint axis2;
    Reading reading = Reading::missing;
    // Four lists are angle, rate, angle, rate; two are angle, angle with both rates 0. One or
    // three lists leave reading at missing, so the joint is refused.
    if (e3) {
        // The long form: angle and rate of each axis. Without the last rate list it is cut short.
        if (e4)
            reading = readJoint(e1, e2, axis1);
        if (reading == Reading::ok)
            reading = readJoint(e3, e4, axis2);
    } else if (e2) {
        reading = readJoint(e1, nullptr, axis1);
        if (reading == Reading::ok)
            reading = readJoint(e2, nullptr, axis2);
    }
    if (reading != Reading::ok) {
        reportReading(reading, "UJ", name);
        return false;
    }
    // Both axes are stored together after both were read, so a bad second axis cannot leave a new
    // first axis beside an old second one.
    mJoints[static_cast<unsigned int>(id)] = axis1;
    mJoints[static_cast<unsigned int>(id) + 1] = axis2;
    return true;
}

float JointPerception::jointAng(unsigned int id) const {
    const auto it = mJoints.find(id);
    // An id without a reading gives 0 and cannot be told from a joint that really stands at 0.
    return it == mJoints.end() ? 0.0f : it->second.mAngle;
}

float JointPerception::jointRate(unsigned int id) const {
    const auto it = mJoints.find(id);
    return it == mJoints.end() ? 0.0f : it->second.mRate;
}

JointPerception::AngleMap JointPerception::jointAngles() const {
    AngleMap angles;
    // The ids arrive in ascending order, so the end is the right hint and each insertion avoids a
    // search.
    for (const auto& [id, joint] : mJoints)
        angles.emplace_hint(angles.end(), id, joint.mAngle);
    return angles;
}

void JointPerception::jointAngles(AngleMap& out) const {
    // When out already holds the same ids, the angles are overwritten in place and no map node is
    // allocated. On the first differing id the loop stops, and the rebuild below discards what was
    // overwritten so far.
    if (out.size() == mJoints.size()) {
        auto o = out.begin();
        auto j = mJoints.begin();
        for (; j != mJoints.end() && o->first == j->first; ++j, ++o)
            o->second = j->second.mAngle;
        if (j == mJoints.end())
            return;
    }
    out.clear();
    for (const auto& [id, joint] : mJoints)
        out.emplace_hint(out.end(), id, joint.mAngle);
}

void JointPerception::updateRate(const JointPerception& last, float dt) {
    // Written as a negation so that a NaN dt lands here too. Without a usable time step the last
    // rates are carried over; a joint unknown to last gets 0.
    if (!(dt > 0)) {
        for (auto& [id, joint] : mJoints)
            joint.mRate = last.jointRate(id);
        return;
    }
    const float inverse = 1.0f / dt;
    for (auto& [id, joint] : mJoints) {
        // Constant-time wrap: an absurd angle must not turn into a long loop.
        const float d = math::normalizeAngle(joint.mAngle - last.jointAng(id));
        // From 179 to -179 degrees the raw difference is -358, which wraps to 2; with dt 0.02 the
        // rate is 100 degrees per second and not -17900.
        joint.mRate = d * inverse;
    }
}

bool JointPerception::predict(const boost::shared_ptr<const action::JointAction>& action, float dt) {
    // Without an action nothing moves, but the time step is held to the same rule as in the other
    // overload.
    if (!action)
        return std::isfinite(dt) && dt > 0;
    return predict(*action, dt);
}

bool JointPerception::predict(const action::JointAction& action, float dt) {
    if (!std::isfinite(dt) || !(dt > 0))
        return false;
    const float inverse = 1.0f / dt;
    const float degreesPerRadian = static_cast<float>(180.0 / math::kPi);
    const auto& speeds = action.mJointSpeeds;
    auto speed = speeds.begin();
    for (auto& [id, joint] : mJoints) {
        // Both sequences are walked side by side, which needs the speeds in ascending id order
        // like mJoints. Speeds for joints not held here are skipped, so predict adds no joint.
        while (speed != speeds.end() && speed->first < id)
            ++speed;
        if (speed == speeds.end() || speed->first != id)
            continue;  // not driven by this action: it stays as perceived
        // A speed that is not finite counts as standing still: the angle stays and the rate
        // becomes 0.
        const float s = std::isfinite(speed->second) ? speed->second : 0.0f;
        // Speeds are in radians per second, angles in degrees: speed 1 with dt 0.02 adds about
        // 1.15 degrees and gives a rate of about 57.3. The target is stored without wrapping.
        const float target = joint.mAngle + s * degreesPerRadian * dt;
        const float d = math::normalizeAngle(target - joint.mAngle);
        joint.mAngle = target;
        joint.mRate = d * inverse;
    }
    return true;
}

void JointPerception::zero() {
    const Humanoid* model = core::currentHumanoid();
    if (!model)
        return;
    const unsigned int count = static_cast<unsigned int>(model->getJointCount());
    // Indexing creates joints that had no reading, so afterwards every id below the count exists.
    // Rates already present are kept.
    for (unsigned int id = 0; id < count; ++id)
        mJoints[id].mAngle = 0;
}

void JointPerception::exchange() {
    // Whole joints are swapped, rates included, and an absent id is created with zeros. With joint
    // 3 at 30 and joint 7 at 10, the swap gives 10 and 30 and the sign change below -10 and -30.
    // Ids in neither table are untouched.
    for (const auto& pair : kMirrorPairs)
        std::swap(mJoints[pair[0]], mJoints[pair[1]]);
    for (const unsigned int id : kMirrorNegated)
        mJoints[id].mAngle = -mJoints[id].mAngle;
}

std::ostream& operator<<(std::ostream& out, const JointPerception& joints) {
    static const std::string unknown = "UnknowSensor";
    const Humanoid* model = core::currentHumanoid();
    // The NAME ANGLE form is the one operator>> takes, but rates are not written, and without a
    // model the names are lost.
    for (const auto& [id, joint] : joints.mJoints)
        out << (model ? model->getJointSensorName(id) : unknown) << ' ' << joint.mAngle << '\t';
    return out;
}

std::istream& operator>>(std::istream& in, JointPerception& joints) {
    const Humanoid* model = core::currentHumanoid();
    std::string name;
    while (in >> name) {
        float angle = 0;
        if (!(in >> angle)) {
            // Text that is no number ends the reading with the stream still failed, so the caller
            // can notice; joints read before it stay stored.
            if (!in.eof()) {
                std::cerr << "[Joint Error] the pose has no number after " << name << '\n';
                return in;
            }
            // A name at the very end without its number counts as angle 0.
            in.clear(std::ios::eofbit);
            angle = 0;
        }
        const int id = findSensorId(model, &Humanoid::getJointSensorId, name);
        if (id < 0) {
            std::cerr << "[Joint Error] the pose names the unknown joint " << name << '\n';
            // The number was already consumed, so the next word read is a name again.
            continue;
        }
        // Only the angle is set: a joint already present keeps its rate, and a name given twice
        // ends with its last angle.
        joints.mJoints[static_cast<unsigned int>(id)].mAngle = angle;
    }
    // Running out of words is the normal end of a pose.
    if (in.eof())
        in.clear(std::ios::eofbit);
    return in;
}

}  // namespace perception
