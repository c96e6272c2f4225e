/*
 * Replays agents' message logs through the world model in child processes and reads back the
 * estimates they write. replayAll starts a child for each request; the child's work, runChild,
 * writes a line of 18 words for each accepted perception, in the agent's own frame. Once a child
 * has exited with 0, readEstimates parses its file and turns positions and headings into the field
 * frame by the side on the line. The text line is the contract between the processes, so the order
 * written in runChild and the indices in readEstimates must change together.
 */
#include "field/lib/EstimateReplay.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include <boost/make_shared.hpp>

#include "core/MessageLogReader.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/perception/Perception.h"
#include "core/serversetting/TPlayMode.h"
#include "core/worldmodel/SelfLocalization.h"
#include "core/worldmodel/WorldModel.h"
#include "field/lib/ChildProcess.h"
#include "field/lib/FieldFrame.h"
#include "lib/NumberText.h"
#include "lib/math/Angle.h"

namespace field {

namespace {

// The leading '#' makes readEstimates skip this line. The names stand in the order of the 18
// columns.
constexpr const char* kHeader =
    "# qor-field estimates: simTime gameTime playMode side vision flags "
    "camX camY camZ camHeading torsoX torsoY torsoZ torsoHeading "
    "bodyDirection ballX ballY ballZ (own frame)";

// readEstimates maps the letter back; 'N' becomes Side::None, whose coordinates stay unturned.
char sideLetter(serversetting::TTeamIndex side) {
    return side == serversetting::TI_LEFT ? 'L' : side == serversetting::TI_RIGHT ? 'R' : 'N';
}

// The space comes before each number, so calls can be chained on one line without running two
// values together.
void writeVector(std::ostream& out, const math::Vector3f& v) {
    out << ' ' << v.x() << ' ' << v.y() << ' ' << v.z();
}

}  // namespace

std::vector<std::string> EstimateReplay::childArguments(const ReplayRequest& request) {
    return {"--replay-log", request.logPath,
            "--team",       request.team,
            "--unum",       std::to_string(request.unum),
            "--host",       request.host,
            "--formation",  request.formationPath,
            "--out",        request.outputPath};
}

// Works on the process-wide configuration and world model, so the configuration is filled before
// the world model is fetched.
int EstimateReplay::runChild(const ReplayRequest& request) {
    // The configuration as the agent had it: its replay options, so the world model reads the same
    // team name, number and formation entry (and builds the same robot model).
    const std::string unum = std::to_string(request.unum);
    // The entries borrow the text of request and unum, which is why unum is a named local: a
    // temporary's c_str() would dangle by the time init reads it.
    const char* const argv[] = {"qor-field",  "-s", request.host.c_str(),         "-p",
                                "0",          "-t", request.team.c_str(),         "-u",
                                unum.c_str(), "-f", request.formationPath.c_str()};
    configuration::Configuration& config = configuration::Configuration::GetSingleton();
    if (!config.init(static_cast<int>(sizeof(argv) / sizeof(argv[0])), argv)) {
        std::cerr << "[ERROR] the replay options are refused" << std::endl;
        return 1;
    }
    core::MessageLogReader log(request.logPath);
    if (!log.isOpen()) {
        std::cerr << "[ERROR] can not open the message log " << request.logPath << std::endl;
        return 1;
    }
    std::ofstream out(request.outputPath);
    if (!out) {
        std::cerr << "[ERROR] can not write " << request.outputPath << std::endl;
        return 1;
    }
    // Nine significant digits bring a float back unchanged from text.
    out << kHeader << '\n' << std::setprecision(9);
    core::WorldModel& world = core::WorldModel::GetSingleton();
    perception::Vision::FID flags[8];
    // An empty string from next() ends the replay.
    for (std::string line = log.next(); !line.empty(); line = log.next()) {
        const auto perception = boost::make_shared<perception::Perception>(line);
        // A refused perception leaves no line, so line n of the output need not be line n of the
        // log; match by simTime instead.
        if (!world.update(perception))
            continue;
        const math::TransMatrix<float>& torso = world.getBoneTrans(robot::humanoid::Humanoid::BODY);
        out << perception->mTime.mNow << ' ' << perception->mGameState.mGameTime << ' '
            << serversetting::getPlayModeName(perception->mGameState.mPlayMode) << ' '
            << sideLetter(perception::GameState::getTeamIndex()) << ' ' << (perception->mVision ? 1 : 0)
            << ' '
            << (perception->mVision ? core::SelfLocalization::collectFlags(*perception->mVision, flags) : 0);
        writeVector(out, world.mMyVisionPos);
        out << ' ' << world.mMyHeading;
        writeVector(out, torso.pos());
        // Column 1 of the rotation is the torso's local +y axis, the way it faces. With (0,1) = 0
        // and (1,1) = 1 it faces the own +y, a heading of 90 degrees.
        out << ' ' << math::atan2Deg(torso.rot()(1, 1), torso.rot()(0, 1)) << ' ' << world.mMyBodyDirection;
        writeVector(out, world.mBallPos);
        out << '\n';
    }
    // Flushing first lets a failed write, such as on a full disk, show in the stream's state and
    // so in the exit status.
    out.flush();
    return out ? 0 : 1;
}

// Starts every child before waiting for the first, so the logs replay side by side. Results keep
// the order of the requests. Output paths must differ, since the children's stdout and stderr
// files are named after them too.
std::vector<std::vector<EstimateSample>> EstimateReplay::replayAll(
    const std::string& runnerBinary, const std::vector<ReplayRequest>& requests) {
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const ReplayRequest& request : requests) {
        ChildProcess::Options options;
        options.program = runnerBinary;
        options.arguments = childArguments(request);
        options.outputPath = request.outputPath + ".stdout";
        options.errorPath = request.outputPath + ".stderr";
        children.push_back(std::make_unique<ChildProcess>(options));
    }
    std::vector<std::vector<EstimateSample>> estimates;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A log of a few minutes replays in seconds; a child that takes far longer is stuck.
        const std::optional<ChildProcess::Exit> exit = children[i]->wait(std::chrono::minutes(5));
        // An empty exit means the wait timed out. The output is read after this check, so a
        // half-written file is not parsed.
        if (!exit || !exit->exited || exit->code != 0)
            throw ClassException<EstimateReplay>("the replay of " + requests[i].logPath + " failed (" +
                                                 (exit ? exit->describe() : std::string("timed out")) +
                                                 "): " + children[i]->errors(2000));
        estimates.push_back(readEstimates(requests[i].outputPath));
    }
    return estimates;
}

