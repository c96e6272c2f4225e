#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace task {

/**
 * Reads a shot table: what a kick parameter (an ankle angle, a swing duration) gives as the
 * ball's travel. One record a line: the key k and the ball's travel dx, dy measured with it,
 * three numbers separated by white space; the table maps k to sqrt(dx^2 + dy^2), a key met again
 * taking the later record's value. Empty lines (records are usually kept apart by one) and lines
 * whose first non-blank is "#" are skipped.
 *
 * The file is untrusted: a line that is not exactly three finite numbers, or that is longer than
 * kMaxLineLength, is reported with its file and line number as one "[WARNING]" line on standard
 * error and skipped; the lines after it are read on, each from its own first character. A read
 * that fails ends the file like its end does, with the records read so far kept. Stateless;
 * called on the think thread by the first shot built.
 */
class ShotTable {
public:
    using Table = std::map<float, float>;

    /** The longest record line read; a record needs far fewer characters. */
    static constexpr std::size_t kMaxLineLength = 256;
    /** Faulty lines reported per file; the rest are counted in one further line. */
    static constexpr int kReportedFaults = 5;

    /**
     * Adds the records of the file at path to table. False when the file cannot be opened (then
     * silently: a missing table is a table with no records); true otherwise, also when faulty
     * lines were skipped.
     */
    static bool load(const std::string& path, Table& table);
};

}  // namespace task
