// Scene files as the robot model reads them: the input is the model file, then any number of
// further files, each after a NUL byte as its name (relative to the data folder), a line break
// and its text:
//     MODEL TEXT [ \0 NAME \n TEXT ]...
// The files are written into a folder of their own, the model file as the Nao's
// "rsg/agent/nao/nao.rsg", so that (importScene NAME ...) finds the others there and nowhere
// else. Then the whole Nao is built from that folder: the scene import, the device tree, the
// skeleton, its tables and measures. A broken scene must end in the importer's or the
// humanoid's exception, nothing else, and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "lib/ClassException.h"
#include "robot/humanoid/Humanoid.h"
#include "robot/humanoid/Nao.h"
#include "robot/importer/RSGImporter.h"

namespace {

/** Writes the model file and the named files of the input into the folder. */
void writeScene(std::string_view input, const fuzzsupport::ScratchFolder& folder) {
    std::size_t end = input.find('\0');
    folder.write(robot::humanoid::Nao::MODEL_FILE, input.substr(0, end));
    while (end != std::string_view::npos) {
        input.remove_prefix(end + 1);
        end = input.find('\0');
        const std::string_view file = input.substr(0, end);
        const std::size_t nameEnd = file.find('\n');
        if (nameEnd != std::string_view::npos)
            folder.write(file.substr(0, nameEnd), file.substr(nameEnd + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::ScratchFolder folder;
    folder.clear();
    writeScene(fuzzsupport::asText(data, size), folder);
    try {
        const robot::humanoid::Nao nao(folder.path());
    } catch (const robot::importer::RSGException&) {
    } catch (const ClassException<robot::humanoid::Humanoid>&) {
    }
    return 0;
}
