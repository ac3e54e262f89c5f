// The yard table and the per-yard object files, read through the game's paks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/farm/FarmManager.h"
#include "testsupport/FakeFarmGame.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/RefusedAllocation.h"

namespace {

// Maps a CommonString with no data to an empty std::string, so a field never set and a field set
// to "" both compare equal to "" in the expectations below.
std::string Text(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// Fixture for every test here: a test mounts one or more paks into the fake game and then builds a
// fresh CFarmManager over it, so no manager state carries from one read to the next.
class FarmRead : public ::testing::Test {
protected:
    // Mounts a pak with these members (names below "Data\").
    void Mount(const std::vector<std::pair<std::string, std::string>>& files) {
        // Each member is stored as raw bytes under "Data\\", which is why every failure message
        // below starts with a path such as "Data\\o.txt:2".
        std::vector<std::pair<std::string, mediatest::Bytes>> members;
        for (const auto& [name, text] : files) members.emplace_back("Data\\" + name, mediatest::ToBytes(text));
        // serial gives each call its own pak name (common0.pak, common1.pak, ...), so a test that
        // mounts again inside a loop never writes over a pak an earlier mount made.
        mediatest::SetCommonPak(game, dir.Path("common" + std::to_string(serial++) + ".pak"), members);
    }
    // Scratch directory the paks are written into.
    CScratchDir dir;
    // The game every CFarmManager in these tests reads its paks through.
    CFakeFarmGame game;
    // Counts the mounts made so far; it only feeds the pak names.
    int serial = 0;
};

// yard1 sets every yard key once and yard2 sets only an id and a file, so the test sees what each
// key stores and the default for each key left out.
TEST_F(FarmRead, YardKeysAndTheirDefaults) {
    // The values mix separators: "yard0, 2" and "1,2,3" use commas, the rest spaces, and both
    // parse. The quotes around "yard1" and "Meadow" are removed, and unknown_key is passed over
    // without failing the read.
    Mount({{"yards.txt",
            "yard = \"yard1\"\n"
            "  name = \"Meadow\"\n"
            "  file = yard1_objects.txt\n"
            "  icon = icon_yard1\n"
            "  show_after = yard0, 2\n"
            "  unlock_after = all_previous 3\n"
            "  sky_color_top = 10 20 255\n"
            "  sky_color_bottom = 1,2,3\n"
            "  coins_star1 = 1 2 3 4\n"
            "  coins_star2 = 5 6 1000000 1\n"
            "  coins_star3 = 7 8 9 10\n"
            "  unknown_key = 5\n"
            "end\n"
            "yard = yard2\n"
            "  file = empty.txt\n"
            "end\n"},
           {"yard1_objects.txt", ""},
           {"empty.txt", ""}});
    CFarmManager farm(&game);
    // PostConstruct reads the yard table and then each yard's object file. Both object files here
    // are empty, which the read accepts; only CheckTables refuses a yard with no objects.
    ASSERT_TRUE(farm.PostConstruct());
    // yard2 is counted once; the blank lines between blocks open nothing.
    ASSERT_EQ(farm.GetNumYards(), 2);
    const YardDef* y = farm.GetYardDef(0);
    EXPECT_EQ(Text(y->id), "yard1");
    EXPECT_EQ(Text(y->name), "Meadow");
    EXPECT_EQ(Text(y->file), "yard1_objects.txt");
    EXPECT_EQ(Text(y->icon), "icon_yard1");
    EXPECT_EQ(Text(y->showAfter), "yard0");
    // "show_after = yard0, 2" splits into the yard id and its star count.
    EXPECT_EQ(y->showStars, 2);
    EXPECT_EQ(Text(y->unlockAfter), "all_previous");
    // "all_previous 3" gives the text all_previous and 3 stars, the same split as show_after.
    EXPECT_EQ(y->unlockStars, 3);
    EXPECT_EQ(y->skyTop[0], 10);
    EXPECT_EQ(y->skyTop[1], 20);
    EXPECT_EQ(y->skyTop[2], 255);
    EXPECT_EQ(y->skyBottom[0], 1);
    EXPECT_EQ(y->skyBottom[1], 2);
    EXPECT_EQ(y->skyBottom[2], 3);
    // Rows are the three stars and columns the four numbers of a coins_star line, in the order
    // written; 1000000 is the top of the allowed 1 to 1000000.
    const int star1[4] = {1, 2, 3, 4}, star2[4] = {5, 6, 1000000, 1}, star3[4] = {7, 8, 9, 10};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(y->starThresholds[0][c], star1[c]);
        EXPECT_EQ(y->starThresholds[1][c], star2[c]);
        EXPECT_EQ(y->starThresholds[2][c], star3[c]);
    }

    // The second yard, with only "yard" and "file" given.
    const YardDef* d = farm.GetYardDef(1);
    EXPECT_EQ(Text(d->id), "yard2");
    EXPECT_EQ(Text(d->name), "");
    EXPECT_EQ(Text(d->icon), "");
    EXPECT_EQ(Text(d->showAfter), "");
    EXPECT_EQ(d->showStars, 0);
    EXPECT_EQ(Text(d->unlockAfter), "");
    // With no unlock_after line at all the yard needs 1 star, whereas an unlock_after that names a
    // yard without a count needs 0 (see UnlockAfterValues).
    EXPECT_EQ(d->unlockStars, 1);
    // Sky colours are held to 0 to 255, so a zero sum per channel means both colours default to 0,
    // 0, 0.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(d->skyTop[c] + d->skyBottom[c], 0);
    // Each star's default fills all four of its columns: 100 for the first star, 200 for the
    // second, 500 for the third.
    const int defaults[3] = {100, 200, 500};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(d->starThresholds[s][c], defaults[s]);
}

// The forms an unlock_after value may take, and the id and star count each one stores.
TEST_F(FarmRead, UnlockAfterValues) {
    // One row per form: the raw value, the id and stars it must store, and a reason streamed into
    // each failure.
    struct TCase {
        const char* value;
        const char* id;
        int stars;
        const char* why;
    } cases[] = {
        {"yard1 2", "yard1", 2, "id and stars"},
        {"yard1", "yard1", 0, "an id without a count requires 0 stars"},
        {"\"yard1\", 3", "yard1", 3, "quotes are removed from the id"},
        {"all_previous, 2", "all_previous", 2, "all_previous stays as text"},
    };
    // Each case mounts a fresh pak and builds a fresh manager, with the value spliced into the
    // third line of a one-yard table.
    for (const TCase& c : cases) {
        Mount({{"yards.txt", std::string("yard = y\nfile = o.txt\nunlock_after = ") + c.value + "\nend\n"},
               {"o.txt", ""}});
        CFarmManager farm(&game);
        // The reason is streamed so a failing case says which form broke.
        ASSERT_TRUE(farm.PostConstruct()) << c.why;
        EXPECT_EQ(Text(farm.GetYardDef(0)->unlockAfter), c.id) << c.why;
        EXPECT_EQ(farm.GetYardDef(0)->unlockStars, c.stars) << c.why;
    }
}

TEST_F(FarmRead, YardBlockRulesAndLookups) {
    // "name = stray" comes before any yard and is dropped. The second "yard = b" comes while a's
    // block is still open, so it is ignored and "name = A" still lands on a. The later "yard = b"
    // block is then the only b, so no duplicate is reported.
    Mount({{"yards.txt",
            "name = stray\n"
            "yard = a\n"
            "yard = b\n"  // inside an open block: ignored
            "name = A\n"
            "file = o.txt\n"
            "end\n"
            "yard = b\nfile = o.txt\nend\n"
            "yard = c\nname = third\nfile = o.txt\nend\n"},
           {"o.txt", ""}});
    CFarmManager farm(&game);
    ASSERT_TRUE(farm.PostConstruct());
    // Three yards: a, b and c, in file order.
    ASSERT_EQ(farm.GetNumYards(), 3);
    EXPECT_EQ(Text(farm.GetYardDef(0)->id), "a") << "a key outside a block opens no yard";
    EXPECT_EQ(Text(farm.GetYardDef(0)->name), "A");
    EXPECT_EQ(Text(farm.GetYardDef(1)->id), "b");
    // A lookup by id returns the index in table order.
    EXPECT_EQ(farm.GetYardIndex(CommonString("c")), 2);
    EXPECT_EQ(Text(farm.GetYardDef(CommonString("c"))->name), "third");
    // An unknown id gives -1 from the index lookup and null from the def lookup.
    EXPECT_EQ(farm.GetYardIndex(CommonString("zzz")), -1);
    EXPECT_EQ(farm.GetYardDef(CommonString("zzz")), nullptr);
    // Index lookups outside 0 to count-1 return null, on either side of the range.
    EXPECT_EQ(farm.GetYardDef(3), nullptr);
    EXPECT_EQ(farm.GetYardDef(-1), nullptr);
}

// A yard or an object named twice would leave which one the game uses to the order of the file; a
// key given twice in one block, which of its values.
TEST_F(FarmRead, YardsObjectsAndTheirKeysGivenTwiceAreRefusedNamingBothLines) {
    // The quoted "a" matches the bare a once its quotes are removed. A bird b and a decor b count
    // as one object named twice, so ids must be unique across categories within a file. Two yards
    // may share o.txt, because each yard reads it on its own. A message names the later line first
    // and then both lines.
    struct TCase {
        const char* yards;
        const char* objects;
        const char* failure;  // empty: read
    } const cases[] = {
        {"yard = a\nfile = o.txt\nend\nyard = b\nfile = o.txt\nend\nyard = a\nfile = o.txt\nend\n", "bird = b\nend\n",
         "Data\\yards.txt:7: yard = a: the yard a is given twice, on lines 1 and 7"},
        {"yard = a\nfile = o.txt\nend\nyard = \"a\"\nfile = o.txt\nend\n", "bird = b\nend\n",
         "Data\\yards.txt:4: yard = \"a\": the yard a is given twice, on lines 1 and 4"},
        {"yard = a\nfile = o.txt\nend\n", "bird = b\nend\ndecor = d\nend\nbird = b\nprice = 3\nend\n",
         "Data\\o.txt:5: bird = b: the object b is given twice, on lines 1 and 5"},
        {"yard = a\nfile = o.txt\nend\n", "decor = b\nend\nbird = b\nend\n",
         "Data\\o.txt:3: bird = b: the object b is given twice, on lines 1 and 3"},
        {"yard = a\nfile = o.txt\nend\nyard = b\nfile = o.txt\nend\n", "bird = b\nend\ndecor = d\nend\n", ""},
        {"yard = a\nname = A\nname = B\nfile = o.txt\nend\n", "bird = b\nend\n",
         "Data\\yards.txt:3: name = B: the key name is given twice, on lines 2 and 3"},
        {"yard = a\nfile = o.txt\nsky_color_top = 1, 2, 3\nfile = p.txt\nend\n", "bird = b\nend\n",
         "Data\\yards.txt:4: file = p.txt: the key file is given twice, on lines 2 and 4"},
        {"yard = a\nfile = o.txt\nend\n", "bird = b\nprice = 3\nprice = 4\nend\n",
         "Data\\o.txt:3: price = 4: the key price is given twice, on lines 2 and 3"},
        {"yard = a\nfile = o.txt\nend\n", "decor = d\nsprite = s\nflag = movable\nsprite = t\nend\n",
         "Data\\o.txt:4: sprite = t: the key sprite is given twice, on lines 2 and 4"},
        // Each block has keys of its own, and the keys that add to a list repeat.
        {"yard = a\nname = A\nfile = o.txt\nend\nyard = b\nname = A\nfile = o.txt\nend\n",
         "bird = b\nprice = 3\nflag = movable\nflag = ground\nend\ndecor = d\nprice = 3\nend\n", ""},
    };
    // The last two cases read: a key repeated in different blocks is not a repeat, and each flag
    // line adds to a list.
    for (const TCase& c : cases) {
        // The expected message is the trace, so a failing case shows which table it came from.
        SCOPED_TRACE(c.failure);
        Mount({{"yards.txt", c.yards}, {"o.txt", c.objects}});
        CFarmManager farm(&game);
        // The read passes exactly when no failure is expected.
        EXPECT_EQ(farm.PostConstruct(), c.failure[0] == '\0');
        // ReadFailure is empty after a read that passes.
        EXPECT_EQ(Text(farm.ReadFailure()), c.failure);
    }
}

// One object sets every object key and a second sets none, giving each field's stored form and its
// default.
TEST_F(FarmRead, EveryObjectKeyAndItsDefault) {
    // The fountain is a decor with every key set. The bush is a plant with only its id, so it
    // shows the defaults.
    Mount({{"yards.txt", "yard = y\nfile = objects.txt\nend\n"},
           {"objects.txt",
            "decor = \"fountain\"\n"
            "  name = \"Fountain\"\n"
            "  desc = A fountain\n"
            "  name_id = ID_Fountain\n"
            "  desc_id = ID_FountainDesc\n"
            "  sprite = fountain_spr\n"
            "  icon_sprite = fountain_icon\n"
            "  image = fountain_img\n"
            "  price = 250\n"
            "  default = no\n"
            "  flag = movable\n"
            "  flag = ground\n"
            "  flag = norotate\n"
            "  face_offset = 12 -7\n"
            "  scale = 0.75\n"
            "  drag_bottom_offset = 20\n"
            "  effects_shape = 1 2 3 4\n"
            "  effects_shape_seg = 5 6\n"
            "  effects_center = 10 11\n"
            "  effects_shape_closed = 1\n"
            "  effects_name = sparkle\n"
            "  effects_particles_per_frame = 0.5\n"
            "  spot = drink\n"
            "  spot_point = 3 4\n"
            "  spot_point = -5 6\n"
            "  spot_look = 7 -8\n"
            "  moves_on_wind = 5\n"
            "  obj_is_baloon = 1\n"
            "  obj_is_jumper = 0\n"
            "  moves_on_wind_counter = 0.25\n"
            "  shadow_offset = 0.5\n"
            "  obj_shadow_angle = 30\n"
            "  obj_shadow_angle_horz_shift = -4\n"
            "  anim_speed = 1.5\n"
            "end\n"
            "plant = bush\n"
            "end\n"}});
    CFarmManager farm(&game);
    ASSERT_TRUE(farm.PostConstruct());
    YardDef* yard = farm.GetYardDef(0);
    // The decor list holds only the fountain; the plant goes to its own category.
    ASSERT_EQ(yard->objects[kCategoryDecor].count, 1);
    const FarmObjectDef& f = *yard->objects[kCategoryDecor][0];
    EXPECT_EQ(Text(f.id), "fountain");
    EXPECT_EQ(f.category, kCategoryDecor);
    EXPECT_EQ(Text(f.name), "Fountain");
    EXPECT_EQ(Text(f.desc), "A fountain");
    EXPECT_EQ(Text(f.nameId), "ID_Fountain");
    EXPECT_EQ(Text(f.descId), "ID_FountainDesc");
    EXPECT_EQ(Text(f.sprite), "fountain_spr");
    EXPECT_EQ(Text(f.iconSprite), "fountain_icon");
    EXPECT_EQ(Text(f.image), "fountain_img");
    EXPECT_EQ(f.price, 250);
    // movable and ground set their own bits, 0x02 and 0x08 (see EachFlagWordSetsItsOwnFlag), while
    // norotate sets no bit and clears canRotate instead.
    EXPECT_EQ(f.flags, 0x01u | 0x02u | 0x08u);
    EXPECT_FALSE(f.canRotate);
    EXPECT_EQ(f.faceOffset[0], 12);
    EXPECT_EQ(f.faceOffset[1], -7);
    // The scale is stored in 16.16: 0.75 * 65536 = 49152.
    EXPECT_EQ(f.scale, 49152);
    EXPECT_EQ(f.dragBottomOffset, 20);
    // "effects_shape = 1 2 3 4" adds (1,2) and (3,4), and "effects_shape_seg = 5 6" adds (5,6) to
    // the same list: 3 points, each stored in 16.16, so 1 becomes 65536.
    ASSERT_EQ(f.effectShape.count, 3);
    EXPECT_EQ(f.effectShape[0].x, 1 * 65536);
    EXPECT_EQ(f.effectShape[1].y, 4 * 65536);
    EXPECT_EQ(f.effectShape[2].x, 5 * 65536);
    // The seg key sets effectShapeIsPoints, and "effects_shape_closed = 1" sets effectShapeClosed.
    EXPECT_TRUE(f.effectShapeIsPoints);
    EXPECT_TRUE(f.effectShapeClosed);
    // The effect centre is stored in 24.8, unlike the shape: 10 becomes 10 * 256 = 2560.
    EXPECT_EQ(f.effectCenter.x, 10 * 256);
    EXPECT_EQ(f.effectCenter.y, 11 * 256);
    EXPECT_EQ(Text(f.effectName), "sparkle");
    // The particle rate is stored in 24.8: 0.5 * 256 = 128.
    EXPECT_EQ(f.particlesPerFrame, 128);
    EXPECT_EQ(Text(f.spot), "drink");
    // Each spot_point line appends one point, so the two lines give two entries in the order
    // written.
    ASSERT_EQ(f.spotPoints.count, 2);
    EXPECT_EQ(f.spotPoints[0].x, 3 * 256);
    EXPECT_EQ(f.spotPoints[1].x, -5 * 256);
    EXPECT_EQ(f.spotPoints[1].y, 6 * 256);
    EXPECT_EQ(f.spotLook.x, 7 * 256);
    EXPECT_EQ(f.spotLook.y, -8 * 256);
    // "moves_on_wind = 5" is stored as 1.
    EXPECT_EQ(f.movesOnWind, 1);
    EXPECT_EQ(f.isBalloon, 1);
    EXPECT_EQ(f.isJumper, 0);
    // The wind figure is stored in 16.16: 0.25 * 65536 = 16384.
    EXPECT_EQ(f.windSpeed, 16384);
    // The shadow offset is stored in 24.8: 0.5 * 256 = 128.
    EXPECT_EQ(f.shadowOffset, 128);
    EXPECT_EQ(f.shadowAngle, 30);
    EXPECT_EQ(f.shadowHorzShift, -4);
    // anim_speed stays a float, so it is compared with a float tolerance.
    EXPECT_FLOAT_EQ(f.animSpeed, 1.5f);

    // The bush, with only "plant = bush" in its block.
    ASSERT_EQ(yard->objects[kCategoryPlants].count, 1);
    const FarmObjectDef& b = *yard->objects[kCategoryPlants][0];
    EXPECT_EQ(Text(b.id), "bush");
    EXPECT_EQ(b.category, kCategoryPlants);
    // Every text field is concatenated, so one empty result shows that none of them is set.
    EXPECT_EQ(Text(b.name) + Text(b.desc) + Text(b.nameId) + Text(b.descId) + Text(b.sprite) + Text(b.iconSprite) +
                  Text(b.image) + Text(b.effectName) + Text(b.spot),
              "");
    EXPECT_EQ(b.price, 0);
    EXPECT_EQ(b.flags, 0u);
    // With no flag line an object has no bits set and may rotate.
    EXPECT_TRUE(b.canRotate);
    EXPECT_EQ(b.faceOffset[0] | b.faceOffset[1], 0);
    // 65536 is 1.0 in 16.16, an unscaled object.
    EXPECT_EQ(b.scale, 65536);
    EXPECT_EQ(b.shadowOffset, 154);
    EXPECT_EQ(b.animSpeed, 0.0f);
    EXPECT_EQ(b.movesOnWind + b.isBalloon + b.isJumper + b.shadowAngle + b.shadowHorzShift, 0);
    EXPECT_EQ(b.windSpeed, 655);
    // The drag offset defaults to -1000, the lowest value its key accepts.
    EXPECT_EQ(b.dragBottomOffset, -1000);
    EXPECT_EQ(b.effectShape.count, 0);
    EXPECT_FALSE(b.effectShapeIsPoints);
    EXPECT_FALSE(b.effectShapeClosed);
    // An OR of zero shows that both coordinates are zero.
    EXPECT_EQ(b.effectCenter.x | b.effectCenter.y, 0);
    // 256 is 1.0 in 24.8, one particle a frame.
    EXPECT_EQ(b.particlesPerFrame, 256);
    EXPECT_EQ(b.spotPoints.count, 0);
    EXPECT_EQ(b.spotLook.x | b.spotLook.y, 0);
}

// An object's effect shape holds at most 100 points over all its lines (ten lines of the 10
// points a line may give): the emitter walks them for every particle it places.
TEST_F(FarmRead, AnObjectsShapePointsAreBoundOverAllItsLines) {
    const auto shape = [](int fullLines, const std::string& last) {
        std::string text = "bird = b\n";
        for (int i = 0; i < fullLines; ++i) text += "effects_shape = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n";
        return text + last + "end\n";
    };
    // points is only checked for the cases that read.
    struct TCase {
        std::string object;
        int points;           // read, when the object is taken
        const char* failure;  // empty: read
        const char* why;
    } const cases[] = {
        {shape(10, ""), 100, "", "ten full lines, the bound"},
        {shape(9, "effects_shape_seg = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"), 99, "", "one below"},
        {shape(10, "effects_shape = 7 8\n"), 0,
         "Data\\o.txt:12: effects_shape = 7 8: more than the 100 shape points an object may have", "one past"},
        {shape(9, "effects_shape = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\neffects_shape_seg = 1 2 3 4\n"), 0,
         "Data\\o.txt:12: effects_shape_seg = 1 2 3 4: more than the 100 shape points an object may have",
         "a line that would cross the bound, of either key"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"}, {"o.txt", c.object}});
        CFarmManager farm(&game);
        // The read passes exactly when no failure is expected.
        EXPECT_EQ(farm.PostConstruct(), c.failure[0] == '\0');
        EXPECT_EQ(Text(farm.ReadFailure()), c.failure);
        // Only a read that passes is asked for its shape, since a refused case is not required to
        // leave a bird behind.
        if (c.failure[0] == '\0') {
            EXPECT_EQ(farm.GetYardDef(0)->objects[kCategoryBirds][0]->effectShape.count, c.points);
        }
    }
}

TEST_F(FarmRead, ValuesOfTheWrongTypeOrRangeAreRefusedByMemberLineAndKey) {
    // The object file is "bird = b", then the line, then "end": the value is on line 2.
    struct TCase {
        // The text placed between "bird = b" and "end".
        const char* line;
        // The full message ReadFailure must return.
        const char* failure;  // empty: read
    } const objects[] = {
        {"effects_shape = 1 2\neffects_shape = 3 4 5 6", ""},
        {"effects_shape = -4096 4096", ""},
        {"price = 0", ""},
        {"scale = 0.0625", ""},
        {"scale = 16", ""},
        {"drag_bottom_offset = -1000", ""},
        {"anim_speed = 100", ""},
        {"obj_shadow_angle = -360", ""},
        {"spot = \"jumping\"", ""},
        {"effects_shape_seg = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20", ""},
        {"effects_shape =", "Data\\o.txt:2: effects_shape = : 0 numbers where pairs of 2 to 20 are expected"},
        {"price = many", "Data\\o.txt:2: price = many: \"many\" is not a whole number"},
        {"price = -15", "Data\\o.txt:2: price = -15: -15 is outside 0 to 1000000"},
        {"price = 99999999999", "Data\\o.txt:2: price = 99999999999: 99999999999 is outside 0 to 1000000"},
        {"flag = movabel", "Data\\o.txt:2: flag = movabel: \"movabel\" is none of movable, ground, norotate"},
        {"spot = eta",
         "Data\\o.txt:2: spot = eta: \"eta\" is none of eat, drink, heat, smile, music, question, picture, jumping"},
        {"effects_shape = 1 2 3",
         "Data\\o.txt:2: effects_shape = 1 2 3: 3 numbers where pairs of 2 to 20 are expected"},
        {"effects_shape = 1", "Data\\o.txt:2: effects_shape = 1: 1 numbers where pairs of 2 to 20 are expected"},
        {"effects_shape_seg = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22",
         "Data\\o.txt:2: effects_shape_seg = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 1...: 21 numbers where pairs of 2 "
         "to 20 are expected"},
        {"effects_shape = 1 x", "Data\\o.txt:2: effects_shape = 1 x: \"x\" is not a whole number"},
        {"effects_shape = 1 4097", "Data\\o.txt:2: effects_shape = 1 4097: 4097 is outside -4096 to 4096"},
        {"spot_point = 4", "Data\\o.txt:2: spot_point = 4: 1 numbers where 2 are expected"},
        {"spot_look = 0, -10, 3", "Data\\o.txt:2: spot_look = 0, -10, 3: more than 2 numbers where 2 are expected"},
        {"effects_center = x32, 30", "Data\\o.txt:2: effects_center = x32, 30: \"x32\" is not a whole number"},
        {"face_offset = -20", "Data\\o.txt:2: face_offset = -20: 1 numbers where 2 are expected"},
        {"scale = 0", "Data\\o.txt:2: scale = 0: 0 is outside 0.0625 to 16"},
        {"scale = big", "Data\\o.txt:2: scale = big: \"big\" is not a number"},
        {"drag_bottom_offset = -1001", "Data\\o.txt:2: drag_bottom_offset = -1001: -1001 is outside -1000 to 4096"},
        {"effects_shape_closed = yes", "Data\\o.txt:2: effects_shape_closed = yes: \"yes\" is not a whole number"},
        {"effects_particles_per_frame = -1", "Data\\o.txt:2: effects_particles_per_frame = -1: -1 is outside 0 to 64"},
        {"moves_on_wind = yes", "Data\\o.txt:2: moves_on_wind = yes: \"yes\" is not a whole number"},
        {"obj_is_baloon = 1.0", "Data\\o.txt:2: obj_is_baloon = 1.0: \"1.0\" is not a whole number"},
        {"obj_is_jumper = on", "Data\\o.txt:2: obj_is_jumper = on: \"on\" is not a whole number"},
        {"moves_on_wind_counter = 1.5", "Data\\o.txt:2: moves_on_wind_counter = 1.5: 1.5 is outside -1 to 1"},
        {"shadow_offset = 0.3.1", "Data\\o.txt:2: shadow_offset = 0.3.1: \"0.3.1\" is not a number"},
        {"shadow_offset = 2.5", "Data\\o.txt:2: shadow_offset = 2.5: 2.5 is outside -2 to 2"},
        {"obj_shadow_angle = 361", "Data\\o.txt:2: obj_shadow_angle = 361: 361 is outside -360 to 360"},
        {"obj_shadow_angle_horz_shift = 5000",
         "Data\\o.txt:2: obj_shadow_angle_horz_shift = 5000: 5000 is outside -4096 to 4096"},
        {"anim_speed = -1", "Data\\o.txt:2: anim_speed = -1: -1 is outside 0 to 100"},
    };
    // Integer keys refuse "1.0" and words, float keys refuse "0.3.1" and "big", and 99999999999 is
    // refused by its written value without wrapping. An empty value counts 0 numbers. For the
    // 22-number seg line the message echoes the line cut after 60 characters with "..." and gives
    // 21 as its count. spot_look with 3 numbers reads "more than 2".
    for (const TCase& c : objects) {
        // The line under test is the trace, so a failure names it.
        SCOPED_TRACE(c.line);
        Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"},
               {"o.txt", std::string("bird = b\n") + c.line + "\nend\n"}});
        // A fresh manager per line, so no failure from an earlier case is still held.
        CFarmManager farm(&game);
        EXPECT_EQ(farm.PostConstruct(), c.failure[0] == '\0');
        EXPECT_EQ(Text(farm.ReadFailure()), c.failure);
    }
    // A refused value leaves its field and lists as they were.
    Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"},
           {"o.txt",
            "bird = b\nprice = x\neffects_shape = 1 2 3\nspot_point = 4\neffects_shape_seg = 1 x\n"
            "end\n"}});
    CFarmManager farm(&game);
    EXPECT_FALSE(farm.PostConstruct());
    // The bird itself still exists even though lines of its block were refused.
    const FarmObjectDef& def = *farm.GetYardDef(0)->objects[kCategoryBirds][0];
    EXPECT_EQ(def.price, 0);
    EXPECT_EQ(def.effectShape.count, 0);
    EXPECT_EQ(def.spotPoints.count, 0);
    // "effects_shape_seg = 1 x" is refused whole, so the flag that key sets stays false.
    EXPECT_FALSE(def.effectShapeIsPoints);
    EXPECT_EQ(Text(farm.ReadFailure()), "Data\\o.txt:2: price = x: \"x\" is not a whole number") << "the first fault";

    // The yard table: "yard = y", "file = o.txt", the line (line 3), "end".
    const TCase yards[] = {
        {"show_after = y0, 3", ""},
        {"show_after = y0", ""},
        {"unlock_after = all_previous, 0", ""},
        {"sky_color_top = 0, 0, 0", ""},
        {"coins_star3 = 1, 1, 1, 1000000", ""},
        {"sky_color_top = 70, blue, 230",
         "Data\\yards.txt:3: sky_color_top = 70, blue, 230: \"blue\" is not a whole number"},
        {"sky_color_bottom = 190, 225, 2147483647",
         "Data\\yards.txt:3: sky_color_bottom = 190, 225, 2147483647: 2147483647 is outside 0 to 255"},
        {"sky_color_top = 10 20 300", "Data\\yards.txt:3: sky_color_top = 10 20 300: 300 is outside 0 to 255"},
        {"sky_color_top = 10 20", "Data\\yards.txt:3: sky_color_top = 10 20: 2 numbers where 3 are expected"},
        {"coins_star1 = 30, -20, 20, 20",
         "Data\\yards.txt:3: coins_star1 = 30, -20, 20, 20: -20 is outside 1 to 1000000"},
        {"coins_star2 = 2147483647, 50, 50, 50",
         "Data\\yards.txt:3: coins_star2 = 2147483647, 50, 50, 50: 2147483647 is outside 1 to 1000000"},
        {"coins_star2 = 0, 50, 50, 50", "Data\\yards.txt:3: coins_star2 = 0, 50, 50, 50: 0 is outside 1 to 1000000"},
        {"coins_star2 = 5 6", "Data\\yards.txt:3: coins_star2 = 5 6: 2 numbers where 4 are expected"},
        {"show_after = y0, 9", "Data\\yards.txt:3: show_after = y0, 9: 9 is outside 0 to 3"},
        {"unlock_after = y0, -1", "Data\\yards.txt:3: unlock_after = y0, -1: -1 is outside 0 to 3"},
        {"unlock_after = y0, two", "Data\\yards.txt:3: unlock_after = y0, two: \"two\" is not a whole number"},
        {"unlock_after = y0 2 3",
         "Data\\yards.txt:3: unlock_after = y0 2 3: a yard and a number of stars are expected"},
    };
    for (const TCase& c : yards) {
        SCOPED_TRACE(c.line);
        Mount({{"yards.txt", std::string("yard = y\nfile = o.txt\n") + c.line + "\nend\n"},
               {"o.txt", "bird = b\nend\n"}});
        // A fresh manager per yard line.
        CFarmManager yardTable(&game);
        EXPECT_EQ(yardTable.PostConstruct(), c.failure[0] == '\0');
        EXPECT_EQ(Text(yardTable.ReadFailure()), c.failure);
        // A fault in the yard table stops the load before any object file is read, so the bird is
        // there only when the table passes; yard y itself still exists either way.
        EXPECT_EQ(yardTable.GetYardDef(0)->objects[kCategoryBirds].count, c.failure[0] == '\0' ? 1 : 0)
            << "no object file is read after a damaged yard table";
    }
    // Refused yard conditions leave the yard's own: no yard to wait for, the stars as they were.
    Mount({{"yards.txt", "yard = y\nfile = o.txt\nunlock_after = y0 2 3\nshow_after = y0, 9\nend\n"},
           {"o.txt", "bird = b\nend\n"}});
    // Both condition lines are refused: "y0 2 3" has three parts and "y0, 9" has a count past 3.
    CFarmManager conditions(&game);
    EXPECT_FALSE(conditions.PostConstruct());
    // The refused unlock_after leaves no yard to wait for and keeps the default of 1 star.
    EXPECT_EQ(Text(conditions.GetYardDef(0)->unlockAfter), "");
    EXPECT_EQ(conditions.GetYardDef(0)->unlockStars, 1);
    // The refused show_after leaves its own defaults, an empty id and 0 stars.
    EXPECT_EQ(Text(conditions.GetYardDef(0)->showAfter), "");
    EXPECT_EQ(conditions.GetYardDef(0)->showStars, 0);
}

