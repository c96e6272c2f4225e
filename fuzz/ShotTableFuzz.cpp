// A shot table as the first shot reads it: any bytes as the file. Faulty lines must be reported
// and skipped; nothing may hang, crash or read past a buffer, and every distance taken is a
// finite length.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "task/ShotTable.h"

namespace {

fuzzsupport::MemoryFile* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    static fuzzsupport::MemoryFile file;
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gFile->write(fuzzsupport::asText(data, size));
    task::ShotTable::Table table;
    FUZZ_CHECK(task::ShotTable::load(gFile->path(), table));
    for (const auto& [key, distance] : table)
        FUZZ_CHECK(std::isfinite(key) && std::isfinite(distance) && distance >= 0);
    return 0;
}
