#pragma once

#include <string>
#include <vector>

#include "field/lib/GroundTruth.h"
#include "lib/ClassException.h"

namespace field {

/**
 * What an agent believed in one cycle, read back from its message log: the world model's camera,
 * torso and ball estimates, in the field frame (converted from the agent's own frame by its side).
 */
struct EstimateSample {
    double simTime = 0;    // the perception's (time (now ...)): the server's clock, never stands still
    double gameTime = 0;   // stands still in BeforeKickOff
    std::string playMode;  // the server's name, as the agent read it
    Side side = Side::None;
    bool vision = false;       // the perception carried a vision (every third cycle)
    int flags = 0;             // the static flags it showed with complete readings
    Vec3 camera;               // the world model's camera position
    double cameraHeading = 0;  // where the camera faces
    Vec3 torso;                // the torso's position by forward kinematics from the camera
    double torsoHeading = 0;   // where the torso faces (its local +y)
    double bodyDirection = 0;  // the world model's body direction
    Vec3 ball;                 // the filtered ball
};

/** One agent's log to replay and where its estimates go. */
struct ReplayRequest {
    std::string logPath;
    std::string team;
    int unum = 0;
    std::string host;           // as the agent was started (-s)
    std::string formationPath;  // the formation file the agent read
    std::string outputPath;     // the estimates, one cycle a line
};

/**
 * An agent's own estimates without a debug feature in the agent: its message log (-o) fed through
 * the project's world model, as the agent's replay mode does, and the world model's estimates
 * written for every accepted perception.
 *
 * The world model and the configuration are process-wide, one agent per process, so each log is
 * replayed in a child process of its own: the runner starts itself with the replay options
 * (runChild is that child's work), several logs at once, and reads what they wrote.
 */
class EstimateReplay {
public:
    /** The runner's options that make it the replay child. */
    static std::vector<std::string> childArguments(const ReplayRequest& request);

    /**
     * The child's work: configuration as the agent had it, the world model over every line of
     * the log, one output line per accepted perception. Returns the exit status (1, with the
     * reason on standard error, when the log or the formation can not be read).
     */
    static int runChild(const ReplayRequest& request);

    /**
     * Replays the logs in child processes of runnerBinary (all at once) and returns each one's
     * estimates in order. Throws ClassException<EstimateReplay> naming the log when a replay fails.
     */
    static std::vector<std::vector<EstimateSample>> replayAll(const std::string& runnerBinary,
                                                              const std::vector<ReplayRequest>& requests);

    /** Reads a replay's output file; throws ClassException<EstimateReplay> on a malformed line. */
    static std::vector<EstimateSample> readEstimates(const std::string& path);
};

}  // namespace field