// Every bounded key of the object files and the yard table at the ends of its range. The ranges
// are what the yard can use: a price up to a million coins; offsets, shapes and points within
// 4096 pixels of the object either way (a drag offset from -1000, the value that means none);
// a scale from 1/16 to 16 times; up to 64 particles a frame; a sway of at most a whole phase a
// frame either way; a shadow up to twice the image's height either way and turned at most a turn;
// an animation of up to 100 frames; 0 to 3 stars; 8-bit sky colours; 1 to a million points a
// star. The lowest and highest value are taken and stored (points of a shape in 16.16, other
// points and the particle and shadow figures in 24.8); the value just past each end is refused
// with the range named.
struct TFarmBounds {
    // The key being tested, as written in the table.
    const char* key;
    // The lowest value the key takes, as a line would give it.
    const char* low;
    // The highest value the key takes.
    const char* high;
    const char* belowLow;  // the value, and in it the part refused
    const char* belowPart;
    // The value just above the range, with its refused part in the next field.
    const char* aboveHigh;
    // The number the message names as refused.
    const char* abovePart;
    // The range text the message ends with.
    const char* range;
    const char* lowStored;  // as `stored` shows the field
    // The stored form of the high value, printed the same way as lowStored.
    const char* highStored;
};

// Joins two numbers with a space, the text form the stored-field printers return for points and
// pairs.
std::string Pair(long long x, long long y) { return std::to_string(x) + " " + std::to_string(y); }

