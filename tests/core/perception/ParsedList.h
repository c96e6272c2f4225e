#pragma once

#include <string>

#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"

/** One list parsed from a literal, as the message container hands it to a perceptor. */
class ParsedList {
public:
    explicit ParsedList(const std::string& text) : mTree(parser::SexpReader(text + " ").next()) {}

    /** The first element after the head word; null when the list holds only its head. */
    const sexp_t* afterHead() const { return parser::nextOf(parser::firstOf(mTree.get())); }
    bool parsed() const { return mTree != nullptr; }

private:
    parser::SexpPtr mTree;
};
