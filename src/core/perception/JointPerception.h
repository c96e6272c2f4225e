#pragma once

#include <iosfwd>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/perception/BasicPerception.h"
#include "core/perception/Joint.h"

namespace action {
class JointAction;
}

namespace perception {

/**
 * The joint angles and rates of one perception, by joint id of the current robot model, from
 * the "HJ" and "UJ" lists (the wire names the joints; the model gives their ids). It is also the
 * joint-angle vocabulary of the motion layer: the keyframe player reads and writes its text form
 * as poses and mirrors it, the controllers read the angles, and the world model predicts it
 * forward with the last joint command. Built on the thread that parses the message; read and
 * changed afterwards only by the thread that owns it (the think thread, or the keyframe player's).
 */
class JointPerception : public BasicPerception {
public:
    using JointMap = std::map<unsigned int, Joint>;
    using AngleMap = std::map<unsigned int, float>;

    /**
     * Takes a whole list, head word included: a head word beginning with 'H' is read as an "HJ"
     * list, with 'U' as a "UJ" list, and true is returned whatever that reading gives; a list
     * as head also gives true and does nothing; any other head, or none, gives false.
     */
    bool update(const sexp_t* list) override;

    /** Reads every top-level list of the text with update(list); true. */
    bool update(const std::string& text);

    /**
     * (HJ (n NAME) (ax ANGLE) [(rt RATE)]); first is the element after "HJ". Stores the reading
     * under the model's id of NAME (an angle list without a value stores 0 and 0) and returns
     * true. A missing or unknown name, a missing angle list or a value that is not finite is
     * reported on standard error and stores nothing.
     */
    bool updateHJ(const sexp_t* first);

    /**
     * (UJ (n NAME) (ax1 A1) (ax2 A2)), both axes with rate 0, or the long form
     * (UJ (n NAME) (ax1 A1) (rt1 R1) (ax2 A2) (rt2 R2)); NAME's id takes the first axis and the
     * next id the second. Failures as for updateHJ, and also a list cut short or a NAME that is
     * not a universal joint's; nothing is stored then.
     */
    bool updateUJ(const sexp_t* first);

    /** The angle of id; 0 when there is no reading. */
    float jointAng(unsigned int id) const;
    /** The rate of id; 0 when there is no reading. */
    float jointRate(unsigned int id) const;
    /** Every id with its angle. */
    AngleMap jointAngles() const;
    /**
     * Every id with its angle, into out (which then holds nothing else). The nodes of out are
     * reused when it holds the same ids, as it does every cycle after the first.
     */
    void jointAngles(AngleMap& out) const;

    /**
     * Rates from the previous reading over dt seconds: the angle difference wrapped into
     * [-180, 180] over dt (an id missing from last counts as angle 0). With dt not above 0 each
     * joint takes the rate last has for it instead (0 when none); angles are untouched.
     */
    void updateRate(const JointPerception& last, float dt);

    /**
     * Moves the joints by the action's speeds (radians per second) over dt seconds: a joint with
     * a speed s goes to angle + s x 180 / pi x dt and its rate becomes the wrapped change over
     * dt. A joint the action names no speed for keeps its reading, angle and rate: the head and
     * the body are commanded by separate actions, and the one that does not drive a joint says
     * nothing of where it goes. A speed that is not finite counts as 0 (the command sends 0 for
     * it). A null action changes nothing. False, nothing changed, when dt is not a finite number
     * above 0.
     */
    bool predict(const boost::shared_ptr<const action::JointAction>& action, float dt);
    bool predict(const action::JointAction& action, float dt);

    /** Angle 0 for every joint id of the model; missing entries get rate 0, rates are kept. */
    void zero();

    /**
     * The left/right mirror of the joints: swaps the readings of the arm and leg id pairs
     * (2-6, 3-7, 4-8, 5-9, 10-16 ... 15-21), then negates the angles of the joints that turn
     * about the sideways-mirrored axes (3, 7, 4, 8, 5, 9, 11, 17, 15, 21). Every id of the pairs
     * is created when missing; the head and ids above 21 are untouched. Applied twice it gives
     * back the original readings.
     */
    void exchange();

    JointMap mJoints;
};

/**
 * The pose text: per joint in id order the model's sensor name, a blank, the angle (with the
 * stream's number settings) and a tab. Rates are not written. Ids the model does not name are
 * written as "UnknowSensor".
 */
std::ostream& operator<<(std::ostream& out, const JointPerception& joints);

/**
 * Reads a pose text: pairs of a joint sensor name and an angle until the stream ends. A pair's
 * angle replaces the joint's angle (the entry is created with rate 0 when missing; a present rate
 * is kept); a name at the end without a number stores 0. A name the model does not know is
 * reported and skipped. A number that does not read stops the reading with the stream failed;
 * a text read to its end leaves the stream at its end without failure.
 */
std::istream& operator>>(std::istream& in, JointPerception& joints);

}  // namespace perception
