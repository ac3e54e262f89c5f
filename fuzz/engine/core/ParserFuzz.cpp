// Feeds arbitrary bytes to the data-file parser the way readers use it, and checks that the
// in-place decoder and the byte-at-a-time file path read the same lines to the same positions;
// then reads them again through the data-file reader, whose line numbers and typed values are
// held against the parser's own count and the C library's conversions.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/DataFileReader.h"
#include "core/File.h"
#include "core/Parser.h"

namespace {

#define FUZZ_CHECK(condition)               \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)

// A plain (non-memory) file over the input, so GetNextLine takes its byte path.
class CByteFile : public IFile {
public:
    CByteFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(static_cast<long>(size)) {}
    int Open(IFileHost*, const char*, unsigned) override { return 1; }
    int IsOpened() override { return 1; }
    int Close() override { return 1; }
    int GetSize() override { return static_cast<int>(size_); }
    int Seek(long offset, int mode) override {
        const long base = (mode & FileSeek::Start) ? 0 : (mode & FileSeek::Current) ? position_ : size_;
        if (base + offset < 0 || base + offset > size_) return 0;
        position_ = base + offset;
        return 1;
    }
    int ReadData(void* buffer, int count) override {
        const long moved = count < size_ - position_ ? count : size_ - position_;
        if (moved <= 0) return 0;
        std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(moved));
        position_ += moved;
        return static_cast<int>(moved);
    }
    int WriteData(const void*, int) override { return -1; }
    int WriteInt(int) override { return -1; }
    int ReadInt(int* v) override { return ReadData(v, 4); }
    int WriteUInt(unsigned) override { return -1; }
    int ReadUInt(unsigned* v) override { return ReadData(v, 4); }
    int WriteByte(unsigned char) override { return -1; }
    int ReadByte(unsigned char* v) override { return ReadData(v, 1); }
    int WriteWord(unsigned short) override { return -1; }
    int ReadWord(unsigned short* v) override { return ReadData(v, 2); }
    int GetCurPos() override { return static_cast<int>(position_); }
    int Delete(const char*) override { return -1; }

private:
    const std::uint8_t* data_;
    long size_;
    long position_ = 0;
};

void CheckLine(const CommonStringRS<50>& line) {
    FUZZ_CHECK(line.Length() > 0);
    const char* text = line.GetData();
    FUZZ_CHECK(static_cast<int>(std::strlen(text)) == line.Length());
    for (int i = 0; i < line.Length(); ++i) FUZZ_CHECK(text[i] != '\n' && text[i] != '\r');
    FUZZ_CHECK(text[0] != ' ' && text[0] != '\t');
    FUZZ_CHECK(line.Length() == 1 || (text[line.Length() - 1] != ' ' && text[line.Length() - 1] != '\t'));
}

// What a reader does with one line: split it, split the value into a list, convert the parts.
void UseLine(const CommonStringRS<50>& line) {
    CommonStringRS<50> name;
    CommonStringRS<50> value;
    FUZZ_CHECK(Parser::ReadPropertyFromString(line, name, value) == 1);
    constexpr int kMaxParts = 6;
    CommonStringRS<50> parts[kMaxParts];
    int count = -1;
    Parser::GetSubStringsArrayVar(value, kMaxParts, parts, count);
    FUZZ_CHECK(count >= 0 && count <= kMaxParts);
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(parts[i].Length() > 0);
        CommonStringRS<50> unquoted = Parser::ExtractName(parts[i]);
        (void)Parser::AToI(unquoted.GetData());
        (void)Parser::AToF(parts[i].GetData(), 0);
        (void)Parser::AToF16(parts[i].GetData(), 0);
    }
    (void)Parser::AToI(name.GetData());
}

using ENumber = CDataFileReader::ENumber;

// The forms of the two kinds of number: an optional '-' and digits, and an optional '-' and
// digits with one '.' at most (on either side of it or alone after digits). Written as a scan of
// the grammar rather than with <regex>, whose inlined automaton GCC 12 warns about at -O1.
std::size_t DigitsAt(const char* text, std::size_t at) {
    std::size_t end = at;
    while (text[end] >= '0' && text[end] <= '9') ++end;
    return end - at;
}

bool IsWholeForm(const char* text) {  // -?[0-9]+
    const std::size_t at = text[0] == '-' ? 1 : 0;
    const std::size_t digits = DigitsAt(text, at);
    return digits > 0 && text[at + digits] == '\0';
}

bool IsDecimalForm(const char* text) {  // -?([0-9]+[.]?[0-9]*|[.][0-9]+)
    std::size_t at = text[0] == '-' ? 1 : 0;
    const std::size_t before = DigitsAt(text, at);
    at += before;
    if (text[at] == '.') {
        const std::size_t after = DigitsAt(text, at + 1);
        if (before == 0 && after == 0) return false;
        at += 1 + after;
    } else if (before == 0) {
        return false;
    }
    return text[at] == '\0';
}
// Longer values are not held against the forms, so that the run stays quick.
constexpr std::size_t kLongestMatched = 64;