std::vector<EstimateSample> EstimateReplay::readEstimates(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw ClassException<EstimateReplay>("can not read the estimates " + path);
    std::vector<EstimateSample> samples;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so an error names the line's real place in the file.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        const auto bad = [&]() {
            return ClassException<EstimateReplay>("a malformed line " + std::to_string(number) + " in " +
                                                  path);
        };
        // The play mode must be one word: a name with a space in it would give 19 words and be
        // refused.
        if (words.size() != 18)
            throw bad();
        std::vector<double> v(18, 0.0);
        // Words 2 and 3, play mode and side, are text. Their slots in v stay 0, so that v and
        // words share the same indices.
        for (std::size_t i = 0; i < words.size(); ++i)
            if (i != 2 && i != 3 && !parser::toDoubleStrict(words[i], v[i]))
                throw bad();
        EstimateSample s;
        s.simTime = v[0];
        s.gameTime = v[1];
        s.playMode = words[2];
        // The side must be set before the conversions below, which depend on it. For the right
        // side a camera at (-3, 1, 0.5) becomes (3, -1, 0.5), and a heading of 170 becomes 350,
        // normalized to -10.
        s.side = words[3] == "L" ? Side::Left : words[3] == "R" ? Side::Right : Side::None;
        s.vision = v[4] != 0;
        s.flags = static_cast<int>(v[5]);
        s.camera = toFieldFrame(s.side, Vec3(v[6], v[7], v[8]));
        s.cameraHeading = headingToFieldFrame(s.side, v[9]);
        s.torso = toFieldFrame(s.side, Vec3(v[10], v[11], v[12]));
        s.torsoHeading = headingToFieldFrame(s.side, v[13]);
        s.bodyDirection = headingToFieldFrame(s.side, v[14]);
        s.ball = toFieldFrame(s.side, Vec3(v[15], v[16], v[17]));
        samples.push_back(s);
    }
    return samples;
}

}  // namespace field
