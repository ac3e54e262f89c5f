/*
 * Checks CBBZipFileReader, the pak reader. Init, from a path or through InitFromFile from an open
 * file, finds the zip end record, decodes the central directory and builds a name index. After
 * that, IndexFromName, get_FileName, get_FileLength, ReadFileOffset and ReadFile answer by entry
 * index. Most paks are built in memory by pakwriter::BuildPak, often with single fields damaged at
 * their standard zip offsets, then written to a scratch folder and opened. Each test checks the
 * ZipResult code and, for refusals, the reason kept by GetInitFailure or printed once to stderr
 * for a bad member. DecodeZipDirectory and the name hash are also checked on their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PakFixtures.h"
#include "core/MemFile.h"
#include "core/QuorvanUtils.h"
#include "core/ZipElementFile.h"
#include "core/ZipFile.h"

using namespace paktest;

namespace {

// Reads entry `index` whole; the code of ReadFile in *rc.
Bytes ReadEntry(CBBZipFileReader& reader, int index, int* rc) {
    // A failed get_FileLength returns here with its code in *rc and no bytes.
    long length = 0;
    *rc = reader.get_FileLength(index, &length);
    if (*rc != ZipResult::Ok) return {};
    // One spare byte keeps the buffer non-null even for an empty entry; ReadFile with a null
    // buffer answers NullArgument, so an empty member could not be read otherwise.
    Bytes out(static_cast<std::size_t>(length) + 1);
    *rc = reader.ReadFile(index, out.data());
    // The spare byte is cut off, so the result holds exactly the entry's length.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

Bytes ReadByName(CBBZipFileReader& reader, const char* name) {
    int index = -1;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. A miss leaves index at -1, and the function then returns no bytes.
    EXPECT_EQ(reader.IndexFromName(name, &index), ZipResult::Ok) << name;
    if (index < 0) return {};
    int rc = 0;
    Bytes out = ReadEntry(reader, index, &rc);
    EXPECT_EQ(rc, ZipResult::Ok) << name;
    return out;
}

class ZipFileTest : public ::testing::Test {
protected:
    // Every call writes to the same t.pak, so a test can reinitialise reader on a new pak without
    // leaving old files behind.
    int InitOnBytes(const Bytes& pak) {
        const std::string path = dir.Path("t.pak");
        EXPECT_TRUE(WriteFile(path, pak));
        return reader.Init(path.c_str());
    }

    CScratchDir dir;
    CPakTestGame game;
    CBBZipFileReader reader{&game};
};

TEST_F(ZipFileTest, EveryMemberOfAWriterPakReadsBackByItsBackslashPath) {
    // Member's third argument picks stored (false) or deflated (true, or left out). Both kinds
    // appear here, including an empty member of each kind.
    const std::vector<pakwriter::TPakMember> members = {
        Member("Data\\sfx.txt", ToBytes("click = ui_click.wav\nend\n")),
        Member("i_vga\\ui\\button.png", Pattern(70000, 1), false),
        Member("Lang\\texts.csv", ToBytes(std::string(5000, 'x') + "tail")),
        Member("empty.txt", {}, true),
        Member("empty_stored.txt", {}, false),
        Member("Sound_BB\\music.ogg", Pattern(3000, 2), false),
    };
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak(members)), ZipResult::Ok);

    long count = 0;
    ASSERT_EQ(reader.get_FilesCount(&count), ZipResult::Ok);
    EXPECT_EQ(count, static_cast<long>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(members[i].name);
        int index = -1;
        ASSERT_EQ(reader.IndexFromName(members[i].name.c_str(), &index), ZipResult::Ok);
        // Entries are indexed in directory order, which is the order the members were given to
        // BuildPak.
        EXPECT_EQ(index, static_cast<int>(i));
        char name[128];
        ASSERT_EQ(reader.get_FileName(index, name), ZipResult::Ok);
        EXPECT_STREQ(name, members[i].name.c_str());
        EXPECT_EQ(ReadByName(reader, name), members[i].data);
    }
    int index = -1;
    EXPECT_EQ(reader.IndexFromName("Data\\missing.txt", &index), ZipResult::NotFound);
    // Look-ups are exact, so a name that differs only in the case of one letter is not found.
    EXPECT_EQ(reader.IndexFromName("data\\sfx.txt", &index), ZipResult::NotFound) << "case-sensitive";
}

TEST_F(ZipFileTest, ForwardSlashNamesAreStoredWithBackslashesAndOnlyFoundThatWay) {
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member("Data/arenas.txt", ToBytes("arena 1"))})), ZipResult::Ok);
    int index = -1;
    // The writer stores this name as Data\arenas.txt, and look-ups do not translate slashes, so
    // only the backslash form finds it.
    EXPECT_EQ(reader.IndexFromName("Data/arenas.txt", &index), ZipResult::NotFound);
    EXPECT_EQ(ReadByName(reader, "Data\\arenas.txt"), ToBytes("arena 1"));
}

// Two members of one name: whichever the directory lists first would be read and the other
// ignored, so a damaged twin could slip in by its position. The pak is refused, naming the name
// and both entries, wherever the twins stand and however many names share their hash.
TEST_F(ZipFileTest, DuplicateNamesFailInitNamingThem) {
    struct TCase {
        std::vector<std::string> names;
        const char* reason;
        const char* why;
    } const cases[] = {
        {{"a.txt", "b.txt", "a.txt"}, "is damaged: the member a.txt is given twice, at entry 1 and at entry 3 of its directory",
         "first and last"},
        {{"x", "Data\\yards.txt", "Data/yards.txt"},
         "is damaged: the member Data\\yards.txt is given twice, at entry 2 and at entry 3 of its directory",
         "one written with '/': the same name once read"},
        {{"Ba", "Aq", "CQ", "Aq"}, "is damaged: the member Aq is given twice, at entry 2 and at entry 4 of its directory",
         "among names of one hash"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<pakwriter::TPakMember> members;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            members.push_back(Member(c.names[i], ToBytes("member " + std::to_string(i))));
        // A fresh reader for each case, so no index from an earlier case can answer.
        CBBZipFileReader r(&game);
        ASSERT_TRUE(WriteFile(dir.Path("twins.pak"), pakwriter::BuildPak(members)));
        EXPECT_EQ(r.Init(dir.Path("twins.pak").c_str()), ZipResult::BadFormat);
        EXPECT_EQ(r.GetInitFailure(), c.reason);
        int index = -1;
        // After a refused Init the reader answers NoEntries, as if it had never been initialised,
        // rather than NotFound.
        EXPECT_EQ(r.IndexFromName(c.names[0].c_str(), &index), ZipResult::NoEntries) << "a refused pak holds nothing";
    }
    // Names that differ only in case or in a byte of equal hash are no twins.
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member("a.txt", ToBytes("a")), Member("A.txt", ToBytes("A")),
                                               Member("Ba", ToBytes("Ba")), Member("Aq", ToBytes("Aq"))})),
              ZipResult::Ok);
    EXPECT_EQ(ReadByName(reader, "A.txt"), ToBytes("A"));
    EXPECT_EQ(ReadByName(reader, "Aq"), ToBytes("Aq"));
}

// Thousands of look-alike names and names whose engine hashes are equal ("Ba" and "Aq": 66 x 16 +
// 97 = 65 x 16 + 113) must each find their own entry; a name sharing a present name's hash ("CQ")
// must not.
TEST_F(ZipFileTest, ManyNamesAndEqualHashesEachFindTheirOwnEntry) {
    std::vector<pakwriter::TPakMember> members;
    for (int i = 0; i < 3000; ++i) {
        char name[64];
        // 3000 names spread over 40 folders, for example i_vga\set07\frame_0007.png for i = 7, all
        // alike except for their digits.
        std::snprintf(name, sizeof name, "i_vga\\set%02d\\frame_%04d.png", i % 40, i);
        members.push_back(Member(name, ToBytes(std::to_string(i)), false));
    }
    members.push_back(Member("Ba", ToBytes("Ba"), false));
    members.push_back(Member("Aq", ToBytes("Aq"), false));
    // These asserts confirm the premise: if the hash ever changed, Ba, Aq and CQ would no longer
    // collide and the test would prove less.
    ASSERT_EQ(CBBZipFileReader::CalculateHashCode("Ba"), CBBZipFileReader::CalculateHashCode("Aq"));
    ASSERT_EQ(CBBZipFileReader::CalculateHashCode("Ba"), CBBZipFileReader::CalculateHashCode("CQ"));
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak(members)), ZipResult::Ok);
    for (std::size_t i = 0; i < members.size(); ++i) {
        int index = -1;
        ASSERT_EQ(reader.IndexFromName(members[i].name.c_str(), &index), ZipResult::Ok) << members[i].name;
        // Each name must land on its own position in the directory, not merely on some entry.
        ASSERT_EQ(index, static_cast<int>(i)) << members[i].name;
    }
    EXPECT_EQ(ReadByName(reader, members[7].name.c_str()), ToBytes("7"));
    EXPECT_EQ(ReadByName(reader, "Aq"), ToBytes("Aq"));
    int index = -1;
    // None of these is present: CQ shares Ba's hash, one name has an uppercase extension, one uses
    // forward slashes, one is empty, and B is a prefix of Ba.
    for (const char* absent : {"CQ", "i_vga\\set07\\frame_0007.PNG", "i_vga/set07/frame_0007.png", "", "B"}) {
        EXPECT_EQ(reader.IndexFromName(absent, &index), ZipResult::NotFound) << absent;
    }
}

// Names of equal engine hash that a look-up must still tell apart: a common folder with the last
// two bytes differing ("set\\Ba", "set\\Aq"), a common extension and last byte with the first two
// differing ("Ba.png", "Aq.png"), and a name that begins another of a different length (1 x 16 +
// (-15) = 1: byte 0xF1 counts as -15). Each pair's other name comes first in the directory, so a
// look-up that took it for a match would answer its index.
TEST_F(ZipFileTest, EqualHashesSharingAFolderAnEndingOrABeginningFindTheirOwnEntry) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"set\\Aq", "set\\Ba"}, {"Aq.png", "Ba.png"}, {"\x01\xf1", "\x01"}, {"\x02", "\x02\xe2"}};
    std::vector<pakwriter::TPakMember> members;
    for (const auto& [first, second] : pairs) {
        ASSERT_EQ(CBBZipFileReader::CalculateHashCode(first.c_str()),
                  CBBZipFileReader::CalculateHashCode(second.c_str()))
            << first;
        members.push_back(Member(first, ToBytes("data of " + first), false));
        members.push_back(Member(second, ToBytes("data of " + second), false));
    }
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak(members)), ZipResult::Ok);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string& name = members[i].name;
        int index = -1;
        ASSERT_EQ(reader.IndexFromName(name.c_str(), &index), ZipResult::Ok) << i;
        EXPECT_EQ(index, static_cast<int>(i)) << i;
        EXPECT_EQ(ReadByName(reader, name.c_str()), ToBytes("data of " + name)) << i;
    }
    int index = -1;
    // Each of these shares a folder, an ending or a beginning with a present name of equal hash,
    // but is itself absent.
    for (const char* absent : {"set\\CQ", "CQ.png", "\x01\xf1\xf1x"}) {
        EXPECT_EQ(reader.IndexFromName(absent, &index), ZipResult::NotFound) << absent;
    }
}

TEST_F(ZipFileTest, DataDescriptorEntriesReadWithTheDirectorySizes) {
    auto deflated = Member("Data\\big.txt", ToBytes(std::string(20000, 'q') + "end"));
    // With a data descriptor the sizes follow the data, not the local header. A correct read must
    // therefore take the sizes from the central directory, which this test checks for a deflated
    // and a stored member.
    deflated.dataDescriptor = true;
    auto stored = Member("Sound_BB\\m.wav", Pattern(777, 3), false);
    stored.dataDescriptor = true;
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({deflated, stored})), ZipResult::Ok);
    EXPECT_EQ(ReadByName(reader, "Data\\big.txt"), deflated.data);
    EXPECT_EQ(ReadByName(reader, "Sound_BB\\m.wav"), stored.data);
}

TEST_F(ZipFileTest, PythonZipfilePakWithForwardSlashesAndDataDescriptorsReads) {
    // Made by an independent writer: Python's zipfile on an unseekable stream writes data
    // descriptors and zero sizes in the local headers.
    const std::string script = dir.Path("mk.py");
    {
        std::ofstream py(script);
        py << "import sys, zipfile\n"
              "class Unseekable:\n"
              "    def __init__(self, f): self.f = f\n"
              "    def write(self, b): return self.f.write(b)\n"
              "    def flush(self): self.f.flush()\n"
              "out, comment = sys.argv[1], sys.argv[2]\n"
              "with open(out, 'wb') as raw:\n"
              "    with zipfile.ZipFile(Unseekable(raw), 'w') as z:\n"
              "        z.writestr(zipfile.ZipInfo('Data/a.txt'), b'alpha\\n' * 500, zipfile.ZIP_DEFLATED)\n"
              "        z.writestr(zipfile.ZipInfo('Sound_BB/m.bin'), bytes(range(256)) * 4, zipfile.ZIP_STORED)\n"
              "        z.writestr(zipfile.ZipInfo('Lang/texts.csv'), b'id,enUS\\n', zipfile.ZIP_DEFLATED)\n"
              "        z.comment = comment.encode()\n";
    }
    const std::string plain = dir.Path("plain.zip");
    const std::string commented = dir.Path("commented.zip");
    // COBBLE_PYTHON gives the interpreter's path. It is single-quoted so the shell takes it as one
    // word.
    const std::string python = "'" COBBLE_PYTHON "' ";
    // The two quotes pass an empty comment argument, so the plain.zip archive gets an empty
    // comment.
    ASSERT_EQ(std::system((python + script + " " + plain + " ''").c_str()), 0);
    ASSERT_EQ(std::system((python + script + " " + commented + " 'made by python'").c_str()), 0);

    ASSERT_EQ(reader.Init(plain.c_str()), ZipResult::Ok);
    std::string alpha;
    for (int i = 0; i < 500; ++i) alpha += "alpha\n";
    // zipfile wrote Data/a.txt, yet the member is found by its backslash form, as the writer pak's
    // forward-slash names are.
    EXPECT_EQ(ReadByName(reader, "Data\\a.txt"), ToBytes(alpha));
    Bytes ramp;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i) ramp.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(ReadByName(reader, "Sound_BB\\m.bin"), ramp);
    EXPECT_EQ(ReadByName(reader, "Lang\\texts.csv"), ToBytes("id,enUS\n"));

    CBBZipFileReader second(&game);
    ASSERT_EQ(second.Init(commented.c_str()), ZipResult::Ok) << second.GetInitFailure();
    EXPECT_EQ(ReadByName(second, "Lang\\texts.csv"), ToBytes("id,enUS\n")) << "the comment after the end record";
}

// A comment may follow the end record, as zip tools write it: its length field must account for
// every byte after the record. The record is looked for from the end back, so a comment that
// itself holds the record's signature does not mislead the reader.
TEST_F(ZipFileTest, AnArchiveCommentIsReadWhenItFitsAndDamageWhenItDoesNot) {
    const Bytes plain = pakwriter::BuildPak({Member("Data\\a.txt", ToBytes("alpha")), Member("b", Pattern(900, 4))});
    // The pak with `comment` after its record and `claimed` in the record's comment length.
    const auto commented = [&plain](const Bytes& comment, std::size_t claimed) {
        Bytes pak = plain;
        Put16(pak, pak.size() - 2, static_cast<std::uint32_t>(claimed));
        pak.insert(pak.end(), comment.begin(), comment.end());
        return pak;
    };
    // A complete 22-byte record inside the comment, followed by 4 more bytes. Taken for the real
    // record, it would leave "tail" unaccounted for. The real record claims all 26 comment bytes.
    Bytes fake = ToBytes("PK\x05\x06");
    fake.resize(22, 0);  // a record whose own comment length (0) leaves bytes after it
    fake.insert(fake.end(), {'t', 'a', 'i', 'l'});
    // A member holding a record's signature, claiming a comment of 7 bytes: two records, neither
    // fits, and the one nearest the end is told.
    Bytes inMember = ToBytes("PK\x05\x06");
    inMember.resize(22, 0);
    Put16(inMember, 20, 7);
    Bytes twoUnfit = pakwriter::BuildPak({Member("fake", inMember, false)});
    // The real record at the end of the pak now claims 3 comment bytes, although none follow it.
    Put16(twoUnfit, twoUnfit.size() - 2, 3);
    struct TCase {
        Bytes pak;
        const char* failure;  // "" when the pak opens
        const char* why;
    } const cases[] = {
        {commented(ToBytes("made by hand"), 12), "", "a short comment"},
        {commented(Pattern(0xFFFF, 2), 0xFFFF), "", "the longest comment"},
        {commented(fake, fake.size()), "", "a comment holding a record signature"},
        {commented(ToBytes("0123456789"), 20),
         "is damaged: its zip end record claims a comment of 20 bytes, but 10 bytes follow it", "a comment cut short"},
        {commented(ToBytes("junk"), 0), "is damaged: its zip end record claims a comment of 0 bytes, but 4 bytes follow it",
         "bytes appended after a pak"},
        {commented(Pattern(0x10000, 3), 0xFFFF),
         "is truncated or no pak: its last 22 bytes are no zip end record", "more bytes than any comment holds"},
        {commented({}, 3), "is damaged: its zip end record claims a comment of 3 bytes, but 0 bytes follow it",
         "a comment length with no comment"},
        {twoUnfit, "is damaged: its zip end record claims a comment of 3 bytes, but 0 bytes follow it",
         "of two records that do not fit, the nearest the end"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CBBZipFileReader r(&game);
        ASSERT_TRUE(WriteFile(dir.Path("c.pak"), c.pak));
        const int rc = r.Init(dir.Path("c.pak").c_str());
        EXPECT_EQ(r.GetInitFailure(), c.failure);
        // Every refusal here must come as OpenFailed, with no index built.
        if (c.failure[0] != '\0') {
            EXPECT_EQ(rc, ZipResult::OpenFailed);
            continue;
        }
        ASSERT_EQ(rc, ZipResult::Ok);
        EXPECT_EQ(ReadByName(r, "Data\\a.txt"), ToBytes("alpha"));
        EXPECT_EQ(ReadByName(r, "b"), Pattern(900, 4));
    }
}

TEST_F(ZipFileTest, EmptyPakInitialisesButHoldsNothing) {
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({})), ZipResult::Ok);
    int index = 0;
    long count = 0;
    unsigned char out[4];
    // An empty pak initialises, but it answers NoEntries to look-ups and reads, NoFiles to the
    // count, and BadFormat to Close.
    EXPECT_EQ(reader.IndexFromName("a", &index), ZipResult::NoEntries);
    EXPECT_EQ(reader.get_FilesCount(&count), ZipResult::NoFiles);
    EXPECT_EQ(reader.ReadFile(0, out), ZipResult::NoEntries);
    EXPECT_EQ(reader.Close(), ZipResult::BadFormat) << "nothing was held";
}

TEST_F(ZipFileTest, ArgumentAndStateErrors) {
    CBBZipFileReader fresh(&game);
    unsigned char out[16];
    long value = 0;
    int index = 0;
    char name[128];
    // A reader that was never initialised answers NoEntries to look-ups, reads and lengths, and
    // BadFormat to Close.
    EXPECT_EQ(fresh.IndexFromName("a", &index), ZipResult::NoEntries);
    EXPECT_EQ(fresh.ReadFile(0, out), ZipResult::NoEntries);
    EXPECT_EQ(fresh.get_FileLength(0, &value), ZipResult::NoEntries);
    EXPECT_EQ(fresh.Close(), ZipResult::BadFormat);

    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member("a", ToBytes("abc")), Member("b", ToBytes("de"))})),
              ZipResult::Ok);
    struct TCase {
        int rc;
        int expected;
        const char* why;
    };
    // The calls run as the array is built, in order, on the reader that holds the two entries a
    // and b. So index 2 equals the count and is already out of range.
    const TCase cases[] = {
        {reader.IndexFromName(nullptr, &index), ZipResult::NullArgument, "null name"},
        {reader.IndexFromName("a", nullptr), ZipResult::NullArgument, "null index"},
        {reader.ReadFile(0, nullptr), ZipResult::NullArgument, "null buffer"},
        {reader.get_FileLength(0, nullptr), ZipResult::NullArgument, "null length"},
        {reader.get_FileName(0, nullptr), ZipResult::NullArgument, "null name buffer"},
        {reader.get_FilesCount(nullptr), ZipResult::NullArgument, "null count"},
        {reader.ReadFileOffset(0, nullptr), ZipResult::NullArgument, "null offset"},
        {reader.ReadFile(-1, out), ZipResult::BadIndex, "index -1"},
        {reader.ReadFile(2, out), ZipResult::BadIndex, "index == count"},
        {reader.get_FileLength(2, &value), ZipResult::BadIndex, "length past the end"},
        {reader.get_FileName(-1, name), ZipResult::BadIndex, "name before the start"},
        {reader.ReadFileOffset(5, &value), ZipResult::BadIndex, "offset past the end"},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.rc, c.expected) << c.why;

    // Close succeeds once entries are held and drops them, so the next look-up finds nothing.
    EXPECT_EQ(reader.Close(), ZipResult::Ok);
    EXPECT_EQ(reader.IndexFromName("a", &index), ZipResult::NoEntries) << "closed";
}

// Damaged paks: each row breaks one thing and names the code Init or ReadFile must give.
struct TDamage {
    const char* why;
    int initCode;
    // The rows of kInitDamage give 0 here, because Init fails and ReadFile is never called for
    // them.
    int readCode;  // of ReadFile(0) when Init succeeds
    void (*damage)(Bytes& pak);
};

const Bytes kStoredContent = ToBytes("stored member content");
const Bytes kDeflatedContent = ToBytes(std::string(4000, 'z') + "deflated tail");

// The member "first" is written first, so its local header starts at byte 0. Its signature is at
// 0, its flags at 6, its method at 8, its compressed size at 18, its name length at 26 and its
// name at 30. Its data therefore starts at 30 + 5 = 35.
Bytes DamageFixture(bool deflate) {
    return pakwriter::BuildPak(
        {Member("first", deflate ? kDeflatedContent : kStoredContent, deflate), Member("second", ToBytes("2"), false)});
}

// The n-th central directory header, counting from 0: Central(b, 0) is the entry for first, and
// Central(b, 1) the entry for second.
std::size_t Central(const Bytes& b, int n) { return FindSignature(b, kZipDirFileSignature, n); }
// These paks carry no comment, so the 22-byte end record closes the file. Its entry count is at
// +8, its directory size at +12 and its directory offset at +16.
std::size_t EndRecord(const Bytes& b) { return b.size() - 22; }

// Examples of the counts involved: 60000 entries need at least 60000 × 46 bytes, far more than the
// directory holds, while a count of 1 leaves the header of second trailing unread. A comment
// length of 9000 on the first entry runs over the header of second and past the directory.
const TDamage kInitDamage[] = {
    {"shorter than an end record", ZipResult::OpenFailed, 0, [](Bytes& b) { b.resize(21); }},
    {"truncated pak loses its end record", ZipResult::OpenFailed, 0, [](Bytes& b) { b.erase(b.end() - 7, b.end()); }},
    {"end record signature", ZipResult::OpenFailed, 0, [](Bytes& b) { b[EndRecord(b)] ^= 1; }},
    {"directory larger than the pak", ZipResult::OpenFailed, 0,
     [](Bytes& b) { Put32(b, EndRecord(b) + 12, static_cast<std::uint32_t>(b.size())); }},
    {"directory size 0xFFFFFFFF", ZipResult::OpenFailed, 0, [](Bytes& b) { Put32(b, EndRecord(b) + 12, 0xFFFFFFFFu); }},
    {"central header signature", ZipResult::BadFormat, 0, [](Bytes& b) { b[Central(b, 1)] = 'X'; }},
    {"more entries than the directory holds", ZipResult::BadFormat, 0, [](Bytes& b) { Put16(b, EndRecord(b) + 8, 3); }},
    {"entry count the size cannot hold", ZipResult::BadFormat, 0, [](Bytes& b) { Put16(b, EndRecord(b) + 8, 60000); }},
    {"name runs past the directory", ZipResult::BadFormat, 0, [](Bytes& b) { Put16(b, Central(b, 1) + 28, 100); }},
    {"extra field runs past the directory", ZipResult::BadFormat, 0,
     [](Bytes& b) { Put16(b, Central(b, 1) + 30, 50); }},
    {"comment runs past the directory", ZipResult::BadFormat, 0, [](Bytes& b) { Put16(b, Central(b, 0) + 32, 9000); }},
    {"directory cut short (size shrunk)", ZipResult::BadFormat, 0,
     [](Bytes& b) { Put32(b, EndRecord(b) + 12, Get32(b, EndRecord(b) + 12) - 3); }},
    {"fewer entries than the directory holds", ZipResult::BadFormat, 0,
     [](Bytes& b) { Put16(b, EndRecord(b) + 8, 1); }},
    {"no entries but a directory", ZipResult::BadFormat, 0, [](Bytes& b) { Put16(b, EndRecord(b) + 8, 0); }},
};

TEST_F(ZipFileTest, DamagedDirectoriesFailInitWithTheirCodes) {
    for (const TDamage& d : kInitDamage) {
        SCOPED_TRACE(d.why);
        Bytes pak = DamageFixture(false);
        d.damage(pak);
        CBBZipFileReader r(&game);
        const std::string path = dir.Path("damaged.pak");
        ASSERT_TRUE(WriteFile(path, pak));
        EXPECT_EQ(r.Init(path.c_str()), d.initCode);
        int index = 0;
        // Each refusal leaves the reader answering NoEntries, even though a member named first was
        // in the pak.
        EXPECT_EQ(r.IndexFromName("first", &index), ZipResult::NoEntries) << "a failed Init holds nothing";
    }
}

TEST_F(ZipFileTest, NamesLongerThanALookUpStayInThePakOutsideTheIndex) {
    // A name of 127 bytes is indexed and fits get_FileName's buffer, but a name of 128 bytes is
    // neither. The third name is close to the 65535 bytes that a 16-bit name length can state.
    const std::string longest(127, 'n'), longer(128, 'n'), longest16(65535 - 200, 'w');
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member(longest, ToBytes("ok")), Member(longer, ToBytes("x")),
                                               Member(longest16, ToBytes("y")), Member("short", ToBytes("s"))})),
              ZipResult::Ok);
    EXPECT_EQ(ReadByName(reader, longest.c_str()), ToBytes("ok"));
    EXPECT_EQ(ReadByName(reader, "short"), ToBytes("s"));
    int index = -1;
    // The 128-byte name stays out of the index, so a look-up cannot find it. It still appears as
    // entry 1.
    EXPECT_EQ(reader.IndexFromName(longer.c_str(), &index), ZipResult::NotFound);
    char name[kZipMaxNameLength + 1];
    ASSERT_EQ(reader.get_FileName(0, name), ZipResult::Ok) << "the longest name fits the buffer";
    EXPECT_EQ(std::string(name), longest);
    EXPECT_EQ(reader.get_FileName(1, name), ZipResult::LongName);
    EXPECT_EQ(reader.get_FileName(2, name), ZipResult::LongName);
    EXPECT_EQ(reader.GetEntryName(1), longer);
    EXPECT_EQ(reader.GetEntryName(2), longest16);
    // With four entries, index 4 is past the last one, and GetEntryName answers an empty string.
    EXPECT_EQ(reader.GetEntryName(4), "") << "past the last entry";
    int rc = 0;
    EXPECT_EQ(ReadEntry(reader, 2, &rc), ToBytes("y")) << "a long-named member still reads by its index";
    EXPECT_EQ(rc, ZipResult::Ok);
}

// A name of 256 and more bytes is no shorter name: one of 261 bytes that begins with "short" names
// no member "short".
TEST_F(ZipFileTest, ANameLongerThan255BytesNamesNoShorterMember) {
    const std::string longName = "short" + std::string(256, 'x');
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member(longName, ToBytes("long")), Member("other", ToBytes("o"))})),
              ZipResult::Ok);
    int index = -1;
    EXPECT_EQ(reader.IndexFromName("short", &index), ZipResult::NotFound);
    EXPECT_EQ(ReadByName(reader, "other"), ToBytes("o"));
    EXPECT_EQ(reader.GetEntryName(0), longName);
}

TEST_F(ZipFileTest, APakThatIsAFolderOrAZip64ArchiveSaysSo) {
    const std::string folder = dir.Path("folder.pak");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(reader.Init(folder.c_str()), ZipResult::OpenFailed);
    EXPECT_EQ(reader.GetInitFailure(), "is a folder, not a pak file");

    // A zip64 end record and its locator between the directory and the end record, whose fields
    // then hold the markers that send a reader to them, as zip tools write it.
    Bytes pak = DamageFixture(false);
    const std::size_t end = EndRecord(pak);
    const std::uint32_t dirSize = Get32(pak, end + 12), dirOffset = Get32(pak, end + 16);
    // 56 bytes of zip64 end record, then the 20-byte locator. The puts fill in the record's
    // signature, its size (44, excluding its leading 12 bytes), its versions, its entry counts and
    // its directory size and offset. Then comes the locator's signature, the offset of the zip64
    // record (where it is inserted) and the disk count.
    Bytes zip64(56 + 20, 0);
    Put32(zip64, 0, 0x06064b50);
    Put32(zip64, 4, 44);
    Put16(zip64, 12, 45);
    Put16(zip64, 14, 45);
    Put32(zip64, 24, 2);
    Put32(zip64, 32, 2);
    Put32(zip64, 40, dirSize);
    Put32(zip64, 48, dirOffset);
    Put32(zip64, 56, 0x07064b50);
    Put32(zip64, 64, static_cast<std::uint32_t>(end));
    Put32(zip64, 72, 1);
    // Inserting before the end record moves that record 76 bytes further on, so it is looked up
    // again before its fields are set to the markers.
    pak.insert(pak.begin() + static_cast<long>(end), zip64.begin(), zip64.end());
    const std::size_t moved = EndRecord(pak);
    Put16(pak, moved + 8, 0xFFFF);
    Put16(pak, moved + 10, 0xFFFF);
    Put32(pak, moved + 12, 0xFFFFFFFFu);
    Put32(pak, moved + 16, 0xFFFFFFFFu);
    EXPECT_EQ(InitOnBytes(pak), ZipResult::OpenFailed);
    EXPECT_NE(reader.GetInitFailure().find("is a zip64 archive"), std::string::npos) << reader.GetInitFailure();
    EXPECT_NE(reader.GetInitFailure().find("does not read"), std::string::npos) << reader.GetInitFailure();

    // The least a locator needs: its 20 bytes at the very start, the end record right after them.
    Bytes least(20 + 22, 0);
    Put32(least, 0, 0x07064b50);
    Put32(least, 20, kZipEndSignature);
    EXPECT_EQ(InitOnBytes(least), ZipResult::OpenFailed);
    EXPECT_NE(reader.GetInitFailure().find("is a zip64 archive"), std::string::npos) << reader.GetInitFailure();
    least.erase(least.begin());  // 19 bytes before the end record: no room for a locator
    // With no locator found, the 19 zero bytes are ignored, and the all-zero record with its
    // signature opens as a pak of no entries.
    EXPECT_EQ(InitOnBytes(least), ZipResult::Ok) << reader.GetInitFailure();
}

TEST_F(ZipFileTest, MissingPathsFailInit) {
    EXPECT_EQ(reader.Init(""), ZipResult::OpenFailed);
    EXPECT_EQ(reader.Init(dir.Path("absent.pak").c_str()), ZipResult::OpenFailed);
    CBBZipFileReader noGame(nullptr);
    // A reader without a game has no way to get a disk file, and it answers NoMemory rather than
    // OpenFailed.
    EXPECT_EQ(noGame.Init(dir.Path("absent.pak").c_str()), ZipResult::NoMemory) << "no disk file to be had";
}

// Local header fields are offsets from byte 0, and directory fields from Central(b, n): the CRC is
// at +16, the full length at +24, the flags at +8 and the local header offset at +42. For example,
// 30 + 5 + 3 is byte 3 of the stored content, and b[30] turns "first" into "girst", a name of the
// same length. Flags 0x41 set bit 0 (encrypted) and bit 6 (strong encryption).
const TDamage kReadDamage[] = {
    {"local header signature", ZipResult::Ok, ZipResult::BadFormat, [](Bytes& b) { b[0] = 'Q'; }},
    {"local header offset past the pak", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 42, 0x7FFFFFF0u); }},
    {"stored sizes disagree (compressed larger)", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, 18, Get32(b, 18) + 5); }},
    {"stored sizes disagree (compressed smaller)", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, 18, Get32(b, 18) - 5); }},
    {"unknown method", ZipResult::Ok, ZipResult::BadMethod, [](Bytes& b) { Put16(b, 8, 12); }},
    {"one stored byte changed", ZipResult::Ok, ZipResult::BadFormat, [](Bytes& b) { b[30 + 5 + 3] ^= 0x20; }},
    {"CRC in the directory changed", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 16, Get32(b, Central(b, 0) + 16) ^ 1); }},
    {"encrypted (local flag)", ZipResult::Ok, ZipResult::BadMethod, [](Bytes& b) { Put16(b, 6, 1); }},
    {"encrypted (directory flag)", ZipResult::Ok, ZipResult::BadMethod,
     [](Bytes& b) { Put16(b, Central(b, 0) + 8, 1); }},
    {"directory entry points at the other member's local header", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 42, Get32(b, Central(b, 1) + 42)); }},
    {"local header names another member of the same length", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { b[30] = 'g'; }},
    {"strong encryption (local flag)", ZipResult::Ok, ZipResult::BadMethod, [](Bytes& b) { Put16(b, 6, 0x41); }},
};

// Here first is deflated. Its full length set to 1033 times the packed size is more than deflate
// can expand to, about 1032 to 1. The memset overwrites the first 16 bytes of the stream.
const TDamage kDeflateDamage[] = {
    {"deflate stream cut short", ZipResult::Ok, ZipResult::BadFormat, [](Bytes& b) { Put32(b, 18, Get32(b, 18) / 2); }},
    {"entry longer than the stream gives", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 24, Get32(b, Central(b, 0) + 24) + 10); }},
    {"entry shorter than the stream gives", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 24, Get32(b, Central(b, 0) + 24) - 10); }},
    {"compressed size past the end of the pak", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, 18, 0x7FFFFFFFu); }},
    {"garbage instead of deflate data", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { std::memset(&b[30 + 5], 0xFF, 16); }},
    {"CRC in the directory changed", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 16, Get32(b, Central(b, 0) + 16) ^ 0x80000000u); }},
    {"length over the deflate bound for its packed size", ZipResult::Ok, ZipResult::BadFormat,
     [](Bytes& b) { Put32(b, Central(b, 0) + 24, Get32(b, 18) * 1033); }},
    {"encrypted (directory flag)", ZipResult::Ok, ZipResult::BadMethod,
     [](Bytes& b) { Put16(b, Central(b, 0) + 8, 1); }},
};

void CheckReadDamage(CPakTestGame& game, CScratchDir& dir, const TDamage& d, bool deflate) {
    SCOPED_TRACE(d.why);
    Bytes pak = DamageFixture(deflate);
    d.damage(pak);
    CBBZipFileReader r(&game);
    const std::string path = dir.Path("damaged.pak");
    ASSERT_TRUE(WriteFile(path, pak));
    ASSERT_EQ(r.Init(path.c_str()), d.initCode);
    long length = 0;
    // The length comes from the directory and may itself be the damaged field, so the buffer is
    // sized from what the reader reports.
    ASSERT_EQ(r.get_FileLength(0, &length), ZipResult::Ok);
    // A guard zone after the entry's length catches any write past it.
    Bytes out(static_cast<std::size_t>(length) + 64, 0xA5);
    EXPECT_EQ(r.ReadFile(0, out.data()), d.readCode);
    for (std::size_t i = static_cast<std::size_t>(length); i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << i;
    int rc = 0;
    // Damage to first must not spill into entry 1, which still reads as "2".
    EXPECT_EQ(ReadEntry(r, 1, &rc), ToBytes("2")) << "the other entry is unharmed";
}

TEST_F(ZipFileTest, DamagedStoredEntriesFailTheirRead) {
    for (const TDamage& d : kReadDamage) CheckReadDamage(game, dir, d, false);
}

TEST_F(ZipFileTest, DamagedDeflatedEntriesFailTheirRead) {
    for (const TDamage& d : kDeflateDamage) CheckReadDamage(game, dir, d, true);
}

// How many times `needle` stands in `text`.
int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    // The next search starts one byte past the last match, so overlapping matches count: "aa"
    // stands twice in "aaa".
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST_F(ZipFileTest, ADamagedMemberIsToldOnceWithThePakTheMemberAndTheReason) {
    struct TCase {
        const char* why;
        bool deflate;
        void (*damage)(Bytes& pak);
        const char* reason;
    } const cases[] = {
        {"one stored byte changed", false, [](Bytes& b) { b[30 + 5 + 3] ^= 0x20; }, "CRC-32 mismatch"},
        {"the directory's CRC of a deflated member changed", true,
         [](Bytes& b) { Put32(b, Central(b, 0) + 16, Get32(b, Central(b, 0) + 16) ^ 1); }, "CRC-32 mismatch"},
        {"an unknown method", false, [](Bytes& b) { Put16(b, 8, 12); }, "compression method 12 is not supported"},
        {"stored sizes that disagree", false, [](Bytes& b) { Put32(b, 18, Get32(b, 18) - 5); },
         "size mismatch: stored 16 bytes for 21"},
        {"a length no deflate stream of its size gives", true,
         [](Bytes& b) { Put32(b, Central(b, 0) + 24, Get32(b, 18) * 2100); }, "cannot inflate from"},
        {"a deflate stream cut short", true, [](Bytes& b) { Put32(b, 18, Get32(b, 18) / 2); },
         "deflated data does not inflate"},
        {"a member over the size limit", false, [](Bytes& b) { Put32(b, Central(b, 0) + 24, 0x7FFFFFF0u); },
         "more than the 67108864 a member may have"},
        {"a local header past the end", false, [](Bytes& b) { Put32(b, Central(b, 0) + 42, 0x7FFFFFF0u); },
         "local header"},
        {"an encrypted member", false, [](Bytes& b) { Put16(b, 6, 1); }, "is encrypted"},
        {"a directory entry pointing at another member's local header", false,
         [](Bytes& b) { Put32(b, Central(b, 0) + 42, Get32(b, Central(b, 1) + 42)); },
         "is damaged: its directory entry points at a local header named \"second\""},
        {"a local header name running past the end of the pak", false, [](Bytes& b) { Put16(b, 26, 0xFFFF); },
         "the name in its local header did not arrive whole"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes pak = DamageFixture(c.deflate);
        c.damage(pak);
        const std::string path = dir.Path("told.pak");
        ASSERT_TRUE(WriteFile(path, pak));
        CBBZipFileReader r(&game);
        ASSERT_EQ(r.Init(path.c_str()), ZipResult::Ok);
        Bytes out(1 << 16);
        ::testing::internal::CaptureStderr();
        // ValidateEntry or ReadFile must fail; which of them reports the damage is left open.
        EXPECT_NE(r.ValidateEntry(0) == ZipResult::Ok && r.ReadFile(0, out.data()) == ZipResult::Ok, true);
        // The second failure is not printed again, as the count of one logged line below requires.
        EXPECT_NE(r.ReadFile(0, out.data()), ZipResult::Ok) << "a second read fails again";
        EXPECT_EQ(r.ReadFile(1, out.data()), ZipResult::Ok) << "the other member is sound";
        const std::string log = ::testing::internal::GetCapturedStderr();
        const std::string line = "pak: " + path + ": first: ";
        // Exactly one line names this pak and first, whichever call reported it.
        EXPECT_EQ(Occurrences(log, line), 1) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(log.find(": second: "), std::string::npos) << log;
    }
}

TEST_F(ZipFileTest, AStoredMemberReadInPlaceIsToldWhenItsBytesAreDamaged) {
    Bytes pak = DamageFixture(false);
    pak[30 + 5 + 3] ^= 0x20;
    const std::string path = dir.Path("common.pak");
    ASSERT_TRUE(WriteFile(path, pak));
    // The reader becomes the common pak that CZipElementFile opens members from.
    game.m_Paks.m_pCommonPak = new CBBZipFileReader(&game);
    ASSERT_EQ(game.m_Paks.m_pCommonPak->Init(path.c_str()), ZipResult::Ok);
    ::testing::internal::CaptureStderr();
    // Two opens of the damaged member, and still one CRC line in the log.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CZipElementFile member;
        EXPECT_EQ(member.Open(&game, "first", FileMode::Read), 0);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(log, "pak: " + path + ": first: CRC-32 mismatch"), 1) << log;
}

// A pak there but not to be opened says the system's reason; a missing one, only that.
TEST_F(ZipFileTest, APakThatCannotBeOpenedSaysWhy) {
    const std::string loop = dir.Path("loop.pak");
    // A link to itself, so opening it fails with the system's error, whose text appears in
    // parentheses in the reason.
    std::filesystem::create_symlink(loop, loop);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(reader.Init(loop.c_str()), ZipResult::OpenFailed);
    EXPECT_EQ(reader.GetInitFailure(), "cannot be opened (Too many levels of symbolic links)");
    EXPECT_EQ(reader.Init(dir.Path("none.pak").c_str()), ZipResult::OpenFailed);
    EXPECT_EQ(reader.GetInitFailure(), "is missing");
    // Init only keeps its reason for GetInitFailure and writes nothing to stderr.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the owner tells it, once";
}

TEST_F(ZipFileTest, AFailedInitSaysWhatIsWrongWithThePak) {
    struct TCase {
        const char* why;
        void (*make)(Bytes& pak);  // null: no file at all
        const char* reason;
    } const cases[] = {
        {"no file", nullptr, "is missing"},
        {"an empty file", [](Bytes& b) { b.clear(); }, "is empty"},
        {"shorter than an end record", [](Bytes& b) { b.resize(21); }, "is truncated: 21 bytes are too few"},
        {"the end record cut off", [](Bytes& b) { b.erase(b.end() - 7, b.end()); }, "no zip end record"},
        {"more directory than file before the end record",
         [](Bytes& b) { Put32(b, EndRecord(b) + 12, static_cast<std::uint32_t>(b.size())); },
         "is truncated: its directory"},
        {"a damaged directory signature", [](Bytes& b) { b[Central(b, 1)] = 'X'; },
         "is damaged: entry 2 of 2 has no directory signature (0x02014B58 at byte 51 of the directory)"},
        {"a name length past the directory", [](Bytes& b) { Put16(b, Central(b, 1) + 28, 100); },
         "is damaged: entry 2 of 2 claims a name of 100, an extra field of 0 and a comment of 0 bytes, which run "
         "past the directory's end"},
        {"a header past the directory", [](Bytes& b) { Put16(b, Central(b, 0) + 32, 42); },
         "is damaged: entry 2 of 2 has only 10 bytes of the directory left, too few for its 46-byte header"},
        {"bytes after the last entry", [](Bytes& b) { Put16(b, EndRecord(b) + 8, 1); },
         "is damaged: its end record counts 1 entries, but 52 bytes of its directory follow them"},
        {"an end record that counts too many members", [](Bytes& b) { Put16(b, EndRecord(b) + 8, 60000); },
         "is damaged: its end record counts 60000 members"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Path("broken.pak");
        std::filesystem::remove(path);
        if (c.make != nullptr) {
            Bytes pak = DamageFixture(false);
            c.make(pak);
            ASSERT_TRUE(WriteFile(path, pak));
        }
        CBBZipFileReader r(&game);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(r.Init(path.c_str()), ZipResult::Ok);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(r.GetInitFailure().find(c.reason), std::string::npos) << r.GetInitFailure();
        EXPECT_EQ(log, "") << "the owner tells it, once";
    }
    CBBZipFileReader sound(&game);
    // broken.pak still holds the last case's damage, so this reader first fails and keeps a
    // reason.
    ASSERT_EQ(sound.Init(dir.Path("broken.pak").c_str()) == ZipResult::Ok, false);
    ASSERT_TRUE(WriteFile(dir.Path("sound.pak"), DamageFixture(false)));
    ASSERT_EQ(sound.Init(dir.Path("sound.pak").c_str()), ZipResult::Ok);
    EXPECT_EQ(sound.GetInitFailure(), "") << "a success forgets the last failure";
}

// A little-endian 16-bit field, as zip headers store it.
std::size_t Get16(const Bytes& b, std::size_t at) { return b[at] | static_cast<std::size_t>(b[at + 1]) << 8; }

// A directory header as written by hand: 46 bytes, the lengths of its name, extra field and
// comment at 28, 30 and 32, then those bytes.
Bytes DirectoryEntry(const std::string& name, std::size_t extra, std::size_t comment) {
    Bytes b(46, 0);
    Put32(b, 0, kZipDirFileSignature);
    Put16(b, 28, static_cast<std::uint32_t>(name.size()));
    Put16(b, 30, static_cast<std::uint32_t>(extra));
    Put16(b, 32, static_cast<std::uint32_t>(comment));
    b.insert(b.end(), name.begin(), name.end());
    // The extra field and the comment are filled with 'x', their content being of no concern to
    // the decoder.
    b.insert(b.end(), extra + comment, 'x');
    return b;
}

// The directory is walked header by header, each with its name, extra field and comment, to its
// last byte: a header, or what it claims, that runs past the end by a single byte is damage, and
// one that ends on the last byte is not.
TEST(ZipDirectory, EachEntryMustFitTheDirectoryToItsLastByte) {
    const Bytes bare = DirectoryEntry("", 0, 0);
    // 46 + 10 + 2 + 3 = 61 bytes.
    const Bytes named = DirectoryEntry("Data/a.txt", 2, 3);
    Bytes two = named;
    two.insert(two.end(), bare.begin(), bare.end());
    Bytes commentPast = DirectoryEntry("a", 0, 3);
    // The header claims 4 comment bytes while 3 follow, one byte past the end of the directory.
    Put16(commentPast, 32, 4);
    Bytes extraPast = DirectoryEntry("a", 3, 0);
    Put16(extraPast, 30, 4);
    Bytes trailing = bare;
    trailing.insert(trailing.end(), 5, 0);
    const struct {
        const char* why;
        Bytes block;
        int count;
        const char* failure;  // empty: decoded
    } cases[] = {
        {"a bare header of 46 bytes", bare, 1, ""},
        {"a name, an extra field and a comment", named, 1, ""},
        {"two entries", two, 2, ""},
        {"no entries", {}, 0, ""},
        {"45 bytes", Bytes(bare.begin(), bare.end() - 1), 1,
         "entry 1 of 1 has only 45 bytes of the directory left, too few for its 46-byte header"},
        {"a second entry with no bytes left", named, 2,
         "entry 2 of 2 has only 0 bytes of the directory left, too few for its 46-byte header"},
        {"a comment one byte past the end", commentPast, 1,
         "entry 1 of 1 claims a name of 1, an extra field of 0 and a comment of 4 bytes, which run past the "
         "directory's end"},
        {"an extra field one byte past the end", extraPast, 1,
         "entry 1 of 1 claims a name of 1, an extra field of 4 and a comment of 0 bytes, which run past the "
         "directory's end"},
        {"bytes after the last entry", trailing, 1,
         "its end record counts 1 entries, but 5 bytes of its directory follow them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes block = c.block;
        // One slot per entry, into which DecodeZipDirectory writes a pointer to the start of that
        // entry's header inside block.
        std::vector<unsigned char*> entries(static_cast<std::size_t>(c.count) + 1, nullptr);
        std::string failure;
        const int rc = DecodeZipDirectory(block.data(), block.size(), c.count, entries.data(), &failure);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(rc, c.failure[0] == '\0' ? ZipResult::Ok : ZipResult::BadFormat);
        if (c.failure[0] != '\0') continue;
        // Each entry starts where the one before it ends; names take backslashes.
        std::size_t at = 0;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(entries[static_cast<std::size_t>(i)], block.data() + at) << i;
            // The next entry starts after the 46-byte header and its name, extra field and
            // comment. For named, that is 46 + 10 + 2 + 3 = 61, the size of its block.
            at += 46 + Get16(block, at + 28) + Get16(block, at + 30) + Get16(block, at + 32);
        }
        EXPECT_EQ(at, block.size());
    }
    // Nowhere to read from or to write to, or a count below 0: told before anything is touched.
    Bytes one = bare;
    unsigned char* slot = nullptr;
    const struct {
        const char* why;
        unsigned char* block;
        std::size_t size;
        int count;
        unsigned char** entries;
    } unusable[] = {
        {"no block for one entry", nullptr, 0, 1, &slot},
        {"no block for two entries", nullptr, 0, 2, &slot},
        {"no entries for one", one.data(), one.size(), 1, nullptr},
        {"a count below 0", nullptr, 0, -1, &slot},
        {"a count below 0 over a header", one.data(), one.size(), -1, &slot},
    };
    for (const auto& u : unusable) {
        SCOPED_TRACE(u.why);
        std::string failure;
        EXPECT_EQ(DecodeZipDirectory(u.block, u.size, u.count, u.entries, &failure), ZipResult::BadFormat);
        EXPECT_EQ(failure, "its directory has no room for its entries");
    }
    // With a count of 0 and nothing to point at, the decode succeeds, and a null failure string is
    // accepted.
    EXPECT_EQ(DecodeZipDirectory(nullptr, 0, 0, nullptr, nullptr), ZipResult::Ok) << "nothing to decode";

    Bytes block = named;
    unsigned char* entry = nullptr;
    ASSERT_EQ(DecodeZipDirectory(block.data(), block.size(), 1, &entry, nullptr), ZipResult::Ok);
    // The decode rewrites the name inside the block itself, so the original Data/a.txt now reads
    // Data\a.txt.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()) + 46, 10), "Data\\a.txt");
}

// An end record whose directory offset is merely wrong, with nothing in front of the archive,
// moves no member: only when the first local header lies where the shift puts it is the archive
// taken to start later than the file.
TEST_F(ZipFileTest, AWrongDirectoryOffsetWithNothingInFrontMovesNoMember) {
    const Bytes whole = pakwriter::BuildPak({Member("Data\\a.txt", ToBytes("alpha")), Member("b", Pattern(900, 4))});
    const std::uint32_t real = Get32(whole, EndRecord(whole) + 16);
    // Three stated offsets: 7 short of the real one, 1 and 0. In none of them does a local header
    // lie where the shift would place the first member.
    for (const std::uint32_t stated : {real - 7, 1u, 0u}) {
        SCOPED_TRACE(stated);
        Bytes pak = whole;
        Put32(pak, EndRecord(pak) + 16, stated);
        ASSERT_EQ(InitOnBytes(pak), ZipResult::Ok);
        EXPECT_EQ(ReadByName(reader, "Data\\a.txt"), ToBytes("alpha"));
        EXPECT_EQ(ReadByName(reader, "b"), Pattern(900, 4));
    }
}

// Bytes in front of an archive whose offsets nobody adjusted move every member by their length
// whenever the first local header lies there, also when the front bytes begin like a local
// header themselves, and when the first member's own header is damaged: the others still read.
TEST_F(ZipFileTest, BytesInFrontMoveEveryMemberWhereverTheFirstHeaderLies) {
    const Bytes archive = pakwriter::BuildPak({Member("Data\\a.txt", ToBytes("alpha")), Member("b", Pattern(900, 4))});
    Bytes zipLike = ToBytes("PK");
    zipLike.push_back(3);
    zipLike.push_back(4);
    const Bytes front = ToBytes("a stub the archive was glued to\n");
    zipLike.insert(zipLike.end(), front.begin(), front.end());
    const struct {
        const char* why;
        Bytes front;
        bool firstDamaged;
    } cases[] = {
        {"a stub", front, false},
        {"a stub that begins like a local header", zipLike, false},
        {"a stub, the first member's header damaged", front, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes pak = c.front;
        pak.insert(pak.end(), archive.begin(), archive.end());
        // The first byte of the first member's local header signature is overwritten, so its read
        // must fail while "b" still reads.
        if (c.firstDamaged) pak[c.front.size()] = 'X';
        ASSERT_EQ(InitOnBytes(pak), ZipResult::Ok);
        int index = -1, rc = 0;
        ASSERT_EQ(reader.IndexFromName("Data\\a.txt", &index), ZipResult::Ok);
        ::testing::internal::CaptureStderr();
        const Bytes first = ReadEntry(reader, index, &rc);
        (void)::testing::internal::GetCapturedStderr();
        if (c.firstDamaged) {
            EXPECT_NE(rc, ZipResult::Ok);
        } else {
            EXPECT_EQ(first, ToBytes("alpha"));
        }
        EXPECT_EQ(ReadByName(reader, "b"), Pattern(900, 4));
    }
}

TEST_F(ZipFileTest, ReadFileOffsetPointsAtTheStoredBytesInThePak) {
    const Bytes content = Pattern(300, 9);
    const Bytes pak = pakwriter::BuildPak({Member("x\\first", ToBytes("abc")), Member("x\\music", content, false)});
    ASSERT_EQ(InitOnBytes(pak), ZipResult::Ok);
    int index = -1;
    ASSERT_EQ(reader.IndexFromName("x\\music", &index), ZipResult::Ok);
    long offset = -1;
    // For a stored member, the offset is where its bytes begin in the pak file, so slicing the pak
    // there must give the content back.
    ASSERT_EQ(reader.ReadFileOffset(index, &offset), ZipResult::Ok);
    ASSERT_GE(offset, 0);
    ASSERT_LE(static_cast<std::size_t>(offset) + content.size(), pak.size());
    EXPECT_EQ(Bytes(pak.begin() + offset, pak.begin() + offset + static_cast<long>(content.size())), content);
}

TEST_F(ZipFileTest, InitOverAMemoryFileReadsLikeTheDisk) {
    const Bytes pak = pakwriter::BuildPak({Member("a\\b", Pattern(5000, 4)), Member("c", ToBytes("cc"), false)});
    auto* mem = new CMemoryFile();
    void* block = std::malloc(pak.size());
    std::memcpy(block, pak.data(), pak.size());
    ASSERT_EQ(mem->Attach(block, static_cast<int>(pak.size())), 1);
    // InitFromFile reads from the memory file, and "mem.pak" stands in as the pak's path.
    ASSERT_EQ(reader.InitFromFile(mem, "mem.pak"), ZipResult::Ok);
    EXPECT_EQ(ReadByName(reader, "a\\b"), Pattern(5000, 4));
    EXPECT_EQ(ReadByName(reader, "c"), ToBytes("cc"));
}

// A file that cannot tell its size is no pak, and says so.
TEST_F(ZipFileTest, APakWhoseSizeCannotBeToldIsRefused) {
    class CSizelessFile : public CMemoryFile {
    public:
        // Only the size is withheld; the bytes themselves are attached and readable.
        int GetSize() override { return -1; }
    };
    const Bytes pak = pakwriter::BuildPak({Member("c", ToBytes("cc"), false)});
    auto* file = new CSizelessFile();
    void* block = std::malloc(pak.size());
    std::memcpy(block, pak.data(), pak.size());
    ASSERT_EQ(file->Attach(block, static_cast<int>(pak.size())), 1);
    EXPECT_EQ(reader.InitFromFile(file, "sizeless.pak"), ZipResult::OpenFailed);
    EXPECT_EQ(reader.GetInitFailure(), "cannot be read: its size cannot be told");
}

TEST_F(ZipFileTest, InitAgainDropsTheOldIndex) {
    ASSERT_EQ(InitOnBytes(pakwriter::BuildPak({Member("old", ToBytes("1"))})), ZipResult::Ok);
    const std::string second = dir.Path("second.pak");
    ASSERT_TRUE(WriteFile(second, pakwriter::BuildPak({Member("new", ToBytes("2"))})));
    ASSERT_EQ(reader.Init(second.c_str()), ZipResult::Ok);
    int index = -1;
    // The index of the first pak must be gone once the second Init succeeds.
    EXPECT_EQ(reader.IndexFromName("old", &index), ZipResult::NotFound);
    EXPECT_EQ(ReadByName(reader, "new"), ToBytes("2"));
}

TEST(ZipHash, MatchesTheEngineHashOverSignedCharacters) {
    const char* names[] = {"",
                           "a",
                           "Data\\sfx.txt",
                           "i_vga\\ui\\a_very_long_name_that_wraps_the_hash.png",
                           "\xC3\xA9t\xC3\xA9",
                           "\xFF\x80\x7F"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        // Both forms must match the engine's GetHashCode, including the bytes at 0x80 and above,
        // which count as negative.
        EXPECT_EQ(CBBZipFileReader::CalculateHashCode(n), GetHashCode(n));
        EXPECT_EQ(CBBZipFileReader::CalculateHashCodeLen(n, static_cast<int>(std::strlen(n))), GetHashCode(n));
    }
    // PJW over signed characters, by hand: 'a' = 97; "\xFF" = -1 gives 0xFFFFFFFF & 0x7FFFFFFF
    // after the top nibble is folded: h = 0xFFFFFFFF, g = 0xF0000000, h ^= 0xF0, h &= ~g.
    EXPECT_EQ(CBBZipFileReader::CalculateHashCodeLen("a", 1), 97u);
    // Traced: h = 0xFFFFFFFF, g = 0xF0000000, h ^ 0xF0 = 0xFFFFFF0F, and clearing g leaves
    // 0x0FFFFF0F.
    EXPECT_EQ(CBBZipFileReader::CalculateHashCodeLen("\xFF", 1), 0x0FFFFF0Fu);
    // A length of 0 hashes no bytes, whatever the text.
    EXPECT_EQ(CBBZipFileReader::CalculateHashCodeLen("abc", 0), 0u);
}

TEST(ZipDirectoryPath, KeepsTheDirectoryPartOfThePakPath) {
    CPakTestGame game;
    struct TCase {
        const char* path;
        const char* directory;
    };
    const TCase cases[] = {
        {"app/native/assets/_game_bb.pak", "app/native/assets/"}, {"paks\\x.pak", "paks\\"}, {"/abs.pak", "/"}};
    for (const TCase& c : cases) {
        CBBZipFileReader r(&game);
        (void)r.Init(c.path);  // the pak need not exist for its path to be kept
        EXPECT_STREQ(r.GetZipDirectory().GetDataConst(), c.directory) << c.path;
    }
}

}  // namespace
