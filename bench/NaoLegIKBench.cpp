// The Nao's leg inverse kinematics as motion control runs it: one leg near the standing pose,
// both legs of one control cycle, a solve that needs its second attempt and one that fails after
// both attempts (the most work a leg can cost).

#include <iostream>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "robot/humanoid/Nao.h"

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;

namespace {

constexpr unsigned int kLeftFirst = 16;
constexpr unsigned int kRightFirst = 10;

/** Knees bent as the walk stands, both legs, and the head; every joint present as in the agent. */
Humanoid::AngleMap standingPose() {
    Humanoid::AngleMap angles;
    for (unsigned int id = 0; id < bench::quietNao().getJointCount(); ++id)
        angles[id] = 0;
    for (const unsigned int first : {kLeftFirst, kRightFirst}) {
        angles[first + 2] = 30;
        angles[first + 3] = -60;
        angles[first + 4] = 30;
    }
    return angles;
}

Matrix torso() {
    return bench::quietNao().getBone(Humanoid::BODY)->getGlobalMat();
}

Matrix standingFoot(Humanoid::ESkeleton foot) {
    Humanoid::MatrixMap mats;
    bench::quietNao().forwardKinematics(Humanoid::BODY, torso(), standingPose(), mats);
    return mats.at(bench::quietNao().getBoneId(foot));
}

/** Puts the leg's six angles back to their start values without copying the map. */
void resetLeg(Humanoid::AngleMap& angles, const Humanoid::AngleMap& start, unsigned int first) {
    for (unsigned int id = first; id < first + 6; ++id) {
        const auto it = start.find(id);
        if (it == start.end())
            angles.erase(id);
        else
            angles[id] = it->second;
    }
}

void solveRepeatedly(benchmark::State& state, bool left, const Matrix& foot, const Humanoid::AngleMap& start,
                     bool expected) {
    const Nao& model = bench::quietNao();
    const Matrix body = torso();
    Humanoid::AngleMap angles = start;
    bool asExpected = true;
    for (auto _ : state) {
        resetLeg(angles, start, left ? kLeftFirst : kRightFirst);
        asExpected &= model.legInverseKinematics(left, body, foot, angles) == expected;
        benchmark::DoNotOptimize(angles);
    }
    if (!asExpected)
        state.SkipWithError(expected ? "the solve failed" : "the solve succeeded");
}

// One leg of a step: the foot 1 cm forward and 5 mm up from the standing pose, which is where the
// last cycle's angles put it.
void BM_NaoLegIKStandingStep(benchmark::State& state) {
    Matrix foot = standingFoot(Humanoid::LFOOT);
    foot.pos() += Vector3f(0, 0.01f, 0.005f);
    solveRepeatedly(state, true, foot, standingPose(), true);
}

// Both legs of one control cycle, into one map: the left foot swinging, the right one
// supporting the torso that moved 5 mm forward.
void BM_NaoLegIKBothLegs(benchmark::State& state) {
    const Nao& model = bench::quietNao();
    const Matrix body = torso();
    Matrix left = standingFoot(Humanoid::LFOOT);
    left.pos() += Vector3f(0, 0.01f, 0.005f);
    Matrix right = standingFoot(Humanoid::RFOOT);
    right.pos() += Vector3f(0, -0.005f, 0);
    const Humanoid::AngleMap start = standingPose();
    Humanoid::AngleMap angles = start;
    bool solved = true;
    for (auto _ : state) {
        resetLeg(angles, start, kLeftFirst);
        resetLeg(angles, start, kRightFirst);
        solved &= model.legInverseKinematics(true, body, left, angles);
        solved &= model.legInverseKinematics(false, body, right, angles);
        benchmark::DoNotOptimize(angles);
    }
    if (!solved)
        state.SkipWithError("a leg was not solved");
}

// From the stretched leg of the assembled pose, a foot 3 cm above the standing one: the first
// attempt fails and the second, from the middle of a joint's range, solves it.
void BM_NaoLegIKSolvedOnRetry(benchmark::State& state) {
    Matrix foot = standingFoot(Humanoid::LFOOT);
    foot.pos() += Vector3f(0, 0, 0.03f);
    solveRepeatedly(state, true, foot, Humanoid::AngleMap(), true);
}

// The toes turned 90 degrees inward, which the hip cannot do: both attempts run and fail, and the
// map is put back.
void BM_NaoLegIKUnreachableBothAttempts(benchmark::State& state) {
    Matrix foot = standingFoot(Humanoid::LFOOT);
    foot.rot() = Matrix::rotZ(-90) * foot.rot();
    solveRepeatedly(state, true, foot, standingPose(), false);
}

// Registered only where the server's scene files are installed.
const bool kRegistered = [] {
    if (!bench::naoInstalled()) {
        std::cerr << "Nao leg inverse kinematics benchmarks skipped: " << QOR_SERVER_DATA_DIR
                  << Nao::MODEL_FILE << " is not installed" << std::endl;
        return false;
    }
    benchmark::RegisterBenchmark("BM_NaoLegIKStandingStep", BM_NaoLegIKStandingStep)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NaoLegIKBothLegs", BM_NaoLegIKBothLegs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NaoLegIKSolvedOnRetry", BM_NaoLegIKSolvedOnRetry)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_NaoLegIKUnreachableBothAttempts", BM_NaoLegIKUnreachableBothAttempts)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
