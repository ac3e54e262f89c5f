/*
 * Checks CZipElementFile, which reads one member of the game's pak in place as if it were a file.
 * Each test starts from a common pak of four members, built by CPakTestGame, with the stored
 * 1000-byte music member already open at position 0. Reads return only that member's bytes, and
 * seeks are held inside 0..1000. Writes and deletes are refused and leave the pak byte for byte as
 * built. Opening depends on the game's common or optional pak, on backslash paths, on the stored
 * method and on the member's CRC.
 */
#include <gtest/gtest.h>

#include <string>

#include "PakFixtures.h"
#include "core/ZipElementFile.h"

using namespace paktest;

namespace {

class ZipElementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that the Delete call, the byte-for-byte check of the pak and the expected stderr
        // line can all name the same file.
        pakPath = dir.Path("common.pak");
        // The music member sits between two others, so a read past either of its ends would
        // pick up their bytes.
        game.m_Paks.m_pCommonPak =
            game.OpenPak(pakPath, {Member("before", Pattern(100, 1), false),
                                   Member("Sound_BB\\music.ogg", music, false), Member("after", Pattern(100, 2), false),
                                   Member("Data\\packed.txt", ToBytes(std::string(500, 'p')))});
        ASSERT_NE(game.m_Paks.m_pCommonPak, nullptr);
        // Open answers 1 on success, so a failed open stops the test here rather than in a later
        // read.
        ASSERT_EQ(member.Open(&game, "Sound_BB\\music.ogg", FileMode::Read), 1);
    }

    Bytes Read(int count) {
        // The 16 spare bytes mean a ReadData that returns more than count still writes inside the
        // buffer. The vector is then cut to the count reported, and a negative count, already
        // flagged above, leaves it empty.
        Bytes out(static_cast<std::size_t>(count) + 16, 0);
        const int n = member.ReadData(out.data(), count);
        EXPECT_GE(n, 0);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

    // The expected bytes of the member between two offsets; for example, Slice(600, 1000) is its
    // last 400 bytes.
    Bytes Slice(std::size_t from, std::size_t to) const { return Bytes(music.begin() + from, music.begin() + to); }

    CScratchDir dir;
    CPakTestGame game;
    std::string pakPath;
    // The member's content, 1000 bytes long, so every size, clamp and end position in the tests
    // counts to 1000.
    const Bytes music = Pattern(1000, 7);
    CZipElementFile member;
};

TEST_F(ZipElementFileTest, ReadsTheStoredMemberInPlaceAndStopsAtItsEnd) {
    EXPECT_TRUE(member.IsOpened());
    EXPECT_EQ(member.GetSize(), 1000);
    // Worked through: 600 bytes from 0 leave the position at 600. A second request for 600 finds
    // only 400 left and returns them. At 1000 a further read returns 0 bytes.
    EXPECT_EQ(Read(600), Slice(0, 600));
    EXPECT_EQ(member.GetCurPos(), 600);
    EXPECT_EQ(Read(600), Slice(600, 1000)) << "only the bytes up to the member's end";
    EXPECT_EQ(Read(10), Bytes{}) << "0 at the end";
}

