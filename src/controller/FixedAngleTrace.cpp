/*
 * Plays chains of keyframes by turning a named record into a target pose and, on each call, into
 * joint speeds toward it. Two text files fill the task and pose stores; setCurrentTask points at a
 * record in the first and copies its pose from the second into the target. control then decides by
 * the world model's clock whether to switch, keep going, step along the chain or hold, and each of
 * its paths ends in speedsToTarget. The current record is a pointer into the task store, so a
 * record must not be erased while it plays.
 */
#include "controller/FixedAngleTrace.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "controller/Timing.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/OnceReporter.h"
#include "lib/math/Angle.h"

namespace controller {
namespace {

/** How many distinct unknown names are reported before the reports stop. */
constexpr std::size_t kReportLimit = 20;

void reportUnknownTask(const std::string& name) {
    static OnceReporter reporter(kReportLimit, "[ERROR] FixedAngleTrace has no keyframe task: ",
                                 "[ERROR] FixedAngleTrace: further unknown keyframe tasks are not reported");
    // The quotes keep an empty name visible in the report.
    reporter.report("\"" + name + "\"");
}

void reportUnknownPose(const std::string& name) {
    static OnceReporter reporter(kReportLimit, "[ERROR] FixedAngleTrace has no pose: ",
                                 "[ERROR] FixedAngleTrace: further unknown poses are not reported");
    reporter.report("\"" + name + "\"");
}

}  // namespace

const std::string FixedAngleTrace::kChainEnd = "null";
const char* const FixedAngleTrace::kTaskFile = "data/nao.txt";
const char* const FixedAngleTrace::kPoseFile = "data/nao_pose.txt";

FixedAngleTrace::FixedAngleTrace() {
    init();
}

float FixedAngleTrace::now() {
    return core::WorldModel::GetSingleton().newest().mTime.mNow;
}

void FixedAngleTrace::init() {
    mTasks.clear();
    mPoses.clear();
    loadConfigFile(kTaskFile, mTasks);
    loadConfigFile(kPoseFile, mPoses);
    mCurrentTaskName.clear();
    mLastRequest.clear();
    mTaskStartTime = 0;
    mTargetPose.mJoints.clear();
    // The standing record is the resting state; without one nothing plays until a request.
    const auto squat = mTasks.find("squat");
    // Only the record is chosen here; its pose is not copied, so the target has no joints until
    // setCurrentTask runs. This also replaces the pointer that clearing the store left dangling.
    mCurrentTask = squat == mTasks.end() ? nullptr : &squat->second;
    if (!mCurrentTask)
        reportUnknownTask("squat");
}

template <class Record>
bool FixedAngleTrace::loadConfigFile(const std::string& path, std::map<std::string, Record>& store) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "FixedAngleTrace can not open file: " << path << '\n';
        return false;
    }
    std::string name;
    std::string line;
    std::string buffer;
    // getline fails at the end of the file and on any read error alike: both end the loading.
    while (std::getline(in, name)) {
        if (name.empty() || name[0] == '#')
            continue;
        // End of file already reached here means the name line had no line end, so no data can
        // follow it.
        if (in.eof()) {
            std::cerr << "FixedAngleTrace data breaks: " << name << '\n';
            return false;
        }
        buffer.clear();
        while (std::getline(in, line) && !line.empty()) {
            if (line[0] == '#')
                continue;
            buffer += line;
            // The blank keeps the last field of one line apart from the first field of the next.
            buffer += ' ';
        }
        std::istringstream text(buffer);
        // The entry is created even when no data follows the name. A repeated name is read into
        // the existing entry, so task fields missing from the later record keep their earlier
        // values.
        text >> store[name];
    }
    if (in.bad()) {
        std::cerr << "FixedAngleTrace can not read file: " << path << '\n';
        return false;
    }
    return true;
}

