#pragma once

#include <iosfwd>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/perception/JointPerception.h"
#include "lib/Singleton.h"

namespace action {
class Action;
}

namespace controller {

/**
 * The keyframe player: plays named joint poses one after another. Keyframe tasks and poses come
 * from "data/nao.txt" and "data/nao_pose.txt", read once when the player is built. A keyframe
 * task names a pose, the time in which to reach it, whether a request for another task may cut
 * it short, the task that follows it ("null" ends a chain) and whether the pose is played
 * left/right mirrored.
 *
 * Callers request a task by name every cycle and send the joint-speed action they get back: the
 * speeds that bring the joints from the world model's predicted angles to the pose as the time
 * runs out. When the time is up the player moves on along the chain; at the end it holds the last
 * pose. The stores and the current name are public: the kicks read them.
 *
 * A name that no record holds is reported once on standard error and ends the chain (the last
 * pose is held); a pose that the store lacks is reported once and plays as no targets (the joints
 * stop). Process-wide (Singleton); the think thread is its only user.
 */
class FixedAngleTrace : public Singleton<FixedAngleTrace> {
public:
    /** One keyframe task record, in the order of its fields in the file. */
    struct Task {
        std::string mPoseName;
        float mPoseDuration = 0;
        bool mInterruptible = false;
        /** Read from the file and written back; nothing interprets it. */
        int mReserved = 0;
        std::string mNextTask;
        bool mMirror = false;
    };
    using TaskMap = std::map<std::string, Task>;
    using PoseMap = std::map<std::string, perception::JointPerception>;
    using ActionPtr = boost::shared_ptr<action::Action>;

    /** The name that ends a chain, and the current name once a chain has ended. */
    static const std::string kChainEnd;
    /** The file of keyframe tasks and the file of poses, relative to the working directory. */
    static const char* const kTaskFile;
    static const char* const kPoseFile;
    /** The time in which an ended chain keeps aiming at its last pose, every cycle anew. */
    static constexpr float kHoldTime = 0.39999998f;

    /**
     * Registers the singleton and loads both files (init). A file that cannot be read is
     * reported and leaves its store empty; the player still works and plays nothing.
     */
    FixedAngleTrace();

    /**
     * Requests task name: (re)starts it when nothing plays, or when name is not the last request
     * and preferredOver is "*" or the last request; otherwise continues what plays (see control).
     */
    ActionPtr controlPreferThan(const std::string& name, const std::string& preferredOver);

    /**
     * One cycle of task name: switches to it when the playing record is interruptible, else goes
     * on with the playing record, moving along its chain when its time is up, and holding the
     * last pose once the chain has ended.
     */
    ActionPtr control(const std::string& name);

    /**
     * Starts the record name now: its pose (mirrored when the record says so) becomes the target.
     * A name no record holds is reported once and ends the chain, the target kept.
     */
    void setCurrentTask(const std::string& name);

    /**
     * The time of the chain that starts at name: the sum of its records' durations up to "null",
     * a name no record holds, or a record met a second time (a chain that loops).
     */
    float calTaskTime(const std::string& name) const;

    /**
     * Whether every joint of the pose is within tolerance degrees of the newest perceived angle
     * (0 for a joint the perception lacks), compared unmirrored; true for a pose the store lacks.
     */
    bool isPoseReached(const std::string& poseName, float tolerance) const;

    /** Empties both stores and loads both files; the playing state is cleared. */
    void init();

    /**
     * Reads one file of records into store: a name line, then data lines up to an empty line;
     * lines starting with "#" are comments. False, with the records read so far kept, when the
     * file cannot be opened or read, or when it ends on a name line without a line end.
     */
    template <class Record>
    static bool loadConfigFile(const std::string& path, std::map<std::string, Record>& store);

    /** control of the playing record's name. */
    ActionPtr continueTask();
    /** The playing record's pose name; empty when no record plays. */
    std::string getCurrentPose() const;
    /** Writes both stores back to their files, in the format they are read in. */
    void saveToFile() const;
    /** Stores a pose under name, replacing any; true when the name was new. */
    bool addPose(const std::string& name, const perception::JointPerception& pose);
    /** Stores a record under name, replacing any; true when the name was new. */
    bool addTask(const std::string& name, const Task& task);
    /** Overwrites the record name, keeping its mirror flag; false when there is none. */
    bool changeTask(std::string name, Task task);

    /** The record being played; null when none (before "squat" exists, or after an unknown name). */
    const Task* getCurrentTask() const { return mCurrentTask; }
    const std::string& getLastRequest() const { return mLastRequest; }
    float getTaskStartTime() const { return mTaskStartTime; }
    const perception::JointPerception& getTargetPose() const { return mTargetPose; }

    TaskMap mTasks;
    PoseMap mPoses;
    /** The record that plays: a task name, "null" once a chain has ended, empty before any request. */
    std::string mCurrentTaskName;

private:
    /** Speeds toward the target pose, reached in time seconds. */
    ActionPtr speedsToTarget(float time) const;
    /** The game time of the world model's newest perception. */
    static float now();

    std::string mLastRequest;
    float mTaskStartTime = 0;
    const Task* mCurrentTask = nullptr;
    perception::JointPerception mTargetPose;
};

/** Reads a record's six blank-separated fields; fields after the first that fails keep their values. */
std::istream& operator>>(std::istream& in, FixedAngleTrace::Task& task);
/** Writes the six fields on one line, blank-separated, with no line end. */
std::ostream& operator<<(std::ostream& out, const FixedAngleTrace::Task& task);

}  // namespace controller