TEST_F(ZipElementFileTest, SeeksCountInsideTheMemberAndAreClampedToIt) {
    struct TCase {
        long offset;
        int mode;
        long expected;
        const char* why;
    };
    const TCase cases[] = {
        {-4, FileSeek::End, 996, "a negative offset counts back from the end"},
        {250, FileSeek::Start, 250, "from the start"},
        {-50, FileSeek::Current, 200, "back from the current position"},
        {5000, FileSeek::Start, 1000, "past the end stops at the end"},
        {-5000, FileSeek::Current, 0, "before the start stops at the start"},
        {10, FileSeek::End, 1000, "a positive end offset would pass the end"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(member.Seek(c.offset, c.mode), 1) << c.why;
        EXPECT_EQ(member.GetCurPos(), c.expected) << c.why;
        const std::size_t from = static_cast<std::size_t>(c.expected);
        // At 1000 the expected slice is empty. At 996 it is the member's last 4 bytes, which shows
        // that the clamped position really addresses the member's data.
        EXPECT_EQ(Read(4), Slice(from, std::min<std::size_t>(from + 4, 1000))) << c.why;
        // Read(4) moved the position; putting it back at the expected value keeps the next
        // Current-relative case exact.
        ASSERT_EQ(member.Seek(c.expected, FileSeek::Start), 1);
    }
}

TEST_F(ZipElementFileTest, TypedReadsAndRefusedWrites) {
    // Seek -2 from End leaves the position at 998, two bytes short of the end, so ReadInt can only
    // fill part of the int and returns 2.
    ASSERT_EQ(member.Seek(-2, FileSeek::End), 1);
    int value = 0;
    EXPECT_EQ(member.ReadInt(&value), 2) << "two bytes left";
    EXPECT_EQ(member.WriteInt(42), 0);
    EXPECT_EQ(member.WriteData("abc", 3), 0);
    EXPECT_EQ(member.Delete(pakPath.c_str()), -1);
    member.Close();
    // The same member list built again must equal the file on disk byte for byte, so the refused
    // writes and delete altered nothing.
    EXPECT_EQ(ReadFile(pakPath),
              pakwriter::BuildPak({Member("before", Pattern(100, 1), false),
                                   Member("Sound_BB\\music.ogg", music, false), Member("after", Pattern(100, 2), false),
                                   Member("Data\\packed.txt", ToBytes(std::string(500, 'p')))}))
        << "the pak is unchanged";
}

TEST_F(ZipElementFileTest, ClosedMemberAnswersWithFailureValues) {
    member.Close();
    unsigned char b = 0;
    EXPECT_FALSE(member.IsOpened());
    EXPECT_EQ(member.GetSize(), 0);
    EXPECT_EQ(member.ReadData(&b, 1), -1);
    EXPECT_EQ(member.ReadByte(&b), -1);
    // On a closed member, Seek fails with 0, while ReadData and ReadByte fail with -1.
    EXPECT_EQ(member.Seek(0, FileSeek::Start), 0);
}

TEST_F(ZipElementFileTest, OpenRules) {
    CZipElementFile f;
    // With FileMode::Exist, Open answers 1 for a member that is present but leaves f closed.
    EXPECT_EQ(f.Open(&game, "Sound_BB\\music.ogg", FileMode::Read | FileMode::Exist), 1);
    EXPECT_FALSE(f.IsOpened()) << "an existence test opens nothing";
    // Member names in the pak use backslashes, and a forward-slash path finds nothing.
    EXPECT_EQ(f.Open(&game, "Sound_BB/music.ogg", FileMode::Read), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(f.Open(&game, "Data\\packed.txt", FileMode::Read), 0) << "a deflated member cannot be read in place";
    // The second open of the deflated member fails again, but the captured stderr below holds its
    // message only once.
    EXPECT_EQ(f.Open(&game, "Data\\packed.txt", FileMode::Read), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "pak: " + pakPath +
                  ": Data\\packed.txt: is compressed (method 8), but it is read in place, which only a stored member "
                  "(method 0) can be\n")
        << "told once, with the reason";
    EXPECT_FALSE(f.IsOpened());

    // Opening still succeeds with m_bPakMode off, so that flag has no part in finding the member.
    game.m_Paks.m_bPakMode = false;
    EXPECT_EQ(f.Open(&game, "before", FileMode::Read), 1) << "the pak mode is not consulted";
    // With the common pak deleted and no optional pak set in this test, there is no pak left to
    // look in.
    delete game.m_Paks.m_pCommonPak;
    game.m_Paks.m_pCommonPak = nullptr;
    EXPECT_EQ(f.Open(&game, "before", FileMode::Read), 0) << "no common pak, no member file";
}

TEST_F(ZipElementFileTest, MembersOfTheOptionalPakOpenThroughItsOwnPath) {
    const std::string optional = dir.Path("extra.pak");
    ASSERT_TRUE(WriteFile(optional, pakwriter::BuildPak({Member("Sound_BB\\extra.wav", ToBytes("RIFFdata"), false)})));
    // SetOptionalPak answers null on failure, so the member below can only come from this optional
    // pak.
    ASSERT_NE(game.SetOptionalPak(optional), nullptr);
    CZipElementFile f;
    ASSERT_EQ(f.Open(&game, "Sound_BB\\extra.wav", FileMode::Read), 1);
    char out[16] = {};
    // 16 bytes are asked for, but the member holds only 8, and the count returned is the member's.
    EXPECT_EQ(f.ReadData(out, 16), 8);
    EXPECT_EQ(std::string(out, 8), "RIFFdata");
}

TEST_F(ZipElementFileTest, AMemberClaimingToRunPastThePakIsRefused) {
    const std::string path = dir.Path("lying.pak");
    // A stored member of 64 bytes; its directory entry is then rewritten to claim far more than
    // the whole pak holds, and Open must refuse it.
    Bytes pak = pakwriter::BuildPak({Member("m", Pattern(64, 3), false)});
    const std::size_t central = FindSignature(pak, kZipDirFileSignature);
    Put32(pak, central + 20, 1u << 20);  // compressed and uncompressed size: 1 MiB
    Put32(pak, central + 24, 1u << 20);
    ASSERT_TRUE(WriteFile(path, pak));
    ASSERT_NE(game.SetOptionalPak(path), nullptr);
    CZipElementFile f;
    EXPECT_EQ(f.Open(&game, "m", FileMode::Read), 0);
}

TEST_F(ZipElementFileTest, AMemberWhoseBytesDoNotMatchTheirCrcIsRefusedAtOpen) {
    struct TCase {
        const char* why;
        std::size_t fromData;  // the byte changed, counted from the member's first byte
    };
    const TCase cases[] = {{"first byte", 0}, {"a byte in the middle", 20000}, {"last byte", 39999}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string name = "Sound_BB\\long.ogg";
        Bytes pak = pakwriter::BuildPak({Member(name, Pattern(40000, 5), false)});
        // Flipping one bit leaves every size and offset intact, so only the CRC check at open can
        // catch the change. For example, case 0 flips byte 30 + 17 = 47 of the pak.
        pak[30 + name.size() + c.fromData] ^= 0x01;  // the data follows the 30-byte local header and the name
        const std::string path = dir.Path("damaged.pak");
        ASSERT_TRUE(WriteFile(path, pak));
        // Each round writes damaged.pak again and makes it the optional pak, so the open reads
        // this round's damage.
        ASSERT_NE(game.SetOptionalPak(path), nullptr);
        CZipElementFile f;
        EXPECT_EQ(f.Open(&game, name.c_str(), FileMode::Read), 0);
        EXPECT_FALSE(f.IsOpened());
    }
}

}  // namespace
