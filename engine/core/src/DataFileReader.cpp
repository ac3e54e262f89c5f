/*
 * Reads checked values from a data file's "key = value" records for one member, and keeps the
 * first fault as text of the form "member:line: key = value: what". Start names the member and
 * clears the fault and the line count. MoveToLine moves the line count forward as the reading
 * moves through the bytes. Each Read method parses its text and writes its target only when every
 * part is valid. Otherwise it refuses through Refuse and returns false, and only the first refusal
 * is kept.
 */
#include "core/DataFileReader.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Copies the text, turning each byte outside printable ASCII (0x20 to 0x7E) into '?'. Null reads
// as empty. Once `most` characters are kept and more remain, it stops with "...": with most 3,
// "abcd" gives "abc...", but "abc" stays "abc".
std::string CDataFileReader::Shown(const char* text, std::size_t most) {
    std::string shown;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (shown.size() == most) return shown + "...";
        const unsigned char u = static_cast<unsigned char>(*c);
        shown += u >= 0x20 && u < 0x7F ? *c : '?';
    }
    return shown;
}

CDataFileReader::CDataFileReader(const char* member) { Start(member); }

void CDataFileReader::Start(const char* member) {
    m_Member = CommonString(member != nullptr ? member : "");
    m_Fault = CommonString();
    m_Line = 0;
    m_CountedTo = 0;
}

// Counts line ends only from m_CountedTo up to the clamped offset, so repeated calls cost only the
// new bytes, and an offset already passed counts nothing. A lone CR ends a line, while CR LF
// counts once, at its LF.
void CDataFileReader::MoveToLine(const TParseInput& input, int offset) {
    const int end = offset < input.size ? offset : input.size;
    for (int i = m_CountedTo; input.bytes != nullptr && i < end; ++i) {
        const char c = input.bytes[i];
        // CR LF ends one line, as Parser::LineNumberAt counts.
        if (c == '\n' || (c == '\r' && !(i + 1 < input.size && input.bytes[i + 1] == '\n'))) ++m_Line;
    }
    if (end > m_CountedTo) m_CountedTo = end;
}

// Accepts an optional '-' and then only digits, at least one, so "", "-" and "1.0" are NotANumber.
// On any failure `out` is left unchanged.
CDataFileReader::ENumber CDataFileReader::ParseWholeNumber(const char* text, int low, int high, int& out) {
    if (text == nullptr) return ENumber::NotANumber;
    const bool negative = text[0] == '-';
    const char* digits = negative ? text + 1 : text;
    if (!IsDigit(digits[0])) return ENumber::NotANumber;
    // Past 18 digits the value is out of any int's range; the digits are still checked.
    long long value = 0;
    bool huge = false;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (!IsDigit(*c)) return ENumber::NotANumber;
        // Once value reaches 10^17, further digits only mark the number huge, so value*10+9 can
        // never overflow a long long. Every later byte is still checked for being a digit.
        if (value < 100000000000000000LL)
            value = value * 10 + (*c - '0');
        else
            huge = true;
    }
    if (negative) value = -value;
    if (huge || value < low || value > high) return ENumber::OutOfRange;
    out = static_cast<int>(value);
    return ENumber::Ok;
}

// Only 8 or 16 fraction bits are accepted, and low and high are in fixed units. The text is an
// optional '-', digits and at most one dot, with at least one digit: ".5" passes, "." does not.
// With 8 bits, "1.5" is exactly 384.
CDataFileReader::ENumber CDataFileReader::ParseDecimal(const char* text, int fractionBits, int low, int high,
                                                       int& out) {
    if (text == nullptr || (fractionBits != 8 && fractionBits != 16)) return ENumber::NotANumber;
    const char* digits = text[0] == '-' ? text + 1 : text;
    int count = 0, dots = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (IsDigit(*c))
            ++count;
        else if (*c == '.')
            ++dots;
        else
            return ENumber::NotANumber;
    }
    if (count == 0 || dots > 1) return ENumber::NotANumber;
    // The range test on the exact value: the parser's own conversion clamps or wraps far out.
    const double exact = std::strtod(text, nullptr) * static_cast<double>(1 << fractionBits);
    // The half-unit slack lets values that round into the range pass here. The converted value is
    // then checked again below.
    if (!(exact >= static_cast<double>(low) - 0.5 && exact <= static_cast<double>(high) + 0.5))
        return ENumber::OutOfRange;
    // The parser's conversion for the digits it holds exactly; beyond 9 digits its sums wrap, and
    // the exact value is rounded the same way (halves away from zero).
    const int fixed = count > 9           ? static_cast<int>(exact < 0 ? exact - 0.5 : exact + 0.5)
                      : fractionBits == 8 ? Parser::AToF(text)
                                          : Parser::AToF16(text);
    if (fixed < low || fixed > high) return ENumber::OutOfRange;
    out = fixed;
    return ENumber::Ok;
}

