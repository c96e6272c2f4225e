#pragma once

#include <string>

namespace field {

/**
 * The working folder the agents of one trial run play in. It holds what an agent reads at fixed
 * relative paths (formation.conf, data/), as links to the project's own files, so that the agents'
 * message logs (-o: logs/<team>-<unum>/<server>.log) and their output land here, beside each other.
 *
 * The folder is made empty at construction. The destructor removes it unless keep() was called: a
 * run keeps its folder when it failed, so its logs can be read. Owned by the runner for one run.
 */
class AgentWorkspace {
public:
    /** Makes folder empty and links the project's files in; throws ClassException<AgentWorkspace>. */
    AgentWorkspace(const std::string& folder, const std::string& projectRoot);
    ~AgentWorkspace();

    AgentWorkspace(const AgentWorkspace&) = delete;
    AgentWorkspace& operator=(const AgentWorkspace&) = delete;

    const std::string& folder() const { return mFolder; }
    /** A path inside the folder. */
    std::string path(const std::string& name) const { return mFolder + "/" + name; }
    /** Where an agent started with -o -s host -t team -u unum writes its message log. */
    std::string messageLogPath(const std::string& team, int unum, const std::string& host) const;
    /** The project's formation file, as the agents read it. */
    std::string formationPath() const { return path("formation.conf"); }

    /** The folder stays after the run. */
    void keep() { mKeep = true; }
    bool kept() const { return mKeep; }

private:
    std::string mFolder;
    bool mKeep = false;
};

}  // namespace field