// The points a star needs in each category, as the table writes them.
std::string StarPoints(const YardDef& y, int star) {
    // star is 0 to 2, one row of starThresholds with its four numbers.
    const int* points = y.starThresholds[star];
    return Pair(points[0], points[1]) + " " + Pair(points[2], points[3]);
}

// Each row is read four times: low and high must read and store the given text, and the two values
// just past must be refused with a message built from the row.
TEST_F(FarmRead, EveryBoundedKeyTakesBothEndsOfItsRangeAndRefusesTheValuesJustPast) {
    // Maps each key to a printer of the field it stores, in the same text form as lowStored and
    // highStored.
    const std::map<std::string, std::function<std::string(const FarmObjectDef&)>> objectField = {
        {"price", [](const FarmObjectDef& d) { return std::to_string(d.price); }},
        {"face_offset", [](const FarmObjectDef& d) { return Pair(d.faceOffset[0], d.faceOffset[1]); }},
        {"scale", [](const FarmObjectDef& d) { return std::to_string(d.scale); }},
        {"drag_bottom_offset", [](const FarmObjectDef& d) { return std::to_string(d.dragBottomOffset); }},
        {"effects_shape",
         [](const FarmObjectDef& d) {
             // A line of one pair must give exactly one point, and anything else prints "no point"
             // so that it mismatches.
             return d.effectShape.count == 1 ? Pair(d.effectShape[0].x, d.effectShape[0].y) : "no point";
         }},
        {"effects_shape_seg",
         [](const FarmObjectDef& d) {
             // The seg key must also set effectShapeIsPoints, so a read that leaves the flag unset
             // mismatches too.
             return d.effectShape.count == 1 && d.effectShapeIsPoints ? Pair(d.effectShape[0].x, d.effectShape[0].y)
                                                                      : "no points";
         }},
        {"effects_center", [](const FarmObjectDef& d) { return Pair(d.effectCenter.x, d.effectCenter.y); }},
        {"effects_particles_per_frame", [](const FarmObjectDef& d) { return std::to_string(d.particlesPerFrame); }},
        {"spot_point",
         [](const FarmObjectDef& d) {
             // One spot_point line must give exactly one point.
             return d.spotPoints.count == 1 ? Pair(d.spotPoints[0].x, d.spotPoints[0].y) : "no point";
         }},
        {"spot_look", [](const FarmObjectDef& d) { return Pair(d.spotLook.x, d.spotLook.y); }},
        {"moves_on_wind_counter", [](const FarmObjectDef& d) { return std::to_string(d.windSpeed); }},
        {"shadow_offset", [](const FarmObjectDef& d) { return std::to_string(d.shadowOffset); }},
        {"obj_shadow_angle", [](const FarmObjectDef& d) { return std::to_string(d.shadowAngle); }},
        {"obj_shadow_angle_horz_shift", [](const FarmObjectDef& d) { return std::to_string(d.shadowHorzShift); }},
        {"anim_speed", [](const FarmObjectDef& d) { return std::to_string(static_cast<int>(d.animSpeed)); }},
    };
    // 4096 pixels in 16.16 is 4096 * 65536 = 268435456, and in 24.8 it is 4096 * 256 = 1048576.
    constexpr long long kPx16 = 4096LL * 65536, kPx8 = 4096LL * 256;
    // The shape points' stored low and high, both coordinates at the bound.
    const std::string px16 = Pair(-kPx16, -kPx16), px16High = Pair(kPx16, kPx16);
    // The same bound for the points stored in 24.8.
    const std::string px8 = Pair(-kPx8, -kPx8), px8High = Pair(kPx8, kPx8);
    // Scale 0.0625 * 65536 = 4096 and 16 * 65536 = 1048576; 64 particles * 256 = 16384; a wind
    // figure of -1 to 1 stores as -65536 to 65536; a shadow of -2 to 2 stores as -512 to 512. For
    // keys with two numbers, the refused values put the bad number first ("-4097 0") and then
    // second ("0 4097"), so both positions are checked.
    const TFarmBounds objects[] = {
        {"price", "0", "1000000", "-1", "-1", "1000001", "1000001", "0 to 1000000", "0", "1000000"},
        {"face_offset", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096",
         "-4096 -4096", "4096 4096"},
        {"scale", "0.0625", "16", "0.06", "0.06", "16.01", "16.01", "0.0625 to 16", "4096", "1048576"},
        {"drag_bottom_offset", "-1000", "4096", "-1001", "-1001", "4097", "4097", "-1000 to 4096", "-1000", "4096"},
        {"effects_shape", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096",
         px16.c_str(), px16High.c_str()},
        {"effects_shape_seg", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096",
         px16.c_str(), px16High.c_str()},
        {"effects_center", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096",
         px8.c_str(), px8High.c_str()},
        {"effects_particles_per_frame", "0", "64", "-0.01", "-0.01", "64.01", "64.01", "0 to 64", "0", "16384"},
        {"spot_point", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096", px8.c_str(),
         px8High.c_str()},
        {"spot_look", "-4096 -4096", "4096 4096", "-4097 0", "-4097", "0 4097", "4097", "-4096 to 4096", px8.c_str(),
         px8High.c_str()},
        {"moves_on_wind_counter", "-1", "1", "-1.01", "-1.01", "1.01", "1.01", "-1 to 1", "-65536", "65536"},
        {"shadow_offset", "-2", "2", "-2.01", "-2.01", "2.01", "2.01", "-2 to 2", "-512", "512"},
        {"obj_shadow_angle", "-360", "360", "-361", "-361", "361", "361", "-360 to 360", "-360", "360"},
        {"obj_shadow_angle_horz_shift", "-4096", "4096", "-4097", "-4097", "4097", "4097", "-4096 to 4096", "-4096",
         "4096"},
        {"anim_speed", "0", "100", "-0.01", "-0.01", "100.01", "100.01", "0 to 100", "0", "100"},
    };
    for (const TFarmBounds& row : objects) {
        SCOPED_TRACE(row.key);
        const auto& stored = objectField.at(row.key);
        // Both ends must read and store the expected text.
        for (const auto& [value, expected] : {std::pair{row.low, row.lowStored}, std::pair{row.high, row.highStored}}) {
            Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"},
                   {"o.txt", std::string("bird = b\n") + row.key + " = " + value + "\nend\n"}});
            CFarmManager farm(&game);
            // If the read fails, its message is streamed to show why.
            EXPECT_TRUE(farm.PostConstruct()) << value << ": " << Text(farm.ReadFailure());
            // The object must exist before its field is printed.
            ASSERT_EQ(farm.GetYardDef(0)->objects[kCategoryBirds].count, 1);
            EXPECT_EQ(stored(*farm.GetYardDef(0)->objects[kCategoryBirds][0]), expected) << value;
        }
        // Just past each end the read must fail.
        for (const auto& [value, part] :
             {std::pair{row.belowLow, row.belowPart}, std::pair{row.aboveHigh, row.abovePart}}) {
            Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"},
                   {"o.txt", std::string("bird = b\n") + row.key + " = " + value + "\nend\n"}});
            CFarmManager farm(&game);
            EXPECT_FALSE(farm.PostConstruct()) << value;
            // The message form is "path:line: key = value: part is outside range".
            EXPECT_EQ(Text(farm.ReadFailure()), std::string("Data\\o.txt:2: ") + row.key + " = " + value + ": " + part +
                                                    " is outside " + row.range);
        }
    }

    // Printers for the yard keys. The two condition keys print only their star counts, since the
    // yard id is the same in every row.
    const std::map<std::string, std::function<std::string(const YardDef&)>> yardField = {
        {"show_after", [](const YardDef& y) { return std::to_string(y.showStars); }},
        {"unlock_after", [](const YardDef& y) { return std::to_string(y.unlockStars); }},
        {"sky_color_top",
         [](const YardDef& y) { return Pair(y.skyTop[0], y.skyTop[1]) + " " + std::to_string(y.skyTop[2]); }},
        {"sky_color_bottom",
         [](const YardDef& y) { return Pair(y.skyBottom[0], y.skyBottom[1]) + " " + std::to_string(y.skyBottom[2]); }},
        {"coins_star1", [](const YardDef& y) { return StarPoints(y, 0); }},
        {"coins_star2", [](const YardDef& y) { return StarPoints(y, 1); }},
        {"coins_star3", [](const YardDef& y) { return StarPoints(y, 2); }},
    };
    // Four counts at the bound, one per column of a coins_star line.
    const char* const kMillion4 = "1000000 1000000 1000000 1000000";
    // The condition rows all name y0, and the part refused is the star count. The sky rows put the
    // bad value in the first channel below and in the third channel above. The coin rows put 0 in
    // the first column and 1000001 in the last.
    const TFarmBounds yards[] = {
        {"show_after", "y0 0", "y0 3", "y0 -1", "-1", "y0 4", "4", "0 to 3", "0", "3"},
        {"unlock_after", "y0 0", "y0 3", "y0 -1", "-1", "y0 4", "4", "0 to 3", "0", "3"},
        {"sky_color_top", "0 0 0", "255 255 255", "-1 0 0", "-1", "0 0 256", "256", "0 to 255", "0 0 0", "255 255 255"},
        {"sky_color_bottom", "0 0 0", "255 255 255", "-1 0 0", "-1", "0 0 256", "256", "0 to 255", "0 0 0",
         "255 255 255"},
        {"coins_star1", "1 1 1 1", kMillion4, "0 1 1 1", "0", "1 1 1 1000001", "1000001", "1 to 1000000", "1 1 1 1",
         kMillion4},
        {"coins_star2", "1 1 1 1", kMillion4, "0 1 1 1", "0", "1 1 1 1000001", "1000001", "1 to 1000000", "1 1 1 1",
         kMillion4},
        {"coins_star3", "1 1 1 1", kMillion4, "0 1 1 1", "0", "1 1 1 1000001", "1000001", "1 to 1000000", "1 1 1 1",
         kMillion4},
    };
    for (const TFarmBounds& row : yards) {
        SCOPED_TRACE(row.key);
        const auto& stored = yardField.at(row.key);
        for (const auto& [value, expected] : {std::pair{row.low, row.lowStored}, std::pair{row.high, row.highStored}}) {
            Mount({{"yards.txt", std::string("yard = y\nfile = o.txt\n") + row.key + " = " + value + "\nend\n"},
                   {"o.txt", "bird = b\nend\n"}});
            CFarmManager farm(&game);
            EXPECT_TRUE(farm.PostConstruct()) << value << ": " << Text(farm.ReadFailure());
            // The table passes at both ends, so the yard holds the stored values.
            EXPECT_EQ(stored(*farm.GetYardDef(0)), expected) << value;
        }
        for (const auto& [value, part] :
             {std::pair{row.belowLow, row.belowPart}, std::pair{row.aboveHigh, row.abovePart}}) {
            Mount({{"yards.txt", std::string("yard = y\nfile = o.txt\n") + row.key + " = " + value + "\nend\n"},
                   {"o.txt", "bird = b\nend\n"}});
            CFarmManager farm(&game);
            EXPECT_FALSE(farm.PostConstruct()) << value;
            EXPECT_EQ(Text(farm.ReadFailure()), std::string("Data\\yards.txt:3: ") + row.key + " = " + value + ": " +
                                                    part + " is outside " + row.range);
        }
    }
}

