/*
 * Prepares a run's folder by emptying it and linking the project's files in, and removes it at
 * destruction unless it is kept.
 */
#include "field/lib/AgentWorkspace.h"

#include <filesystem>

#include "lib/ClassException.h"

namespace field {

namespace fs = std::filesystem;

AgentWorkspace::AgentWorkspace(const std::string& folder, const std::string& projectRoot) : mFolder(folder) {
    std::error_code error;
    // Everything already in the folder is deleted, so it must not be one that holds other work.
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    if (error)
        throw ClassException<AgentWorkspace>("can not make the run folder " + folder + ": " +
                                             error.message());
    // A relative link target would be resolved from the link's own folder, not from the runner's.
    const fs::path root = fs::absolute(projectRoot);
    for (const char* name : {"formation.conf", "data"}) {
        // An entry the project lacks is skipped without an error.
        if (!fs::exists(root / name))
            continue;
        fs::create_symlink(root / name, fs::path(folder) / name, error);
        if (error)
            throw ClassException<AgentWorkspace>("can not link " + (root / name).string() + " into " +
                                                 folder + ": " + error.message());
    }
}

AgentWorkspace::~AgentWorkspace() {
    if (mKeep)
        return;
    std::error_code ignored;
    // Links are removed, not followed, so the project's files stay.
    fs::remove_all(mFolder, ignored);
}

std::string AgentWorkspace::messageLogPath(const std::string& team, int unum, const std::string& host) const {
    return path("logs/" + team + "-" + std::to_string(unum) + "/" + host + ".log");
}

}  // namespace field
