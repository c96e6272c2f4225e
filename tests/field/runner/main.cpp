// qor-field: the field-trial runner. Runs the registered trials with the built agent as real
// processes against the real simulation server and prints one table of figures; see
// scripts/field.sh and the trials in tests/field/trials/.
//
// Also, with --replay-log, the child that replays one agent's message log through the world
// model (one agent per process: the world model is process-wide).
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <boost/program_options.hpp>

#include "field/lib/EstimateReplay.h"
#include "field/lib/FormationPlaces.h"
#include "field/lib/Interruption.h"
#include "field/lib/Trial.h"
#include "field/runner/FieldRunner.h"

namespace po = boost::program_options;

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. If the
// link cannot be read, the bare program name stands in.
std::string ownPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("qor-field");
}

// Text that is not a number becomes 0 in atoi and so gives the fallback, as does a port out of
// range such as 70000. Trailing text is ignored: "3200x" gives 3200.
int defaultPort(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    if (!text)
        return fallback;
    const int port = std::atoi(text);
    return port > 0 && port < 65536 ? port : fallback;
}

void listTrials() {
    for (const field::TrialSpec& spec : field::TrialRegistry::GetSingleton().all())
        std::cout << spec.name << (spec.inCi ? "  [ci]" : "") << "  (" << spec.runs << " run"
                  << (spec.runs == 1 ? "" : "s") << ")  " << spec.summary << '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
    field::RunnerOptions options;
    field::ReplayRequest replay;
    // Has no default among the options because its default depends on the agent port, known only
    // after parsing.
    int monitorPort = 0;
    po::options_description visible(
        "qor-field [options] [TRIAL...]\n"
        "Runs field trials (all, or the named ones) with the agent against the real simulation server.\n"
        "Options");
    visible.add_options()("help,h", "print this and exit")("list", "list the trials and exit")(
        "ci", "run the trials marked for CI only")("runs", po::value<int>(),
                                                   "runs per trial (default: each trial's own)")(
        "parallel", po::value<int>(&options.parallel)->default_value(1),
        "runs at once, each on its own server (own servers only)")(
        "host", po::value<std::string>(&options.base.host)->default_value("127.0.0.1"), "the server's host")(
        "port", po::value<int>(&options.base.agentPort)->default_value(defaultPort("QOR_FIELD_PORT", 3100)),
        "agent port of the first server (slot i uses port + i); environment QOR_FIELD_PORT")(
        "monitor-port", po::value<int>(&monitorPort),
        "monitor port of the first server (default port + 100); environment QOR_FIELD_MONITOR_PORT")(
        "sim", po::value<std::string>(&options.simDir)->default_value(QOR_SOURCE_DIR "../shared/sim"),
        "the packaged simulation server's folder (start.sh, stop.sh)")(
        "agent", po::value<std::string>()->default_value(QOR_AGENT_BINARY), "the agent program")(
        "work", po::value<std::string>(&options.workDir)->default_value(QOR_FIELD_WORK_DIR),
        "where each run's folder (agents' logs and output) goes")(
        "keep-logs", "keep every run's folder (failed runs keep theirs anyway)");
    // These are parsed like the others but left out of --help: the positional trial names and the
    // arguments of the replay child.
    po::options_description hidden;
    hidden.add_options()("trial", po::value<std::vector<std::string>>(&options.trials), "")(
        "replay-log", po::value<std::string>(&replay.logPath), "")(
        "team", po::value<std::string>(&replay.team), "")("unum", po::value<int>(&replay.unum), "")(
        "formation", po::value<std::string>(&replay.formationPath), "")(
        "out", po::value<std::string>(&replay.outputPath), "");
    po::options_description all;
    all.add(visible).add(hidden);
    po::positional_options_description positional;
    // The -1 lets any number of positional words become trial names.
    positional.add("trial", -1);
    po::variables_map values;
    try {
        // store only collects the values; notify writes them into the bound variables, so options
        // and replay hold the user's choices only after it. Unknown options and malformed numbers
        // throw and end with status 2.
        po::store(po::command_line_parser(argc, argv).options(all).positional(positional).run(), values);
        po::notify(values);
    } catch (const std::exception& e) {
        std::cerr << "[ERROR] " << e.what() << "; --help shows the options" << std::endl;
        return 2;
    }
    // Handled before the rest because the child needs none of the runner's checks or settings; its
    // return value becomes the process's exit status.
    if (values.count("replay-log")) {
        replay.host = options.base.host;
        return field::EstimateReplay::runChild(replay);
    }
    if (values.count("help")) {
        std::cout << visible << std::endl;
        return 0;
    }
    if (values.count("list")) {
        listTrials();
        return 0;
    }
    // Runs print where their folders are kept: a full path says it wherever the reader stands.
    options.workDir = std::filesystem::absolute(options.workDir).string();
    options.ci = values.count("ci") > 0;
    options.keepLogs = values.count("keep-logs") > 0;
    // Left empty without --runs, which lets each trial use its own count.
    if (values.count("runs"))
        options.runs = values["runs"].as<int>();
    // The option wins, then the environment variable, then the agent port plus 100: --port 3200
    // alone gives 3300. This must follow parsing, as it uses the final agent port.
    options.base.monitorPort = values.count("monitor-port")
                                   ? monitorPort
                                   : defaultPort("QOR_FIELD_MONITOR_PORT", options.base.agentPort + 100);
    // The last slot uses base + parallel - 1, so a sum of 65536 still fits: port 65530 with 6
    // slots ends at 65535, while 7 slots are refused. A monitor port derived from a high agent
    // port is checked here too.
    if ((options.runs && *options.runs < 1) || options.parallel < 1 || options.base.agentPort < 1 ||
        options.base.agentPort + options.parallel > 65536 || options.base.monitorPort < 1 ||
        options.base.monitorPort + options.parallel > 65536) {
        std::cerr << "[ERROR] runs, parallel and the ports must be positive (and the ports fit)" << std::endl;
        return 2;
    }

    field::RunnerSettings settings;
    settings.agentBinary = values["agent"].as<std::string>();
    // The full path of this program, so that it can be started again whatever the working
    // directory.
    settings.runnerBinary = ownPath();
    settings.projectRoot = QOR_SOURCE_DIR;
    std::unique_ptr<field::FormationPlaces> places;
    try {
        // The file name is appended without a separator, so the project root has to end in a
        // slash.
        places = std::make_unique<field::FormationPlaces>(settings.projectRoot + "formation.conf");
    } catch (const ClassException<field::FormationPlaces>& e) {
        std::cerr << "[ERROR] " << e.what() << std::endl;
        return 2;
    }
    // Only a plain pointer is handed over; places keeps ownership and must live until run returns,
    // which it does as a local of main.
    settings.places = places.get();

    // Installed before the workers start, so that they can notice an interruption between jobs and
    // the table of ended runs still gets printed.
    field::installInterruptHandlers();
    return field::FieldRunner(options, settings).run();
}