// Always returns false, so callers can return its result. The message is cut to the 255 bytes
// vsnprintf fits, and a fault already kept wins over this one.
bool CDataFileReader::Refuse(const TText& key, const TText& value, const char* format, ...) {
    if (Failed()) return false;
    char what[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    const std::string text = std::string(m_Member.GetDataConst() != nullptr ? m_Member.GetDataConst() : "") + ":" +
                             std::to_string(m_Line) + ": " + Shown(key.GetData()) + " = " + Shown(value.GetData()) +
                             ": " + what;
    m_Fault = CommonString(text.c_str());
    return false;
}

// The bounds are printed with %.10g. Decimal callers pass them already divided back from fixed
// units.
bool CDataFileReader::RefuseNumber(ENumber result, const TText& key, const TText& value, const TText& part, double low,
                                   double high, bool decimal) {
    if (result == ENumber::NotANumber)
        return Refuse(key, value, "\"%s\" is not a %s", Shown(part.GetData()).c_str(),
                      decimal ? "number" : "whole number");
    return Refuse(key, value, "%s is outside %.10g to %.10g", Shown(part.GetData()).c_str(), low, high);
}

bool CDataFileReader::ReadIntPart(const TText& key, const TText& value, const TText& part, int low, int high,
                                  int& target) {
    int read = 0;
    const ENumber result = ParseWholeNumber(part.GetData(), low, high, read);
    if (result != ENumber::Ok) return RefuseNumber(result, key, value, part, low, high, false);
    target = read;
    return true;
}

bool CDataFileReader::ReadInt(const TText& key, const TText& value, int low, int high, int& target) {
    return ReadIntPart(key, value, value, low, high, target);
}

// Asks for count + 1 parts, so a list with one part too many shows as found > count. For example,
// count 3 with value "1 2" gives "2 numbers where 3 are expected". All parts are parsed before any
// target is written, so one bad part leaves every target unchanged.
bool CDataFileReader::ReadInts(const TText& key, const TText& value, int count, int low, int high, int* targets) {
    constexpr int kMaxParts = 32;
    if (count < 1 || count > kMaxParts) return Refuse(key, value, "a list of %d numbers cannot be read", count);
    TText parts[kMaxParts + 1];
    int found = 0;
    Parser::GetSubStringsArrayVar(value, count + 1, parts, found);
    if (found != count)
        return Refuse(key, value, "%s%d numbers where %d are expected", found > count ? "more than " : "",
                      found > count ? count : found, count);
    int read[kMaxParts];
    for (int i = 0; i < count; ++i)
        if (!ReadIntPart(key, value, parts[i], low, high, read[i])) return false;
    for (int i = 0; i < count; ++i) targets[i] = read[i];
    return true;
}

// Any int is accepted, and only 0 reads as false.
bool CDataFileReader::ReadSwitch(const TText& key, const TText& value, bool& target) {
    int read = 0;
    if (!ReadInt(key, value, INT32_MIN, INT32_MAX, read)) return false;
    target = read != 0;
    return true;
}

bool CDataFileReader::ReadFixed(const TText& key, const TText& value, int fractionBits, int low, int high,
                                int& target) {
    return ReadFixedPart(key, value, value, fractionBits, low, high, target);
}

bool CDataFileReader::ReadFixedPart(const TText& key, const TText& value, const TText& part, int fractionBits, int low,
                                    int high, int& target) {
    int read = 0;
    const ENumber result = ParseDecimal(part.GetData(), fractionBits, low, high, read);
    if (result != ENumber::Ok) {
        // Shows the range as decimals: low 0 and high 512 with 8 bits read "0 to 2".
        const double one = fractionBits == 16 ? 65536.0 : 256.0;
        return RefuseNumber(result, key, value, part, low / one, high / one, true);
    }
    target = read;
    return true;
}

bool CDataFileReader::ReadWord(const TText& key, const TText& value, std::span<const char* const> words, int& index) {
    return ReadWordPart(key, value, value, words, index);
}

bool CDataFileReader::ReadWordPart(const TText& key, const TText& value, const TText& part,
                                   std::span<const char* const> words, int& index) {
    // Answers the index of the first word that matches. Otherwise the refusal lists every allowed
    // word, comma-separated.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (part.IsEqual(words[i])) {
            index = static_cast<int>(i);
            return true;
        }
    }
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) list += (i > 0 ? ", " : "") + std::string(words[i]);
    return Refuse(key, value, "\"%s\" is none of %s", Shown(part.GetData()).c_str(), list.c_str());
}
