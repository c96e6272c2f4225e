#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/perception/GameState.h"
#include "core/perception/Vision.h"
#include "lib/sexp/SexpReader.h"
#include "support/ServerSamples.h"

using perception::Vision;

namespace {

const std::string kSample = testsupport::samplePath("left-beam.txt");

/** The readings of the flags, posts and ball as the text has them, by server name. */
std::map<std::string, Vision::Vector3f> readingsInText(const std::string& line) {
    static const std::regex object(R"(\((F[12][LR]|G[12][LR]|B) \(pol (\S+) (\S+) (\S+)\)\))");
    std::map<std::string, Vision::Vector3f> readings;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), object); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        readings[m[1]] = Vision::Vector3f(std::stof(m[2]), std::stof(m[3]), std::stof(m[4]));
    }
    return readings;
}

/** Reads the "See" list of one message into a vision; false when the message has none. */
bool readVision(const std::string& line, Vision& vision) {
    parser::SexpReader reader(line);
    while (const parser::SexpPtr list = reader.next()) {
        if (parser::isAtom(parser::firstOf(list.get()), "See")) {
            EXPECT_TRUE(vision.update(parser::nextOf(parser::firstOf(list.get()))));
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(VisionSampleTest, EveryRecordedVisionReadsAsTheTextSaysOnBothSides) {
    SKIP_WITHOUT_SAMPLES(kSample);
    const std::vector<std::string> lines = testsupport::readLines(kSample);
    ASSERT_FALSE(lines.empty());

    for (const serversetting::TTeamIndex side : {serversetting::TI_LEFT, serversetting::TI_RIGHT}) {
        perception::GameState::setOurTeamIndex(side);
        int visions = 0;
        testing::internal::CaptureStderr();
        for (std::size_t n = 0; n < lines.size(); ++n) {
            Vision vision;
            if (!readVision(lines[n], vision))
                continue;
            ++visions;
            const std::map<std::string, Vision::Vector3f> expected = readingsInText(lines[n]);
            ASSERT_FALSE(expected.empty()) << "line " << n + 1;
            // Exactly the named objects, each under its own-side id: nothing from the field
            // lines or the robot's own arms.
            EXPECT_EQ(vision.mObjectPol.size(), expected.size()) << "line " << n + 1;
            for (const auto& [name, polar] : expected) {
                const Vision::FID fid = Vision::getObjectVisionID(name);
                ASSERT_NE(fid, Vision::vision_null) << name;
                ASSERT_EQ(vision.mObjectPol.count(fid), 1u) << name << " line " << n + 1;
                EXPECT_EQ(vision.mObjectPol.at(fid), polar) << name << " line " << n + 1;
                EXPECT_EQ(vision.mObjectRelPos.count(fid), 1u) << name << " line " << n + 1;
            }
            EXPECT_TRUE(vision.mTeammatePol.empty()) << "line " << n + 1;  // its own arms carry no head
            EXPECT_TRUE(vision.mOpponentPol.empty()) << "line " << n + 1;
            EXPECT_EQ(vision.mCanLocalize, vision.getStaticFlagSet().size() > 1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_GT(visions, 10);
    }

    // The first message: four objects of the far side and the ball, seen from the left.
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    Vision first;
    ASSERT_TRUE(readVision(lines[0], first));
    EXPECT_EQ(first.mObjectPol.at(Vision::G2R), Vision::Vector3f(18.32f, -20.20f, 0.81f));
    EXPECT_EQ(first.mObjectPol.at(Vision::B), Vision::Vector3f(9.71f, -32.16f, -3.15f));
    EXPECT_EQ(first.mObjectPol.count(Vision::F1L), 0u);
    EXPECT_TRUE(first.mCanLocalize);
    EXPECT_EQ(first.getThingNumIsee(), 5);
}
