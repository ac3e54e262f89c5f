#include "core/HeldValues.h"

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

// The held value of `value`, noted when it changed.
long long Held(const SerializeHelper2& h, long long value, int low, int high, std::string_view field) {
    if (h.writing || (value >= low && value <= high)) return value;
    const long long taken = value < low ? low : high;
    std::string what(field);
    what += " " + std::to_string(value) + " outside " + std::to_string(low) + " .. " + std::to_string(high) +
            ", read as " + std::to_string(taken);
    NoteHeldCorrection(what);
    return taken;
}

}  // namespace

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