TEST_F(FarmRead, BlockKeywordsObjectAndLookups) {
    // one.txt mixes lines outside any block, a word that is no keyword, and a keyword inside an
    // open block; two.txt gives y2 a plant and its own bird1.
    Mount({{"yards.txt", "yard = y1\nfile = one.txt\nend\nyard = y2\nfile = two.txt\nend\n"},
           {"one.txt",
            "price = 5\n"       // outside a block: skipped
            "object = ghost\n"  // defines nothing ...
            "price = 9\n"       // ... so its lines are skipped like any line outside a block
            "end\n"
            "bird = bird1\nprice = 10\ncomfort = bench\nend\n"  // a second keyword inside a block is skipped
            "comfort = bench\nprice = 30\nend\n"
            "decor = flag1\nprice = 77\nend\n"},
           {"two.txt", "plant = tree\nprice = 40\nend\nbird = bird1\nprice = 11\nend\n"}});
    CFarmManager farm(&game);
    // The stray lines are skipped without failing the read.
    ASSERT_TRUE(farm.PostConstruct());
    YardDef* y1 = farm.GetYardDef(0);
    // y1 holds a bird, a comfort object and a decor but no plant, and index 1 is the one empty
    // list.
    EXPECT_EQ(y1->objects[0].count, 1);
    EXPECT_EQ(y1->objects[1].count, 0);
    EXPECT_EQ(y1->objects[2].count, 1);
    EXPECT_EQ(y1->objects[3].count, 1);
    // "object = ghost" made no object, so neither lookup finds it.
    EXPECT_EQ(farm.GetFarmObjectDef(y1, CommonString("ghost")), nullptr);
    EXPECT_EQ(farm.GetFarmObjectDef(CommonString("ghost")), nullptr);
    // Every category is searched (a yard names one object by one id).
    ASSERT_NE(farm.GetFarmObjectDef(y1, CommonString("bird1")), nullptr);
    // The "comfort = bench" line inside bird1's block is skipped, so price = 10 stays bird1's, and
    // the bench defined later has price 30.
    EXPECT_EQ(farm.GetFarmObjectDef(y1, CommonString("bird1"))->price, 10);
    EXPECT_EQ(farm.GetFarmObjectDef(y1, CommonString("flag1"))->price, 77);
    EXPECT_EQ(farm.GetFarmObjectDef(y1, CommonString("bench"))->price, 30);
    // Over every yard, the first yard in index order wins.
    EXPECT_EQ(farm.GetFarmObjectDef(CommonString("bird1"))->price, 10);
    // tree exists only in y2, so the search over every yard reaches it.
    EXPECT_EQ(farm.GetFarmObjectDef(CommonString("tree"))->price, 40);
    // A null yard finds nothing, even for an id that some yard holds.
    EXPECT_EQ(farm.GetFarmObjectDef(nullptr, CommonString("tree")), nullptr);
}

