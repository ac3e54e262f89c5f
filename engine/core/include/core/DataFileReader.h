// Reading a text data file whose values the game relies on. The lines go one by one to the
// reader's own handler with the number of each line known, and the typed reads of the values
// refuse what the game cannot use: text where a number belongs, a number outside the range the
// game can use, a word it does not know, a list of the wrong length. The first fault is kept with
// the member, the line and the key, such as
//     Data\arenas.txt:14: coin_money = many: "many" is not a whole number
// A fault does not stop the reading: the file is still read to its end, and the table's own
// check tells the fault before anything uses the table. A value that is refused leaves its field
// as it was.
//
// One reader per file being read; any one thread at a time.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/CommonString.h"
#include "core/File.h"
#include "core/MemFile.h"
#include "core/Parser.h"

class CDataFileReader {
public:
    using TText = CommonStringRS<50>;

    // What a number's text is to a typed read.
    enum class ENumber { Ok, NotANumber, OutOfRange };

    explicit CDataFileReader(const char* member = "");

    // Forgets the fault and the line count; `member` names the file read next in messages.
    void Start(const char* member);

    // Each logical line of `input`, from its cursor, to `handler(line)` until the handler answers
    // false; Line() is that line's number meanwhile. True when every line was taken.
    template <class Handler>
    bool ReadLines(TParseInput& input, Handler&& handler);
    // The same over an open file from its position: a memory file is scanned in its buffer (its
    // cursor ends where the reading stopped), any other file is read whole first. False also
    // when such a file cannot be read.
    template <class Handler>
    bool ReadLines(IFile* file, Handler&& handler);

    const CommonString& Member() const { return m_Member; }
    // The 1-based number of the line being handled; 0 before the first.
    int Line() const { return m_Line; }

    // ---- Typed values --------------------------------------------------------------------------
    // Each stores what the value gives and answers true; otherwise it keeps the fault (when it is
    // the first) and answers false, the target unchanged.

    // A whole number (an optional '-', then digits, nothing else) from low to high.
    bool ReadInt(const TText& key, const TText& value, int low, int high, int& target);
    // One part of a list value read the same way (the message shows the whole value).
    bool ReadIntPart(const TText& key, const TText& value, const TText& part, int low, int high, int& target);
    // A list of exactly `count` whole numbers (split as Parser::GetSubStringsArray splits), each
    // from low to high, into targets[0..count-1]; nothing is stored unless all are good.
    bool ReadInts(const TText& key, const TText& value, int count, int low, int high, int* targets);
    // A whole number used as a switch: true when it is not 0.
    bool ReadSwitch(const TText& key, const TText& value, bool& target);
    // A decimal (an optional '-', digits with at most one '.') as fixed point with `fractionBits`
    // (8 or 16), rounded as Parser::AToF rounds, from low to high (given in that fixed point).
    bool ReadFixed(const TText& key, const TText& value, int fractionBits, int low, int high, int& target);
    // One part of a list value read the same way.
    bool ReadFixedPart(const TText& key, const TText& value, const TText& part, int fractionBits, int low, int high,
                       int& target);
    // One of `words`, compared exactly: its index.
    bool ReadWord(const TText& key, const TText& value, std::span<const char* const> words, int& index);
    // One part of a list value read the same way.
    bool ReadWordPart(const TText& key, const TText& value, const TText& part, std::span<const char* const> words,
                      int& index);

    // A fault the reader finds itself on the current line: "member:line: key = value: " and the
    // formatted text. Always false.
    __attribute__((format(printf, 4, 5))) bool Refuse(const TText& key, const TText& value, const char* format, ...);

    bool Failed() const { return m_Fault.Length() > 0; }
    // The first fault, empty when there was none.
    const CommonString& Fault() const { return m_Fault; }

    // Text as a message shows it: printable characters only (others as '?'), at most `most` of
    // them, then "...".
    static std::string Shown(const char* text, std::size_t most = 40);

    // The checks behind the typed reads, for any text.
    static ENumber ParseWholeNumber(const char* text, int low, int high, int& out);
    static ENumber ParseDecimal(const char* text, int fractionBits, int low, int high, int& out);

private:
    // Counts the line ends before the line that starts at `offset`.
    void MoveToLine(const TParseInput& input, int offset);
    bool RefuseNumber(ENumber result, const TText& key, const TText& value, const TText& part, double low, double high,
                      bool decimal);

    CommonString m_Member;
    CommonString m_Fault;
    int m_Line = 0;
    int m_CountedTo = 0;  // offset up to which line ends are counted
};

template <class Handler>
bool CDataFileReader::ReadLines(TParseInput& input, Handler&& handler) {
    m_Line = 1;
    m_CountedTo = 0;
    TText line;
    while (Parser::GetNextLine(input, line)) {
        MoveToLine(input, input.lineStart);
        if (!handler(static_cast<const TText&>(line))) return false;
    }
    return true;
}

template <class Handler>
bool CDataFileReader::ReadLines(IFile* file, Handler&& handler) {
    if (file == nullptr) return false;
    IMemFile* memory = file->IsMemoryFile() == 1 ? static_cast<IMemFile*>(file) : nullptr;
    if (memory != nullptr && memory->GetBuffer() != nullptr) {
        TParseInput input;
        input.bytes = static_cast<const char*>(memory->GetBuffer());
        input.size = memory->GetSize();
        input.cursor = memory->GetCurPos();
        input.name = m_Member.GetDataConst() != nullptr ? m_Member.GetDataConst() : "";
        const bool taken = ReadLines(input, handler);
        memory->Seek(input.cursor, FileSeek::Start);
        return taken;
    }
    std::vector<char> bytes;
    char chunk[4096];
    for (;;) {
        const int got = file->ReadData(chunk, sizeof chunk);
        if (got < 0) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < static_cast<int>(sizeof chunk)) break;
    }
    TParseInput input = ParseInputOf(bytes, m_Member.GetDataConst());
    return ReadLines(input, handler);
}
