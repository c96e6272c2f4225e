#pragma once

#include <sfsexp/sexp.h>

namespace perception {

/**
 * A perceptor: reads the list of one head word of a server message. The message container
 * dispatches each top-level list to its perceptor by the head word and calls update with the
 * first element after that word (null when the list holds only the head word). Built and
 * updated on the thread that parses the message.
 */
class BasicPerception {
public:
    virtual ~BasicPerception() = default;

    /**
     * Reads the list; true when everything in it was read. A false result leaves what was read
     * before the failure in place; the caller reports it.
     */
    virtual bool update(const sexp_t* first) = 0;
};

}  // namespace perception