TEST_F(FarmRead, YardIdsBirdsAndWhatAYardSells) {
    // The second yard's id is "" and it shares one.txt with y1, so one.txt is read twice.
    Mount({{"yards.txt",
            "yard = y1\nfile = one.txt\nend\nyard = \"\"\nfile = one.txt\nend\nyard = y3\nfile = two.txt\nend\n"},
           {"one.txt",
            "bird = bird2\nend\nbird = robot\nend\ndecor = bird7\ndefault = 1\nend\nplant = bird20x\nend\n"
            "comfort = lawn_mower\nend\ndecor = bird20\nend\n"},
           {"two.txt", "bird = bird2\nend\nbird = bird13\nend\ndecor = yard_bg\ndefault = 1\nend\n"}});
    CFarmManager farm(&game);
    ASSERT_TRUE(farm.PostConstruct());
    // Copies the returned C strings into std::string so the vectors compare by text.
    const auto texts = [](const std::vector<const char*>& ids) {
        return std::vector<std::string>(ids.begin(), ids.end());
    };
    // Only y1 and y3 are listed.
    EXPECT_EQ(texts(farm.GetYardIds()), (std::vector<std::string>{"y1", "y3"})) << "a yard without an id is left out";
    // The birds' classes, each once, in the order met; the robot, the mower and bird20x are none.
    EXPECT_EQ(texts(farm.GetBirdIds()), (std::vector<std::string>{"bird2", "bird7", "bird20", "bird13"}));
    // bird7 is a default decor, so no yard sells it; bird13 appears only in y3's file; yard_bg is
    // a default and is not sold; an unknown yard or an empty id sells nothing.
    struct TCase {
        const char* yard;
        const char* object;
        bool sold;
    } const cases[] = {
        {"y1", "bird2", true},    {"y1", "bird7", false}, {"y3", "bird13", true}, {"y1", "bird13", false},
        {"y3", "yard_bg", false}, {"y9", "bird2", false}, {"y1", "", false},
    };
    // The yard and object are streamed so a failing case names both.
    for (const TCase& c : cases) EXPECT_EQ(farm.SellsObject(c.yard, c.object), c.sold) << c.yard << " " << c.object;
}