// A whole number as the C library reads it, in int range.
ENumber ReferenceWholeNumber(const char* text, long long& value) {
    if (!IsWholeForm(text)) return ENumber::NotANumber;
    errno = 0;
    value = std::strtoll(text, nullptr, 10);
    return errno == ERANGE || value < INT_MIN || value > INT_MAX ? ENumber::OutOfRange : ENumber::Ok;
}

// A decimal as the C library reads it, scaled to 24.8.
ENumber ReferenceDecimal(const char* text, double& scaled) {
    if (!IsDecimalForm(text)) return ENumber::NotANumber;
    scaled = std::strtod(text, nullptr) * 256.0;
    return scaled >= INT_MIN - 0.5 && scaled <= INT_MAX + 0.5 ? ENumber::Ok : ENumber::OutOfRange;
}

// Reads the input through the data-file reader: every line's number against the parser's count,
// every value through the typed reads against the references.
void ReadAsDataFile(const std::uint8_t* data, std::size_t size) {
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "fuzz");
    CDataFileReader reader("Data\\fuzz.txt");
    int previous = 0;
    bool refused = false;
    const bool taken = reader.ReadLines(input, [&](const CommonStringRS<50>& line) {
        FUZZ_CHECK(reader.Line() >= previous && reader.Line() >= 1);
        previous = reader.Line();
        // The parser's own count scans from the start: held against it on small inputs.
        if (size <= 4096) FUZZ_CHECK(reader.Line() == Parser::LineNumberAt(input, input.lineStart));
        CommonStringRS<50> key, value;
        Parser::ReadPropertyFromString(line, key, value);
        const char* text = value.GetData() != nullptr ? value.GetData() : "";
        if (std::strlen(text) > kLongestMatched) return true;
        long long whole = 0;
        int read = 7;
        const ENumber expected = ReferenceWholeNumber(text, whole);
        FUZZ_CHECK(CDataFileReader::ParseWholeNumber(text, INT_MIN, INT_MAX, read) == expected);
        FUZZ_CHECK(expected == ENumber::Ok ? read == whole : read == 7);
        FUZZ_CHECK(reader.ReadInt(key, value, -100, 100, read) ==
                   (expected == ENumber::Ok && whole >= -100 && whole <= 100));
        double scaled = 0;
        const ENumber decimal = ReferenceDecimal(text, scaled);
        int fixed = 7;
        FUZZ_CHECK(CDataFileReader::ParseDecimal(text, 8, INT_MIN, INT_MAX, fixed) == decimal);
        // The parser's rounding of the decimal digits may differ from the library's by a step.
        FUZZ_CHECK(decimal != ENumber::Ok || std::fabs(fixed - std::round(scaled)) <= 1.0);
        int three[3] = {1, 2, 3};
        const bool list = reader.ReadInts(key, value, 3, 0, 255, three);
        FUZZ_CHECK(list || (three[0] == 1 && three[1] == 2 && three[2] == 3));
        for (const int part : three) FUZZ_CHECK(list ? part >= 0 && part <= 255 : true);
        static const char* const kWords[] = {"movable", "ground", "norotate"};
        int word = -1;
        FUZZ_CHECK(reader.ReadWord(key, value, kWords, word) == (word >= 0));
        refused = refused || reader.Failed();
        return true;
    });
    FUZZ_CHECK(taken);
    FUZZ_CHECK(reader.Failed() == refused);
    if (reader.Failed()) FUZZ_CHECK(std::strncmp(reader.Fault().GetDataConst(), "Data\\fuzz.txt:", 14) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "fuzz");
    CByteFile file(data, size);

    CommonStringRS<50> fromBuffer;
    CommonStringRS<50> fromFile;
    int previousCursor = 0;
    for (;;) {
        const int gotBuffer = Parser::GetNextLine(input, fromBuffer);
        const int gotFile = Parser::GetNextLine(&file, fromFile);
        FUZZ_CHECK(gotBuffer == gotFile);
        if (!gotBuffer) break;
        CheckLine(fromBuffer);
        FUZZ_CHECK(fromBuffer == fromFile.GetData());
        FUZZ_CHECK(input.cursor > previousCursor && input.cursor <= input.size);
        FUZZ_CHECK(file.GetCurPos() == input.cursor);
        FUZZ_CHECK(input.lineStart >= previousCursor && input.lineStart < input.cursor);
        previousCursor = input.cursor;
        UseLine(fromBuffer);
    }
    // Once per input: counting line numbers scans from the start.
    if (input.lineStart >= 0) FUZZ_CHECK(Parser::LineNumberAt(input, input.lineStart) >= 1);
    ReadAsDataFile(data, size);
    return 0;
}
