// How the gameplay objects read their saved records without trusting them: a count or a text
// length is checked against the bytes left in the file before anything is made for it, so a
// damaged record fails at once instead of allocating without bound; and a value is held to the
// range the game itself produces, generously, so that whatever the round or the yard goes on to
// compute from it stays inside its integers and a record that reads is one the game can run. A
// failure clears the helper's ok flag, so the record's Succeeded() reports it. Writing is never
// refused.
#pragma once

#include "core/Common.h"
#include "core/CommonString.h"
#include "core/Serializer.h"

namespace gameplay {

// The farthest a stored point of the play field, or of a floating text over it, may lie from the
// screen's origin, in whole pixels either way: twice the largest display the game opens, so a
// record from a larger screen still loads, and half of what 16.16 can hold, so that a position
// moved, scaled or converted from it keeps inside 32 bits.
inline constexpr int kMaxStoredCoordPx = 16384;
// The same in FIXED_FLOAT (24.8) and in 16.16.
inline constexpr int kMaxStoredCoord = kMaxStoredCoordPx * 256;
inline constexpr int kMaxStoredCoord16 = kMaxStoredCoordPx * 65536;
// A stored direction or step per unit of speed: a unit vector's component in 16.16.
inline constexpr int kUnit16 = 65536;

// Bytes between the file's position and its end; 0 when the file cannot tell.
long long BytesLeftIn(IFile* file);

// A stored count: written as it stands; read, it must be 0 or more and at most what the bytes
// left can hold at minItemBytes an item. False (ok cleared) when it breaks that or did not read.
bool SerializeCount(SerializeHelper2& h, int& count, int minItemBytes);

// A string as the serializer stores it (its byte count, then the bytes). Reading refuses a
// negative count or one beyond the bytes left (ok cleared, the string unchanged).
void SerializeCheckedString(SerializeHelper2& h, CommonString& s);

// The first value a read refused since ClearValueRefusal(): the field, where the reader names
// it, the value and the range it had to lie in, and the line that tells it. A record the game
// wrote and then refuses is traced by this line. Written and read on the game thread only.
struct TValueRefusal {
    bool noted = false;
    char text[160] = {};     // "<field> <value> outside <low> .. <high>"
    char message[320] = {};  // what WithValueRefusal() last composed
};
extern TValueRefusal g_ValueRefusal;

// Forgets the refusal noted; a reader of a whole record calls it first.
void ClearValueRefusal();
// Notes a refused value unless one is noted already (field may be null: "a value" is said).
void NoteValueRefusal(const char* field, double value, double low, double high);
// "why: <the noted refusal>", or why itself when no value was noted; the text lives in
// g_ValueRefusal until the next call.
const char* WithValueRefusal(const char* why);

// Reading only: ok is cleared, and the refusal noted, when the value lies outside low .. high. The
// test and the words of the note are those of the readers that hold such a value instead
// (core/HeldValues.h: ReadPastRange, PastRangeText).
void RefuseOutside(SerializeHelper2& h, long long value, long long low, long long high, const char* field = nullptr);

// An int (also FIXED_FLOAT and FIXED_FLOAT_16) moved through the helper; read, it must lie within
// low .. high.
void SerializeWithin(SerializeHelper2& h, int& value, long long low, long long high, const char* field = nullptr);

// A float moved as its four bytes; read, it must be a finite number within low .. high (NaN and
// the infinities are refused).
void SerializeWithin(SerializeHelper2& h, float& value, float low, float high, const char* field = nullptr);

// A point of the field, x then y: in FIXED_FLOAT, or in 16.16; read, both coordinates must lie
// within kMaxStoredCoordPx pixels of the origin.
void SerializePoint(SerializeHelper2& h, TVector2D& p, const char* field = nullptr);
void SerializePoint(SerializeHelper2& h, TVector2D_16& p, const char* field = nullptr);

// A direction or a step, x then y in 16.16; read, each component must lie within -1.0 .. 1.0.
void SerializeUnitVector(SerializeHelper2& h, TVector2D_16& v, const char* field = nullptr);

// An angle in FIXED_FLOAT degrees; read, it must lie in 0 .. 360 degrees (360 excluded), the
// range every angle the round keeps is wrapped into.
void SerializeAngle(SerializeHelper2& h, FIXED_FLOAT& angle, const char* field = nullptr);

}  // namespace gameplay