// y2's object file is missing from the pak.
TEST_F(FarmRead, MissingFilesFailTheLoad) {
    Mount({{"yards.txt", "yard = y1\nfile = one.txt\nend\nyard = y2\nfile = missing.txt\nend\n"},
           {"one.txt", "bird = b\nend\n"}});
    CFarmManager farm(&game);
    // One missing object file fails the whole load.
    EXPECT_FALSE(farm.PostConstruct());
    // y1's objects, read before y2's file failed, are kept.
    EXPECT_EQ(farm.GetYardDef(0)->objects[0].count, 1) << "the yards read before stay";

    // A pak with no yards.txt at all.
    Mount({{"other.txt", ""}});
    CFarmManager none(&game);
    EXPECT_FALSE(none.PostConstruct());
    // With no table read, no yard is made.
    EXPECT_EQ(none.GetNumYards(), 0);
    // A null yard is refused outright.
    EXPECT_FALSE(none.ReadObjectDefsFromFile(static_cast<YardDef*>(nullptr)));
}

// An empty or garbage object file leaves its yard black with an empty shop, and a price past an
// int wraps into another price: both are refused, naming the member.
TEST_F(FarmRead, ObjectFilesWithNoObjectsOrPricesOutOfBoundsAreRefused) {
    // Each case gives its object file text, whether PostConstruct passes, and the message expected
    // from whichever step fails.
    const struct {
        const char* why;
        std::string objects;
        bool reads;
        const char* told;  // the read's failure, or the check's when the read succeeds
    } cases[] = {
        {"an empty file", "", true, "Data\\y1.txt: 0 objects for the yard y1, where 1 to 1000 are expected"},
        {"garbage", "\x01\x02 not a data file\n=== ///\n", true,
         "Data\\y1.txt: 0 objects for the yard y1, where 1 to 1000 are expected"},
        {"a price past an int", "bird = b\nprice = 99999999999\nend\n", false,
         "Data\\y1.txt:2: price = 99999999999: 99999999999 is outside 0 to 1000000"},
        {"a negative price", "bird = b\nprice = -5\nend\n", false,
         "Data\\y1.txt:2: price = -5: -5 is outside 0 to 1000000"},
        // Each object is two lines: the 1001st opens on line 2001, and the read stops making objects there.
        {"too many objects", "", false, "Data\\y1.txt:2001: decor = d1000: more than the 1000 objects a table may have"},
        {"a file cut inside an object's block",
         "bird = b\nprice = 5\nend\nplant = apple_tree\n    name = \"Apple Tree\"\n    price = 35\n    flag = movable",
         false, "Data\\y1.txt: the file ends inside the block of the object apple_tree (no \"end\"): it is cut short"},
        {"a file cut inside the block of an object of one letter", "bird = b\nprice = 5", false,
         "Data\\y1.txt: the file ends inside the block of the object b (no \"end\"): it is cut short"},
        {"a file cut inside a keyword's name", "bird = b\nend\ndecor = ", false,
         "Data\\y1.txt: the file ends inside the block of the object ? (no \"end\"): it is cut short"},
    };
    // The empty and garbage files read, because lines that are no property are skipped, and then
    // the check refuses 0 objects. The other cases fail during the read itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string objects = c.objects;
        if (std::string(c.why) == "too many objects")
            for (int i = 0; i < 1001; ++i) objects += "decor = d" + std::to_string(i) + "\nend\n";
        Mount({{"yards.txt", "yard = y1\nfile = y1.txt\nend\n"}, {"y1.txt", objects}});
        CFarmManager farm(&game);
        // Everything the read and check print to stderr is captured, and it must stay empty.
        testing::internal::CaptureStderr();
        const bool read = farm.PostConstruct();
        CommonString failure;
        // CheckTables runs only after a read that passes; a count of 0 accepts any number of
        // yards.
        const bool checked = read && farm.CheckTables(failure, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the game tells it once, not the reader";
        EXPECT_EQ(read, c.reads);
        // Every case here fails, either at the read or at the check.
        EXPECT_FALSE(checked);
        // The message is taken from the step that failed.
        EXPECT_EQ(Text(read ? failure : farm.ReadFailure()), c.told);
    }
    // A yard table cut inside a yard's block is refused too, before any object file is read.
    {
        // The second yard's block has no "end", so the yard table is refused as cut short.
        Mount({{"yards.txt", "yard = y1\nfile = y1.txt\nend\nyard = y2\n  file = y2"}, {"y1.txt", "bird = b\nend\n"}});
        CFarmManager farm(&game);
        EXPECT_FALSE(farm.PostConstruct());
        EXPECT_EQ(Text(farm.ReadFailure()),
                  "Data\\yards.txt: the file ends inside the block of the yard y2 (no \"end\"): it is cut short");
        // Not even y1's complete object file is read after the table fails.
        EXPECT_EQ(farm.GetYardDef(0)->objects[kCategoryBirds].count, 0);
    }
    // A missing yard table and a missing object file name themselves.
    {
        // A pak without yards.txt.
        Mount({{"other.txt", ""}});
        CFarmManager farm(&game);
        EXPECT_FALSE(farm.PostConstruct());
        EXPECT_EQ(Text(farm.ReadFailure()), "Data\\yards.txt: cannot be opened or read in the paks");
        // y9.txt is named by the table but is not in the pak.
        Mount({{"yards.txt", "yard = y1\nfile = y9.txt\nend\n"}});
        CFarmManager missing(&game);
        EXPECT_FALSE(missing.PostConstruct());
        EXPECT_EQ(Text(missing.ReadFailure()),
                  "Data\\y9.txt, the object file Data\\yards.txt names for the yard y1, cannot be opened or read in "
                  "the paks");
    }
    // The edges still read: one object, and a price at the bound.
    Mount({{"yards.txt", "yard = y1\nfile = y1.txt\nend\n"},
           {"y1.txt", "decor = yard_bg\ndefault = 1\nend\nbird = b\nprice = 1000000\nflag = movable\nend\n"}});
    // One default background and one movable bird priced at the bound.
    CFarmManager farm(&game);
    ASSERT_TRUE(farm.PostConstruct());
    // A read that passes leaves no failure.
    EXPECT_EQ(Text(farm.ReadFailure()), "");
    CommonString failure;
    // A count of 1 matches the single yard, and the two-argument check does not look up sprites or
    // effects.
    EXPECT_TRUE(farm.CheckTables(failure, 1)) << Text(failure);
    EXPECT_EQ(farm.GetFarmObjectDef(CommonString("b"))->price, 1000000);
}

