#pragma once

#include <iosfwd>
#include <map>

#include "core/perception/BasicPerception.h"
#include "lib/math/TVector.h"

namespace perception {

/**
 * The foot force readings of one perception, from (FRP (n NAME) (c X Y Z) (f X Y Z)), by the
 * model's force sensor id (on the Nao the bone id of the foot that carries it). A foot without a
 * reading in a message has no ground contact. Built on the thread that parses the message, read
 * by the think thread after the hand-over.
 */
class ForceResistance : public BasicPerception {
public:
    /** One reading, in the sensor's frame. */
    struct FeedBack {
        /** The contact point, metres (list "c"). */
        math::TVector<float, 3> mPoint;
        /** The force, newtons (list "f"). */
        math::TVector<float, 3> mForce;
    };

    /**
     * Stores point and force under the id of NAME when both lists are complete (each value
     * wholly a finite number); otherwise reports and stores nothing.
     */
    bool update(const sexp_t* first) override;

    std::map<unsigned int, FeedBack> mFeedBacks;
};

/** "(FRP (n NAME (c X Y Z)(f X Y Z))...)". */
std::ostream& operator<<(std::ostream& out, const ForceResistance& force);

}  // namespace perception
