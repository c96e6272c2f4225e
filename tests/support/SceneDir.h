#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "robot/device/Device.h"
#include "robot/importer/RSGImporter.h"

namespace importertest {

/**
 * A data directory of its own for one test: scene files written into it, removed with it. Each
 * test gets a fresh directory, so tests running side by side never see each other's files.
 */
class SceneDir {
public:
    SceneDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-rsg-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a scene directory");
        mPath = pattern + "/";
    }
    SceneDir(const SceneDir&) = delete;
    SceneDir& operator=(const SceneDir&) = delete;
    ~SceneDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    /** The data directory, with its trailing "/". */
    const std::string& path() const { return mPath; }

    /** Writes text as the file name (relative, folders created). */
    void write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = mPath + name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    std::string mPath;
};

/** A root node holding a plain device named "/", as the robot model makes it. */
inline robot::importer::RSGImporter::NodePtr makeRoot() {
    auto device = boost::make_shared<robot::device::Device>();
    device->setName("/");
    return robot::importer::RSGImporter::DeviceNode::create(device);
}

/** The outcome of one import: the tree below the root, and the error message when it failed. */
struct Imported {
    robot::importer::RSGImporter::NodePtr root;
    bool failed = false;
    std::string error;
};

/** Imports file from dataDir below a fresh root; an importer error is caught into the result. */
inline Imported importFile(const std::string& dataDir, const std::string& file) {
    Imported result;
    result.root = makeRoot();
    robot::importer::RSGImporter importer(dataDir);
    try {
        importer.import(file, result.root);
    } catch (const robot::importer::RSGException& e) {
        result.failed = true;
        result.error = e.what();
    }
    return result;
}

/** Writes text as "main.rsg" into dir and imports it. */
inline Imported importText(const SceneDir& dir, const std::string& text) {
    dir.write("main.rsg", text);
    return importFile(dir.path(), "main.rsg");
}

/** A scene text: the header and a body holding the given forms. */
inline std::string scene(const std::string& forms) {
    return "(RSG 0 1)\n(\n" + forms + "\n)\n";
}

}  // namespace importertest
