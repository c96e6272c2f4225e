#pragma once

#include <string>
#include <vector>

#include "core/perception/Time.h"
#include "core/perception/Vision.h"
#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"
#include "support/ServerSamples.h"

/** One recorded message that holds a vision: its time and the vision read from its "See" list. */
struct SampleVision {
    int line = 0;  // 1-based line of the file
    float time = 0;
    perception::Vision vision;
};

/**
 * The visions of a file of recorded server messages, one message a line, read with the object
 * names of the side the vision tables are set to. Lines without a "See" list are left out.
 */
inline std::vector<SampleVision> readSampleVisions(const std::string& path) {
    std::vector<SampleVision> visions;
    int number = 0;
    for (const std::string& line : testsupport::readLines(path)) {
        ++number;
        SampleVision sample;
        sample.line = number;
        bool seen = false;
        parser::SexpReader reader(line);
        while (const parser::SexpPtr list = reader.next()) {
            const sexp_t* head = parser::firstOf(list.get());
            if (parser::isAtom(head, "time")) {
                sample.time = perception::Time(parser::nextOf(head)).mNow;
            } else if (parser::isAtom(head, "See")) {
                sample.vision.update(parser::nextOf(head));
                seen = true;
            }
        }
        if (seen)
            visions.push_back(std::move(sample));
    }
    return visions;
}