// The template body is visible only in this source file, so other callers can link to just these
// two instantiations.
template bool FixedAngleTrace::loadConfigFile(const std::string&, TaskMap&);
template bool FixedAngleTrace::loadConfigFile(const std::string&, PoseMap&);

FixedAngleTrace::ActionPtr FixedAngleTrace::speedsToTarget(float time) const {
    return Timing::control(core::WorldModel::GetSingleton().mPredictedPerception, mTargetPose, time);
}

void FixedAngleTrace::setCurrentTask(const std::string& name) {
    // name may be a field of the record being replaced: keep a copy.
    const std::string requested = name;
    mTaskStartTime = now();
    const auto record = mTasks.find(requested);
    if (record == mTasks.end()) {
        reportUnknownTask(requested);
        mCurrentTaskName = kChainEnd;
        mCurrentTask = nullptr;
        return;
    }
    mCurrentTaskName = requested;
    mCurrentTask = &record->second;
    const auto pose = mPoses.find(mCurrentTask->mPoseName);
    if (pose == mPoses.end()) {
        // The record stays current: its duration still runs and its chain goes on, unlike after an
        // unknown task name.
        reportUnknownPose(mCurrentTask->mPoseName);
        mTargetPose.mJoints.clear();
        return;
    }
    // Mirroring works on this copy, so the stored pose stays as loaded.
    mTargetPose = pose->second;
    if (mCurrentTask->mMirror)
        mTargetPose.exchange();
}

FixedAngleTrace::ActionPtr FixedAngleTrace::control(const std::string& name) {
    // The comparison is with the record now playing, not with the last request. If "a" leads to an
    // interruptible "b", asking for "a" again during "b" goes back to "a".
    if (mCurrentTask && mCurrentTask->mInterruptible && name != mCurrentTaskName) {
        mLastRequest = name;
        setCurrentTask(name);
        return speedsToTarget(mCurrentTask ? mCurrentTask->mPoseDuration : kHoldTime);
    }
    if (mCurrentTask) {
        const float remaining = mTaskStartTime + mCurrentTask->mPoseDuration - now();
        // Less than 5 ms left counts as finished: a 0.2 s record started at 10.0 is over at
        // 10.196. The next record is timed from the current clock, not from the planned end, and
        // one call moves at most one step.
        if (remaining > 0.005f)
            return speedsToTarget(remaining);
        if (mCurrentTask->mNextTask != kChainEnd) {
            setCurrentTask(mCurrentTask->mNextTask);
            return speedsToTarget(mCurrentTask ? mCurrentTask->mPoseDuration : kHoldTime);
        }
    }
    // The record pointer is kept, so an interruptible last record still lets the next request for
    // any name but "null" start a task.
    mCurrentTaskName = kChainEnd;
    return speedsToTarget(kHoldTime);
}

FixedAngleTrace::ActionPtr FixedAngleTrace::controlPreferThan(const std::string& name,
                                                              const std::string& preferredOver) {
    // This start ignores the interruptible flag. With "a" as the last request, asking for "b"
    // preferred over "a" cuts "a" short, while repeating "b" afterwards just continues it. After a
    // chain has ended, even the same name starts again.
    if (mCurrentTaskName == kChainEnd ||
        (name != mLastRequest && (preferredOver == "*" || preferredOver == mLastRequest))) {
        mLastRequest = name;
        setCurrentTask(name);
    }
    return control(name);
}

float FixedAngleTrace::calTaskTime(const std::string& name) const {
    float total = 0;
    std::set<const Task*> visited;
    for (auto record = mTasks.find(name); record != mTasks.end() && record->first != kChainEnd;
         record = mTasks.find(record->second.mNextTask)) {
        // Records are told apart by address. For "a" (0.2 s) leading to "b" (0.3 s) and back to
        // "a", the sum stops at 0.5.
        if (!visited.insert(&record->second).second)
            break;
        total += record->second.mPoseDuration;
    }
    return total;
}

