#pragma once

#include <cstddef>
#include <string_view>

#include "lib/NumberText.h"
#include "lib/math/TVector.h"
#include "lib/sexp/Sexp.h"

namespace parser {

/**
 * Reads named values out of parsed S-expressions: the formation file's items now, the
 * perception lists later. Stateless; any thread may use it.
 */
class SexpParser {
public:
    /**
     * Fills value from a list (NAME v0 v1 ...): true when element is a list whose first
     * element is the atom name, followed by at least N atoms that each read, whole, as a
     * finite float. Atoms after the N values are not looked at. Returns false as soon as a
     * value is missing or is not a number; the components read up to then stay set.
     */
    template <std::size_t N>
    static bool parseGivenValue(const sexp_t* element, std::string_view name,
                                math::TVector<float, N>& value) {
        const sexp_t* head = firstOf(element);
        if (!isAtom(head, name))
            return false;
        const sexp_t* atom = nextOf(head);
        for (std::size_t i = 0; i < N; ++i, atom = nextOf(atom)) {
            if (!isAtom(atom) || !toFloatStrict(atomText(atom), value[i]))
                return false;
        }
        return true;
    }
};

}  // namespace parser
