// Scene files as the robot model reads them. The input is the model file, then any number of
// further files, each after a NUL byte as its name (relative to the data folder), a line break
// and its text:
//     MODEL TEXT [ \0 NAME \n TEXT ]...
// The files are written into a folder of their own that already holds the server's scene files
// and the project's test scenes, the model file as the Nao's "rsg/agent/nao/nao.rsg"; so
// (importScene NAME ...) finds the input's own files first, then the real ones, and nothing
// outside the folder. Then the whole Nao is built from that folder: the scene import, the device
// tree, the skeleton, its tables and measures. A broken scene must end in the importer's or the
// humanoid's exception, nothing else, and never crash or hang. After each input the folder is as
// it was before.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "lib/ClassException.h"
#include "robot/humanoid/Humanoid.h"
#include "robot/humanoid/Nao.h"
#include "robot/importer/RSGImporter.h"

namespace {

namespace fs = std::filesystem;

/** The folders whose scene files every input can include, as they are on disk. */
const char* const kSceneFolders[] = {QOR_SERVER_DATA_DIR, QOR_SOURCE_DIR "tests/robot/importer/scenes/"};

/** The scene folder of the run: the real files, and the input's files over them. */
class SceneFolder {
public:
    SceneFolder() {
        for (const char* folder : kSceneFolders)
            addFiles(folder);
        for (const auto& [name, text] : mFiles)
            mFolder.write(name, text);
    }

    const std::string& path() const { return mFolder.path(); }

    /** Writes the input's files; the names written are remembered for restore(). */
    void write(std::string_view input) {
        std::size_t end = input.find('\0');
        writeOne(robot::humanoid::Nao::MODEL_FILE, input.substr(0, end));
        while (end != std::string_view::npos) {
            input.remove_prefix(end + 1);
            end = input.find('\0');
            const std::string_view file = input.substr(0, end);
            const std::size_t nameEnd = file.find('\n');
            if (nameEnd != std::string_view::npos)
                writeOne(file.substr(0, nameEnd), file.substr(nameEnd + 1));
        }
    }

    /** Puts the real files back, removes the input's own files and the folders made for them. */
    void restore() {
        for (const std::string& name : mWritten) {
            const auto real = mFiles.find(name);
            if (real != mFiles.end()) {
                mFolder.write(name, real->second);
                continue;
            }
            std::error_code ignored;
            fs::remove(fs::path(mFolder.path()) / name, ignored);
            for (fs::path folder = fs::path(name).parent_path(); !folder.empty();
                 folder = folder.parent_path()) {
                if (mFolders.count(folder.string()) ||
                    !fs::remove(fs::path(mFolder.path()) / folder, ignored))
                    break;
            }
        }
        mWritten.clear();
    }

private:
    void addFiles(const fs::path& root) {
        std::error_code error;
        for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = fs::relative(entry->path(), root, error).string();
            if (entry->is_directory(error)) {
                mFolders.insert(name);
            } else if (entry->is_regular_file(error) && entry->path().extension() == ".rsg") {
                std::ifstream in(entry->path(), std::ios::binary);
                mFiles[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }

    void writeOne(std::string_view name, std::string_view text) {
        if (mFolder.write(name, text))
            mWritten.emplace_back(name);
    }

    fuzzsupport::ScratchFolder mFolder;
    std::map<std::string, std::string> mFiles;
    std::set<std::string> mFolders;
    std::vector<std::string> mWritten;
};

SceneFolder* gScenes = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    static SceneFolder scenes;
    gScenes = &scenes;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gScenes->write(fuzzsupport::asText(data, size));
    try {
        const robot::humanoid::Nao nao(gScenes->path());
    } catch (const robot::importer::RSGException&) {
    } catch (const ClassException<robot::humanoid::Humanoid>&) {
    }
    gScenes->restore();
    return 0;
}
