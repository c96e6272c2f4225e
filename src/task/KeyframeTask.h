#pragma once

#include <string>

#include "task/Task.h"

namespace task {

/**
 * A motion task that plays one keyframe chain of the keyframe player (controller::FixedAngleTrace)
 * for as long as that chain lasts: its duration is the chain's time, 0 when the player has no
 * such record (the task is then done at once). Every perform requests the chain with "*", so the
 * player starts it on the first request and plays it through.
 *
 * The base of the falls and get-ups. Whoever queues one owns it through the queue's shared
 * pointer; think thread only.
 */
class KeyframeTask : public Task {
public:
    /** Whether the task may be cut short: as its constructor (or a derived rule) decided. */
    bool isTerminable() const override;
    /** Done once the chain's time has run out (isDoneByTime). */
    bool isDone() const override;
    /** Stamps the start time on the first call and returns this cycle's request of the chain. */
    ActionPtr perform() override;

    /** The remaining time is below a millisecond. */
    bool isDoneByTime() const;
    /** The first record of the chain this task plays; empty when it plays none. */
    const std::string& getKeyframeTask() const { return mKeyframeTask; }

protected:
    /** Plays keyframeTask for its chain time; not terminable unless terminable. */
    KeyframeTask(const std::string& keyframeTask, Task* parent, bool terminable = false);

    /** Plays another chain from now on; the duration becomes that chain's time. */
    void setKeyframeTask(const std::string& keyframeTask);
    /** This cycle's request of the chain, without stamping anything. */
    ActionPtr request() const;

    bool mTerminable;
    std::string mKeyframeTask;
};

}  // namespace task