bool FixedAngleTrace::isPoseReached(const std::string& poseName, float tolerance) const {
    const auto pose = mPoses.find(poseName);
    if (pose == mPoses.end())
        return true;
    const perception::JointPerception& perceived = core::WorldModel::GetSingleton().newest().mJointPerception;
    for (const auto& [id, joint] : pose->second.mJoints) {
        const float difference = math::normalizeAngle(perceived.jointAng(id) - joint.mAngle);
        // Written as a negation so that a NaN difference counts as not reached.
        if (!(std::fabs(difference) <= tolerance))
            return false;
    }
    return true;
}

FixedAngleTrace::ActionPtr FixedAngleTrace::continueTask() {
    // A copy: control may change the current name.
    const std::string name = mCurrentTaskName;
    return control(name);
}

std::string FixedAngleTrace::getCurrentPose() const {
    return mCurrentTask ? mCurrentTask->mPoseName : std::string();
}

// Only the stores are written, in name order, so comment lines in the existing files are lost. The
// blank line after each record is what ends it when loadConfigFile reads it back.
void FixedAngleTrace::saveToFile() const {
    std::ofstream tasks(kTaskFile, std::ios::trunc);
    std::cout << "save " << mTasks.size() << std::endl;
    for (const auto& [name, task] : mTasks)
        tasks << name << '\n' << task << "\n\n";
    std::ofstream poses(kPoseFile, std::ios::trunc);
    for (const auto& [name, pose] : mPoses)
        poses << name << '\n' << pose << "\n\n";
}

bool FixedAngleTrace::addPose(const std::string& name, const perception::JointPerception& pose) {
    const bool isNew = mPoses.count(name) == 0;
    // A pose already being played is not affected, because the target is a copy made when its
    // record started.
    mPoses[name] = pose;
    return isNew;
}

bool FixedAngleTrace::addTask(const std::string& name, const Task& task) {
    const bool isNew = mTasks.count(name) == 0;
    // Assigning in place keeps the address of an existing record, so a replaced record that is
    // playing takes its new duration and successor at the next control call.
    mTasks[name] = task;
    return isNew;
}

bool FixedAngleTrace::changeTask(std::string name, Task task) {
    const auto record = mTasks.find(name);
    if (record == mTasks.end())
        return false;
    task.mMirror = record->second.mMirror;
    record->second = task;
    return true;
}

// Each field goes through a local because a failed extraction can overwrite its variable, for
// instance with zero. A record that lacks the mirror field keeps its old flag but leaves the
// stream failed.
std::istream& operator>>(std::istream& in, FixedAngleTrace::Task& task) {
    std::string poseName;
    if (!(in >> poseName))
        return in;
    task.mPoseName = poseName;
    float duration = 0;
    if (!(in >> duration))
        return in;
    task.mPoseDuration = duration;
    bool interruptible = false;
    if (!(in >> interruptible))
        return in;
    task.mInterruptible = interruptible;
    int reserved = 0;
    if (!(in >> reserved))
        return in;
    task.mReserved = reserved;
    std::string next;
    if (!(in >> next))
        return in;
    task.mNextTask = next;
    bool mirror = false;
    if (in >> mirror)
        task.mMirror = mirror;
    return in;
}

std::ostream& operator<<(std::ostream& out, const FixedAngleTrace::Task& task) {
    // General notation with six digits is forced whatever the caller had set, so 0.4 is written as
    // "0.4"; the caller's format is put back at the end. The flags are written as 1 or 0, which
    // the reader's default bool format expects.
    const std::streamsize precision = out.precision(6);
    const std::ios_base::fmtflags flags = out.flags();
    out.unsetf(std::ios_base::floatfield);
    out << task.mPoseName << ' ' << task.mPoseDuration << ' ' << (task.mInterruptible ? 1 : 0) << ' '
        << task.mReserved << ' ' << task.mNextTask << ' ' << (task.mMirror ? 1 : 0);
    out.precision(precision);
    out.flags(flags);
    return out;
}

}  // namespace controller