// What the tables name must be there: yards, the background, sprite sets and effects.
TEST_F(FarmRead, TheCheckRefusesYardCountsAndReferencesTheGameCannotUse) {
    // yard_bg is the default background with sprite bg; the fountain shows two sprite sets and the
    // effect spray; bird1 shows one icon. Every object for sale here is movable.
    const std::string objects =
        "decor = yard_bg\n  default = 1\n  sprite = bg\nend\n"
        "decor = fountain\n  sprite = fountain\n  icon_sprite = fountain_icon\n"
        "  effects_name = spray\n  flag = movable\nend\nbird = bird1\n  icon_sprite = hen_icon\n  flag = movable\nend\n";
    // y2 shows after y1 with 1 star and unlocks after all previous yards with 2.
    const std::string two =
        "yard = y1\nfile = o.txt\nend\nyard = y2\nfile = o.txt\n  show_after = y1, 1\n"
        "  unlock_after = all_previous, 2\nend\n";
    // The sprite sets the known() test reports as defined.
    const std::vector<std::string> sets = {"bg", "fountain", "fountain_icon", "hen_icon"};
    // yard_bg plus d1 to d999 makes 1000 objects, the most a table may have.
    std::string thousand = "decor = yard_bg\n  default = 1\nend\n";
    for (int i = 1; i < 1000; ++i) thousand += "decor = d" + std::to_string(i) + "\nflag = movable\nend\n";
    // Builds a predicate that is true for the names copied into it.
    const auto known = [](std::vector<std::string> names) {
        return [names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    };
    // gone must be one of sets, since it is erased where find stops.
    const auto without = [&sets](const char* gone) {
        std::vector<std::string> left = sets;
        left.erase(std::find(left.begin(), left.end(), gone));
        return left;
    };
    // One case per check: the tables, the yard count the game shows, the sprite sets known, the
    // expected message start and a reason.
    struct TCase {
        std::string yards, objects;
        int count;
        std::vector<std::string> sets;
        const char* failure;  // empty: passes
        const char* why;
    } const cases[] = {
        {two, objects, 2, sets, "", "two yards, everything there"},
        {two, objects, 0, sets, "", "any number of yards"},
        {two, objects, 4, sets, "Data\\yards.txt: 2 yards, where the game shows exactly 4", "too few yards"},
        {two, objects, 1, sets, "Data\\yards.txt: 2 yards, where the game shows exactly 1", "a yard past the bound"},
        {"yard = y1\nfile = o.txt\n  show_after = y9, 1\nend\n", objects, 1, sets,
         "Data\\yards.txt: the yard y1 names the yard y9 (show_after), which the table does not have",
         "an unknown yard to show after"},
        {"yard = y1\nfile = o.txt\n  unlock_after = y1, 1\nend\n", objects, 1, sets,
         "Data\\yards.txt: the yard y1 names the yard y1 (unlock_after), which the table does not have",
         "a yard unlocked by itself never opens"},
        {two, "decor = yard_bgx\n  default = 1\nend\nbird = b\n  flag = movable\nend\n", 2, sets,
         "Data\\o.txt: no default object yard_bg, the background of the yard y1 (\"decor = yard_bg\" with \"default "
         "= 1\")",
         "a renamed background"},
        {two, "decor = yard_bg\n  flag = movable\nend\nbird = b\n  flag = movable\nend\n", 2, sets,
         "Data\\o.txt: no default object yard_bg, the background of the yard y1", "a background for sale"},
        {two, "decor = yard_bg\n  default = 1\nend\nbird = b\n  price = 5\n  flag = ground\nend\n", 2, sets,
         "Data\\o.txt: the object b (line 4) is for sale but not movable (\"flag = movable\"): once bought it could "
         "be neither moved nor sold",
         "a bird for sale that is not movable"},
        {two, "decor = yard_bg\n  default = 1\nend\ndecor = yard_sun\n  default = 1\n  flag = ground\nend\n", 2, sets,
         "", "default objects stand where they are"},
        {two, objects, 2, without("fountain"),
         "Data\\o.txt: the object fountain shows the sprite set fountain (sprite), which no sprite table defines",
         "an unknown sprite"},
        {two, objects, 2, without("hen_icon"),
         "Data\\o.txt: the object bird1 shows the sprite set hen_icon (icon_sprite), which no sprite table defines",
         "an unknown icon"},
        {"yard = y1\nfile = o.txt\n  show_after = z, 1\nend\n", objects, 1, sets,
         "Data\\yards.txt: the yard y1 names the yard z (show_after), which the table does not have",
         "an unknown yard of one letter"},
        {two, objects + "bird = bird2\n  sprite = x\n  flag = movable\nend\n", 2, sets,
         "Data\\o.txt: the object bird2 shows the sprite set x (sprite), which no sprite table defines",
         "an unknown sprite set of one letter"},
        {two, objects + "bird = bird3\n  effects_name = e\n  flag = movable\nend\n", 2, sets,
         "Data\\o.txt: the object bird3 has the effect Effects\\e.pfd (effects_name), which the pak does not hold",
         "an unknown effect of one letter"},
        {two, "decor = yard_bg\n  default = 1\nend\n", 2, sets, "", "a yard of its background alone"},
        {two, thousand, 2, sets, "", "a thousand objects"},
    };
    // A count of 0 accepts any number of yards. A yard whose unlock_after names itself is reported
    // as naming a yard the table lacks. Default objects may stay unmovable. An effect name is
    // looked up as "Effects\\" + name + ".pfd".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Mount({{"yards.txt", c.yards}, {"o.txt", c.objects}});
        CFarmManager farm(&game);
        // Every case must read, so any failure below comes from CheckTables.
        ASSERT_TRUE(farm.PostConstruct()) << Text(farm.ReadFailure());
        CommonString failure;
        // The last two arguments decide which sprite sets and which effect paths exist.
        const bool passed = farm.CheckTables(failure, c.count, known(c.sets), known({"Effects\\spray.pfd"}));
        EXPECT_EQ(passed, c.failure[0] == '\0');
        // Only the start of the message is compared, so a message may go on past the expected
        // text, as in "a background for sale".
        EXPECT_EQ(Text(failure).substr(0, std::strlen(c.failure)), c.failure);
    }
    Mount({{"yards.txt", two}, {"o.txt", objects}});
    CFarmManager farm(&game);
    ASSERT_TRUE(farm.PostConstruct());
    CommonString failure;
    // Only spray2 is held, so the fountain's spray is missing.
    EXPECT_FALSE(farm.CheckTables(failure, 2, known(sets), known({"Effects\\spray2.pfd"})));
    EXPECT_EQ(Text(failure),
              "Data\\o.txt: the object fountain has the effect Effects\\spray.pfd (effects_name), which "
              "the pak does not hold");
    // Called with two arguments, the same tables pass, since neither sprites nor effects are
    // checked.
    EXPECT_TRUE(farm.CheckTables(failure, 2)) << "without the tests the references are not looked up";
}

