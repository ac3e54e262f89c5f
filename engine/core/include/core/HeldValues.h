// Stored values a reader holds to the range the game's own writer keeps them in (a level of a
// table, a slot, a number of stars, a percentage). A save that holds one past its range (damaged,
// edited by hand, or written by another build) is not refused for it: refusing would cost the
// player the whole file for one value. The value is taken as the nearest end of its range instead,
// so it never reaches play, and the correction is noted; the load of the whole file then says on
// stderr what it changed and keeps the file as it found it (see CBasicApplicationData).
//
// Writing never changes a value. The notes are one process-wide list: game thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/Serializer.h"

// What every bounded reader of stored values shares, those that hold a value past its range (here)
// and those that refuse the record for it (game/widgets/RecordReading.h): the test and the words.
// Reading only (h.writing false): true when value lies outside low .. high.
[[nodiscard]] bool ReadPastRange(const SerializeHelper2& h, long long value, long long low, long long high);
// "<field> <value> outside <low> .. <high>"; a whole number below 2^53 is given in full, another
// as nine significant digits.
[[nodiscard]] std::string PastRangeText(std::string_view field, double value, double low, double high);

// Reading only (h.writing false): a value outside low .. high becomes the nearer of the two and
// the correction is noted under `field`. Writing: nothing.
void HoldWithin(const SerializeHelper2& h, int& value, int low, int high, std::string_view field);
void HoldWithin(const SerializeHelper2& h, signed char& value, int low, int high, std::string_view field);
void HoldWithin(const SerializeHelper2& h, char& value, int low, int high, std::string_view field);

// The value moved through the helper, then held as HoldWithin holds it (not when its read failed).
void SerializeHeld(SerializeHelper2& h, int& value, int low, int high, std::string_view field);

// A correction the reader made by a rule of its own, said whole ("the slot 7 ... read as 2").
void NoteHeldCorrection(std::string_view what);

// While one lives, the corrections are noted under `where` ("player \"Ada\""); the one before it
// comes back when it ends.
class CHeldScope {
public:
    explicit CHeldScope(std::string where);
    ~CHeldScope();
    CHeldScope(const CHeldScope&) = delete;
    CHeldScope& operator=(const CHeldScope&) = delete;

private:
    std::string m_Before;
};

// How many corrections were noted since the last take.
[[nodiscard]] int HeldCorrectionCount();
// The corrections noted since the last take, "; " between them ("player \"Ada\": the level of
// boost_life 9 outside 0 .. 3, read as 3"; past the first 12, "and N more"), and forgets them;
// empty when none was noted.
[[nodiscard]] std::string TakeHeldCorrections();
