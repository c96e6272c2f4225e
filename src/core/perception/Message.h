#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/configuration/Formation.h"
#include "core/perception/mVector3f.h"

namespace perception {

/**
 * Codes and decodes the team messages carried by say and hear. A heard or said text is the
 * team letter, a time stamp, a comma and one of two codes:
 * - the direct formation message "SD" + strategy mode digit + three letters 'A' + value (pass
 *   zone column, pass zone row, designated player), e.g. SD4ICE;
 * - the sen1 code, 16 characters: "S", 'A' + number, "A", the flag ('0' true, '1' false) and
 *   four coordinates in centimetres, three characters each (a negative one starts with
 *   'A' + its hundreds digit).
 * Encoders refuse values the decoders would not accept, so every said code decodes; decoders
 * accept only codes whose every value is in range and leave the members unchanged otherwise, so
 * a garbled or foreign text cannot overwrite the team's state. A short-lived local object of
 * whichever thread codes or decodes; it holds no shared state.
 */
class Message {
public:
    /** The highest number of a sen1 code (one letter). */
    static constexpr int MAX_NUMBER = 25;
    /** The highest strategy mode a direct message carries. */
    static constexpr int MAX_FORMATION = 6;
    /** The pass-zone grid: 2 m cells over the 18 m by 12 m field. */
    static constexpr int ZONE_COLUMNS = 9;
    static constexpr int ZONE_ROWS = 6;
    /** The designated player is a uniform number, 1 to 11. */
    static constexpr int MAX_DESIGNATED_PLAYER = 11;
    /** Coordinates are coded in whole centimetres of at most three digits. */
    static constexpr int MAX_CENTIMETRES = 999;
    static constexpr std::size_t SEN1_LENGTH = 16;
    static constexpr std::size_t DIRECT_LENGTH = 6;

    /** Strategy mode 0, zone (-1, -1), designated player 4: what a failed decode leaves. */
    Message() = default;
    virtual ~Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    /**
     * The sen1 code of a number (0 to 25), a flag and the x and y of two points. Coordinates
     * are cut toward zero to whole centimetres; beyond 9.99 m in magnitude they are coded as
     * 9.99 m. Refused with a line on standard error and an empty result: a number out of range
     * or a coordinate that is not finite. The first argument is not used.
     */
    static std::string makeSen1(char* unused, int number, bool flag, mVector3f pos1, mVector3f pos2);

    /**
     * Decodes the sen1 code of a heard text (letter, stamp, comma, code). True when the code is
     * a whole, well-formed sen1 code: then mText points at it inside text and mNumber, mFlag,
     * mPos1 and mPos2 (x and y) hold its values. A code that does not start with "S" clears
     * mValid. On failure nothing else changes. Null text: false.
     */
    bool DestructSen1(const char* text);
    bool DestructSen1(std::string_view text);

    /**
     * The direct formation message. Refused with a line on standard error and an empty result
     * when a value is out of range: mode 0 to 6, column 0 to 8, row 0 to 5, player 1 to 11.
     */
    static std::string MakeDirectMsg(configuration::Formation::FormationType formation, int a, int b, int c);

    /**
     * Decodes the direct formation message of a heard text. True when the code is exactly a
     * direct message with every value in range: then mFormation, mZoneI, mZoneJ and
     * mDesignatedPlayer hold them. A code that does not start with "S" clears mValid. On
     * failure nothing else changes. Null text: false.
     */
    bool DestructDirectMsg(const char* text);
    bool DestructDirectMsg(std::string_view text);

    /**
     * Where the code of a heard text begins: after the first comma among its first 20
     * characters, or at position 21 when there is none there. Empty when the text is shorter.
     */
    static std::string_view findCode(std::string_view text);

    const char* mText = nullptr;
    bool mValid = true;
    int mNumber = 0;
    bool mFlag = false;
    mVector3f mPos1;
    mVector3f mPos2;
    configuration::Formation::FormationType mFormation = configuration::Formation::FT_HOME;
    int mZoneI = -1;
    int mZoneJ = -1;
    int mDesignatedPlayer = 4;
};

}  // namespace perception