// Each flag word sets its own flag and no other.
TEST_F(FarmRead, EachFlagWordSetsItsOwnFlag) {
    // For each flag word, the flag bits it must leave and whether the object may still rotate.
    const struct {
        const char* word;
        unsigned flags;
        bool canRotate;
    } cases[] = {{"movable", 0x02u, true}, {"ground", 0x08u, true}, {"norotate", 0u, false}};
    // One bird per word, in its own pak.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Mount({{"yards.txt", "yard = y\nfile = o.txt\nend\n"},
               {"o.txt", std::string("bird = b\nflag = ") + c.word + "\nend\n"}});
        CFarmManager farm(&game);
        ASSERT_TRUE(farm.PostConstruct()) << Text(farm.ReadFailure());
        const FarmObjectDef& def = *farm.GetYardDef(0)->objects[kCategoryBirds][0];
        EXPECT_EQ(def.flags, c.flags);
        EXPECT_EQ(def.canRotate, c.canRotate);
    }
}

// The colours fill their own three bytes whichever comes first, and lines that are no property,
// inside a block or outside one, are passed over.
TEST_F(FarmRead, SkyColoursInEitherOrderAndLinesThatAreNoProperty) {
    // The note before any yard and "just words" inside the block are neither keyword nor property,
    // and the bottom colour comes before the top.
    Mount({{"yards.txt",
            "a note that is no property\n"
            "yard = y\n  just words\n  sky_color_bottom = 1 2 3\n  sky_color_top = 4 5 6\n  file = o.txt\nend\n"},
           {"o.txt", "bird = b\nend\n"}});
    CFarmManager farm(&game);
    // The lines that are no property do not fail the read.
    ASSERT_TRUE(farm.PostConstruct()) << Text(farm.ReadFailure());
    ASSERT_EQ(farm.GetNumYards(), 1);
    const YardDef* y = farm.GetYardDef(0);
    // The file key after the skipped line is still read.
    EXPECT_EQ(Text(y->file), "o.txt");
    const int bottom[3] = {1, 2, 3}, top[3] = {4, 5, 6};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(y->skyBottom[c], bottom[c]) << c;
        EXPECT_EQ(y->skyTop[c], top[c]) << c;
    }
}

// Spot names map to the types 1 to 8.
TEST_F(FarmRead, SpotNamesAndTheirTypes) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"eat", 1},     {"drink", 2},   {"heat", 3}, {"smile", 4}, {"music", 5}, {"question", 6},
                 {"picture", 7}, {"jumping", 8}, {"", 0},     {"Eat", 0},   {"eats", 0},  {"swim", 0}};
    // Matching is exact and case-sensitive: "", "Eat", "eats" and "swim" all give 0.
    for (const auto& c : cases) EXPECT_EQ(SpotTypeFromName(CommonString(c.name)), c.type) << c.name;
}

// A file that fails to read is told until the next read by path succeeds; no read leaves a yard
// or an object open behind it.
TEST_F(FarmRead, TheFailureIsTheLastReadsAndNothingStaysOpen) {
    // With no game, no table can be read.
    EXPECT_FALSE(CFarmManager(nullptr).PostConstruct()) << "no game, no tables";

    // cut.txt ends inside bird c's block.
    Mount({{"yards.txt", "yard = y1\nfile = good.txt\nend\nyard = y2\nfile = cut.txt\nend\n"},
           {"good.txt", "bird = b\nend\n"},
           {"cut.txt", "bird = c\nprice = 5\n"}});
    CFarmManager farm(&game);
    // The path of the yard table in the pak, built from the module directory.
    const CommonString yards = game.GetModuleDirectory() + CommonString("Data\\yards.txt");
    const CommonString missing = game.GetModuleDirectory() + CommonString("Data\\nothing.txt");
    EXPECT_FALSE(farm.ReadYardsDefFromFile(missing));
    EXPECT_EQ(Text(farm.ReadFailure()), "Data\\yards.txt: cannot be opened or read in the paks");
    // A read that passes clears the failure the previous read left.
    ASSERT_TRUE(farm.ReadYardsDefFromFile(yards));
    EXPECT_EQ(Text(farm.ReadFailure()), "");
    ASSERT_EQ(farm.GetNumYards(), 2);

    // Reading yard 1's cut file fails.
    EXPECT_FALSE(farm.ReadObjectDefsFromFile(farm.GetYardDef(1)));
    EXPECT_EQ(Text(farm.ReadFailure()),
              "Data\\cut.txt: the file ends inside the block of the object c (no \"end\"): it is cut short");
    // Both open-block pointers are cleared even on failure, so a later read cannot add its lines
    // to c.
    EXPECT_EQ(farm.m_pYardBeingRead, nullptr);
    EXPECT_EQ(farm.m_pDefBeingRead, nullptr);
    // Yard 0's file then reads and clears the failure.
    EXPECT_TRUE(farm.ReadObjectDefsFromFile(farm.GetYardDef(0)));
    EXPECT_EQ(Text(farm.ReadFailure()), "");
    EXPECT_EQ(farm.m_pYardBeingRead, nullptr);

    // A yard table cut inside a block leaves no yard open for the object lines read next.
    CFarmManager cut(nullptr);
    // A table with no "end", read from memory by a manager with no game.
    const std::string text = "yard = y1\nfile = o.txt\n";
    TParseInput input = ParseInputOf({text.data(), text.size()}, "yards.txt");
    // Read from an input, the cut table is taken and yard y1 exists.
    ASSERT_TRUE(cut.ReadYardsDefFromInput(input));
    // Yet no yard is left open for the object lines that follow.
    EXPECT_EQ(cut.m_pYardBeingRead, nullptr);
    // Object lines without a yard being read define nothing.
    const std::string objects = "bird = b\nprice = 5\nend\n";
    // A complete object block, read with no yard open.
    TParseInput objectInput = ParseInputOf({objects.data(), objects.size()}, "objects.txt");
    // The read reports success but has no yard to add to.
    EXPECT_TRUE(cut.ReadObjectDefsFromInput(objectInput));
    // y1's category lists all stay empty.
    for (const auto& category : cut.GetYardDef(0)->objects) EXPECT_EQ(category.count, 0);
}

// A yard without a file, and object files named by one letter, are named in what is told.
TEST_F(FarmRead, TheObjectFileIsNamedInWhatIsTold) {
    // The yard has no file key, and a member named "o" is mounted.
    Mount({{"yards.txt", "yard = y1\n  name = Meadow\nend\n"}, {"o", "bird = b\nend\n"}});
    CFarmManager none(&game);
    EXPECT_FALSE(none.PostConstruct());
    // The read names the yard and the missing key.
    EXPECT_EQ(Text(none.ReadFailure()), "Data\\yards.txt: the yard y1 names no object file (file)");
    CommonString failure;
    // With no file, the check labels the yard's object file "the object file".
    EXPECT_FALSE(none.CheckTables(failure, 0));
    EXPECT_EQ(Text(failure), "the object file: 0 objects for the yard y1, where 1 to 1000 are expected");

    Mount({{"yards.txt", "yard = y1\nfile = o\nend\n"}, {"o", "bird = b\nprice = x\nend\n"}});
    CFarmManager letter(&game);
    EXPECT_FALSE(letter.PostConstruct());
    // The one-letter file name appears in full in the message.
    EXPECT_EQ(Text(letter.ReadFailure()), "Data\\o:2: price = x: \"x\" is not a whole number");
}

// Memory that runs out while a table is read fails the read; nothing half made is kept.
TEST_F(FarmRead, MemoryRunningOutFailsTheRead) {
    // A table with one yard and an object file with one bird.
    Mount({{"yards.txt", "yard = y1\nfile = o.txt\nend\n"}, {"o.txt", "bird = b\nend\n"}});
    {
        CFarmManager farm(&game);
        // An allocation the size of a YardDef is refused while this guard lives.
        CRefusedAllocation refusal(sizeof(YardDef));
        // The refused yard fails the table read.
        EXPECT_FALSE(farm.PostConstruct());
        // Pending must be false afterwards, so the refusal came into play during the read.
        EXPECT_FALSE(refusal.Pending());
        // No part-made yard is kept.
        EXPECT_EQ(farm.GetNumYards(), 0);
    }
    {
        CFarmManager farm(&game);
        // The yard table is read before the guard is set, so only the object read can meet the
        // refusal.
        ASSERT_TRUE(farm.ReadYardsDefFromFile(game.GetModuleDirectory() + CommonString("Data\\yards.txt")));
        // An allocation the size of a FarmObjectDef is refused next.
        CRefusedAllocation refusal(sizeof(FarmObjectDef));
        EXPECT_FALSE(farm.ReadObjectDefsFromFile(farm.GetYardDef(0)));
        EXPECT_FALSE(refusal.Pending());
        // The bird that could not be made leaves the list empty.
        EXPECT_EQ(farm.GetYardDef(0)->objects[kCategoryBirds].count, 0);
    }
}

}  // namespace
