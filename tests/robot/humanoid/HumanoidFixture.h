#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/SceneDir.h"
#include "lib/math/TransMatrix.h"
#include "robot/humanoid/Humanoid.h"

namespace humanoidtest {

/** A humanoid over any scene file: the base initialisation only, as every model runs it first. */
class FixtureHumanoid : public robot::humanoid::Humanoid {
public:
    FixtureHumanoid(const std::string& dataDir, const std::string& file) : Humanoid(file, dataDir) {
        Humanoid::init();
    }
};

/** The fixture humanoid of one scene text, with what building it wrote on standard output. */
struct Built {
    explicit Built(const std::string& text) {
        dir.write("main.rsg", text);
        testing::internal::CaptureStdout();
        try {
            model = std::make_unique<FixtureHumanoid>(dir.path(), "main.rsg");
        } catch (...) {
            output = testing::internal::GetCapturedStdout();
            throw;
        }
        output = testing::internal::GetCapturedStdout();
    }
    importertest::SceneDir dir;
    std::unique_ptr<FixtureHumanoid> model;
    std::string output;
};

/** The message of the humanoid error that building the scene throws; empty when none. */
inline std::string buildError(const std::string& text) {
    try {
        const Built built(text);
    } catch (const robot::humanoid::HumanoidException& e) {
        return e.what();
    }
    return "";
}

/** A top-level Transform with a box body of that mass, and optional further forms inside it. */
inline std::string link(const std::string& name, const std::string& pos, float mass,
                        const std::string& inner = "") {
    return "(nd Transform (setName " + name + ") (setLocalPos " + pos +
           ")\n  (nd Body (setName body) (setBox " + std::to_string(mass) + " 0.1 0.2 0.3))\n  " + inner +
           ")\n";
}

/** A hinge joint between the enclosing link's body and the body of link mother. */
inline std::string hinge(const std::string& mother, const std::string& anchor, const std::string& axis,
                         const std::string& perceptor = "", const std::string& effector = "",
                         const std::string& stops = "-90 90") {
    std::string text = "(nd HingeJoint (attach ../body ../../" + mother + "/body) (setAnchor " + anchor +
                       ") (setAxis " + axis + ")";
    const auto space = stops.find(' ');
    text += " (setLowStopDeg 0 " + stops.substr(0, space) + ") (setHighStopDeg 0 " + stops.substr(space + 1) +
            ")";
    if (!perceptor.empty())
        text += " (nd HingePerceptor (setName " + perceptor + "))";
    if (!effector.empty())
        text += " (nd HingeEffector (setName " + effector + "))";
    return text + ")";
}

/** A universal joint between the enclosing link's body and the body of link mother. */
inline std::string universal(const std::string& mother, const std::string& perceptor,
                             const std::string& effector) {
    return "(nd UniversalJoint (attach ../body ../../" + mother +
           "/body) (setAnchor 0 0 0.05) (setAxis1 1 0 0) (setAxis2 0 1 0)"
           " (setLowStopDeg 0 -45) (setHighStopDeg 0 45) (setLowStopDeg 1 -30) (setHighStopDeg 1 30)"
           " (nd UniversalJointPerceptor (setName " +
           perceptor + ")) (nd UniversalJointEffector (setName " + effector + ")))";
}

/**
 * A torso with one leg of six links hung on hinges that turn all the way round, laid out like a
 * humanoid's leg: hip yaw, hip roll, hip pitch, knee, ankle pitch, ankle roll.
 */
inline std::string legScene() {
    return importertest::scene(
        link("torso", "0 0 1", 1.0f) +
        link("hip1", "0.05 0 0.9", 0.1f, hinge("torso", "0 0 0", "0 0 1", "j1", "e1", "-180 180")) +
        link("hip2", "0.05 0 0.9", 0.1f, hinge("hip1", "0 0 0", "0 1 0", "j2", "e2", "-180 180")) +
        link("thigh", "0.05 0 0.8", 0.3f, hinge("hip2", "0 0 0.1", "1 0 0", "j3", "e3", "-180 180")) +
        link("shank", "0.05 0.02 0.6", 0.3f, hinge("thigh", "0 -0.01 0.1", "1 0 0", "j4", "e4", "-180 180")) +
        link("ankle", "0.05 0 0.5", 0.1f, hinge("shank", "0 0 0", "1 0 0", "j5", "e5", "-180 180")) +
        link("foot", "0.05 0.03 0.46", 0.2f,
             hinge("ankle", "0 -0.03 0.04", "0 1 0", "j6", "e6", "-180 180")));
}

inline void expectNear(const math::TVector<float, 3>& actual, const math::TVector<float, 3>& expected,
                       float tolerance, const std::string& what = "") {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

inline void expectNear(const math::TransMatrix<float>& actual, const math::TransMatrix<float>& expected,
                       float tolerance, const std::string& what = "") {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " value " << i;
}

}  // namespace humanoidtest
