#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "lib/NumberText.h"
#include "lib/math/TVector.h"
#include "lib/sexp/Sexp.h"

namespace parser {

/**
 * Reads named values out of parsed S-expressions: the formation file's items and the
 * perception lists. Stateless; any thread may use it.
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
        return isAtom(head, name) && parseValue(nextOf(head), value);
    }

    /**
     * Reads N consecutive atoms, starting at first, into the components of value in order;
     * each must read, whole, as a finite number (float or double). Returns false at the first
     * element that is missing, is a list or is not such a number: the components read before it
     * keep their new values, the others their old ones. Atoms after the N values are not looked
     * at.
     */
    template <class T, std::size_t N>
    static bool parseValue(const sexp_t* first, math::TVector<T, N>& value) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>,
                      "parseValue reads float or double components");
        const sexp_t* atom = first;
        for (std::size_t i = 0; i < N; ++i, atom = nextOf(atom)) {
            if (!isAtom(atom))
                return false;
            bool ok = false;
            if constexpr (std::is_same_v<T, float>)
                ok = toFloatStrict(atomText(atom), value[i]);
            else
                ok = toDoubleStrict(atomText(atom), value[i]);
            if (!ok)
                return false;
        }
        return true;
    }
};

}  // namespace parser
