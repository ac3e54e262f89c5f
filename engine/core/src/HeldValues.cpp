#include "core/HeldValues.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// A damaged list may hold thousands of values past their range: the first few are said, the rest
// counted.
constexpr int kSaidCorrections = 12;

// The corrections noted since the last take, and where the reader is.
struct THeldNotes {
    std::string text;
    int count = 0;
    std::string where;
};
THeldNotes g_HeldNotes;

// Every int and every whole float is exact below 2^53.
constexpr double kExactWholes = 9007199254740992.0;

// A number as the notes give it.
std::string NumberText(double value) {
    char text[40];
    const bool whole = std::isfinite(value) && std::fabs(value) < kExactWholes && value == std::trunc(value);
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.9g", value);
    return text;
}

// The held value of `value`, noted when it changed.
long long Held(const SerializeHelper2& h, long long value, int low, int high, std::string_view field) {
    if (!ReadPastRange(h, value, low, high)) return value;
    const long long taken = value < low ? low : high;
    NoteHeldCorrection(PastRangeText(field, static_cast<double>(value), low, high) + ", read as " +
                       std::to_string(taken));
    return taken;
}

}  // namespace

bool ReadPastRange(const SerializeHelper2& h, long long value, long long low, long long high) {
    return !h.writing && (value < low || value > high);
}

std::string PastRangeText(std::string_view field, double value, double low, double high) {
    return std::string(field) + " " + NumberText(value) + " outside " + NumberText(low) + " .. " + NumberText(high);
}

void HoldWithin(const SerializeHelper2& h, int& value, int low, int high, std::string_view field) {
    value = static_cast<int>(Held(h, value, low, high, field));
}

void HoldWithin(const SerializeHelper2& h, signed char& value, int low, int high, std::string_view field) {
    value = static_cast<signed char>(Held(h, value, low, high, field));
}

void HoldWithin(const SerializeHelper2& h, char& value, int low, int high, std::string_view field) {
    value = static_cast<char>(Held(h, value, low, high, field));
}

void SerializeHeld(SerializeHelper2& h, int& value, int low, int high, std::string_view field) {
    const int shortfall = h.shortfall;
    h.Serialize(value);
    if (h.shortfall == shortfall) HoldWithin(h, value, low, high, field);
}

void NoteHeldCorrection(std::string_view what) {
    if (g_HeldNotes.count++ >= kSaidCorrections) return;
    if (!g_HeldNotes.text.empty()) g_HeldNotes.text += "; ";
    if (!g_HeldNotes.where.empty()) g_HeldNotes.text += g_HeldNotes.where + ": ";
    g_HeldNotes.text += what;
}

CHeldScope::CHeldScope(std::string where) : m_Before(std::exchange(g_HeldNotes.where, std::move(where))) {}

CHeldScope::~CHeldScope() { g_HeldNotes.where = std::move(m_Before); }

int HeldCorrectionCount() { return g_HeldNotes.count; }

std::string TakeHeldCorrections() {
    if (g_HeldNotes.count > kSaidCorrections)
        g_HeldNotes.text += "; and " + std::to_string(g_HeldNotes.count - kSaidCorrections) + " more";
    g_HeldNotes.count = 0;
    return std::exchange(g_HeldNotes.text, std::string());
}
