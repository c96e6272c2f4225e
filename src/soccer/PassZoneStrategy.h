#pragma once

namespace soccer {

/**
 * The goalkeeper's scoring of the field's pass zones: a grid of 9 columns by 6 rows of 2 m cells
 * over the 18 m by 12 m field. Column 0 touches the own goal line, row 0 the side line at
 * y = -6; the middle of zone (i, j) is (2i - 8, 2j - 5). Every zone starts from a base score of
 * the strategy mode; each opponent lowers its own zone by 3 and the zones around it by 1, each
 * teammate raises them alike; the best zone is the highest score within three zones of the
 * ball's.
 *
 * Built from the world model, used and dropped within one goalkeeper cycle on the think loop.
 */
class PassZoneStrategy {
public:
    /** One zone: teammates and opponents in it, and its score. */
    struct Zone {
        int ourCount = 0;
        int oppCount = 0;
        int score = 0;
    };

    static constexpr int kColumns = 9;
    static constexpr int kRows = 6;

    /** Scores the grid from the world model's strategy mode, players and ball; bestI, bestJ are ready. */
    PassZoneStrategy();
    virtual ~PassZoneStrategy() = default;

    /** Base scores of the home mode (also any mode outside 1 to 6), zero counts. */
    void ZoneDefaultInit();
    /** Base scores of the attack modes (1 to 3), zero counts. */
    void ZoneAttackInit();
    /** Base scores of the defend modes (4 to 6), zero counts. */
    void ZoneDefendInit();
    /** Counts and scores the opponents of the world model, ascending numbers; off-grid ones are skipped. */
    void CalculateOppPlayer();
    /** Counts and scores the teammates of the world model, ascending numbers; off-grid ones are skipped. */
    void CalculateOurPlayer();
    /** +1 (ours) or -1 to the 3 x 3 block around (i, j), clipped at the grid, and twice more to (i, j). */
    void CalculateScoreByPlayer(int i, int j, bool ours);
    /** The highest score within three zones of the ball's, the first visited on a tie. */
    void CalculateBestZone();
    /** The score grid to standard output, top row first. */
    void Print() const;

    /**
     * The zone column of x and row of y: cut toward zero, so a point just outside the own goal
     * line still falls in column 0. A value that is not finite, or too far to be a zone at all,
     * gives -1 (no zone).
     */
    int columnOf(float x) const;
    int rowOf(float y) const;

    Zone cells[kColumns][kRows];
    int columns = kColumns;
    int rows = kRows;
    int bestI = 0;
    int bestJ = 0;
    float length = 18.0f;
    float width = 12.0f;
    int oppTotal = 0;
    int ourTotal = 0;

private:
    /** Fills the scores from a table written top row (j = 5) first, column 0 first. */
    void fill(const int (&table)[kRows][kColumns]);
};

}  // namespace soccer
