// Every state a yard is saved in reads back. A yard on the real pak is run frame by frame while a
// player buys objects of every category, drags them and the birds about with a finger, mirrors
// and sells them; the birds walk, eat, sleep and run their timers out on their own. At every
// frame the yard's own writer saves its body; a fresh read of it must be taken, and written again
// it must give the same bytes. COBBLE_READBACK_LONG=1 runs several seeds for many more frames and
// prints the extremes play wrote into the bounded fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "YardTestGame.h"
#include "core/MemFile.h"
#include "game/farm/Chicken.h"
#include "game/farm/FarmDecorObject.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ResumeRecord.h"
#include "game/progress/UserProfile.h"
#include "testsupport/MemoryFiles.h"
#include "testsupport/ReadBack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using readback::LongForm;
using readback::PlayerDataBytes;
using readback::Written;

class YardReadBackTest : public YardTest {
protected:
    void Note(const std::string& field, long long v) { seen.Note(field, v); }
    void NoteYard() {
        Note("yard stars", Farm()->m_nStars);
        for (int c = 0; c < kFarmCategoryCount; ++c) Note("yard category points", Farm()->m_CategoryPoints[c]);
        Note("yard objects", Farm()->m_Objects.count);
        for (int i = 0; i < Farm()->m_Objects.count; ++i) {
            const CFarmObject* o = Farm()->m_Objects[i];
            if ((o->m_uFlags & kFarmFlagDefault) != 0) continue;
            Note("object position x", o->m_Position.x);
            Note("object position y", o->m_Position.y);
            Note("object size", std::max(o->m_Size.x, o->m_Size.y));
            if (const auto* decor = dynamic_cast<const CFarmDecorObject*>(o)) Note("decor mirrored", decor->m_nRotated);
            const auto* bird = dynamic_cast<const CChicken*>(o);
            if (bird == nullptr) continue;
            Note("creature state " + std::to_string(bird->m_nState), 1);
            Note("creature timer", bird->m_nTimer);
            Note("creature heading", std::max(std::llabs(bird->m_Direction.x), std::llabs(bird->m_Direction.y)));
            Note("creature heading's length, squared",
                 static_cast<long long>(bird->m_Direction.x) * bird->m_Direction.x +
                     static_cast<long long>(bird->m_Direction.y) * bird->m_Direction.y);
            Note("creature view", bird->m_nDirectionSet);
            const CSpriteSet* set = bird->m_nDirectionSet >= 0 && bird->m_nDirectionSet < bird->m_SpriteSets.count
                                        ? bird->m_SpriteSets[bird->m_nDirectionSet]
                                        : nullptr;
            Note("creature frame", bird->m_Frame >> 8);
            if (set != nullptr)
                Note("creature frames left in its view", set->GetNumFrames() - 1 - (bird->m_Frame >> 8));
        }
    }

    // Saves the yard, reads the body back into a yard emptied of what it holds and saves it again.
    void CheckFrame(const std::string& where) {
        CFarmManager& farm = *Farm();
        const Bytes once = Written([&](IFile* f) { return Yard()->SaveResume(f, kResumeVersion) ? 1 : 0; });
        ++records;
        if (once.empty()) {
            ++refusals;
            ADD_FAILURE() << where << ": the yard's writer failed";
            return;
        }
        // The yard the reader fills, as the screen opens one: its default objects only. The bought
        // ones stand aside and come back afterwards.
        std::vector<CFarmObject*> kept(farm.m_Objects.data, farm.m_Objects.data + farm.m_Objects.count);
        const int stars = farm.m_nStars;
        int points[kFarmCategoryCount];
        std::copy(std::begin(farm.m_CategoryPoints), std::end(farm.m_CategoryPoints), points);
        farm.m_Objects.count = 0;
        for (CFarmObject* o : kept)
            if ((o->m_uFlags & kFarmFlagDefault) != 0) (void)farm.m_Objects.Add(o);
        const int defaults = farm.m_Objects.count;
        const bool read = readback::ReadWhole(
            once, [&](IFile* f) { return farm.SerializeCurrentYard(f, false, kResumeVersion) ? 1 : 0; });
        if (!read) {
            ++refusals;
            ADD_FAILURE() << where << ": the record the yard wrote was refused";
        } else {
            const Bytes twice =
                Written([&](IFile* f) { return farm.SerializeCurrentYard(f, true, kResumeVersion) ? 1 : 0; });
            if (twice != once) {
                ++changed;
                std::size_t at = 0;
                while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
                for (std::size_t k = at - 12; k < at + 12 && k < once.size(); ++k)
                    std::printf("%02x/%02x ", once[k], twice[k]);
                std::printf("\n");
                for (CFarmObject* o : kept)
                    std::printf("[%s %u %d,%d %d,%d] ", o->m_Id.GetDataConst(), o->m_uSerialId, o->m_Position.x,
                                o->m_Position.y, o->m_Size.x, o->m_Size.y);
                std::printf("\n");
                ADD_FAILURE() << where << ": read back and saved again, the record changed at byte " << at << " of "
                              << once.size() << " (" << twice.size() << " the second time)";
            }
        }
        for (int i = defaults; i < farm.m_Objects.count; ++i) delete farm.m_Objects.data[i];
        farm.m_Objects.count = 0;
        for (CFarmObject* o : kept) (void)farm.m_Objects.Add(o);
        farm.m_nStars = stars;
        std::copy(points, points + kFarmCategoryCount, farm.m_CategoryPoints);
        // The writer numbers the objects anew each time: put the numbers of the yard's own back.
        (void)Written([&](IFile* f) { return Yard()->SaveResume(f, kResumeVersion) ? 1 : 0; });
    }

    // The objects the player may touch: bought ones.
    std::vector<CFarmObject*> Bought() {
        std::vector<CFarmObject*> out;
        for (int i = 0; i < Farm()->m_Objects.count; ++i)
            if ((Farm()->m_Objects[i]->m_uFlags & kFarmFlagDefault) == 0) out.push_back(Farm()->m_Objects[i]);
        return out;
    }

    void RunYard(const char* yardId, std::uint32_t seed, int frames) {
        SCOPED_TRACE(std::string(yardId) + ", seed " + std::to_string(seed));
        ASSERT_NE(Open(yardId), nullptr);
        player->m_nCoins = 100000000;
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return n < 2 ? 0 : static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
        std::vector<FarmObjectDef*> defs;
        for (auto& category : Yard()->m_pYardDef->objects)
            for (int i = 0; i < category.count; ++i)
                if ((category.data[i]->flags & kFarmFlagDefault) == 0) defs.push_back(category.data[i]);  // the shop's
        ASSERT_FALSE(defs.empty());
        int dragLeft = 0, dragX = 0, dragY = 0, toX = 0, toY = 0;
        for (int frame = 0; frame <= frames; ++frame) {
            NoteYard();
            CheckFrame(std::string(yardId) + ", seed " + std::to_string(seed) + ", frame " + std::to_string(frame));
            if (refusals + changed > 5) return;
            ++yardFrames;
            if (dragLeft > 0) {
                --dragLeft;
                dragX += (toX - dragX) / (dragLeft + 1);
                dragY += (toY - dragY) / (dragLeft + 1);
                Touch(dragLeft == 0 ? XPOINTER_RELEASE : XPOINTER_MOVE, dragX, dragY);
            } else {
                std::vector<CFarmObject*> bought = Bought();
                const int action = pick(40);
                if (action == 0 || bought.size() < 4) {
                    (void)Yard()->PurchaseFarmObject(
                        defs[static_cast<std::size_t>(pick(static_cast<int>(defs.size())))]);
                } else if (action == 1 && bought.size() > 6) {
                    // Sold as the sell button's Yes sells the selected object.
                    CFarmObject* sold = bought[static_cast<std::size_t>(pick(static_cast<int>(bought.size())))];
                    Yard()->m_pSelection = sold;
                    (void)Yard()->OnMessage(Yard(), XMSG_CLICK, XIdParam("btn_confirm_buy_yes"), 0);
                } else if (action == 2) {
                    CFarmObject* o = bought[static_cast<std::size_t>(pick(static_cast<int>(bought.size())))];
                    if (o->CanRotate()) o->Rotate();
                } else if (action == 3 || action == 4) {
                    // A finger presses an object (a bird, often) and drags it over some frames.
                    CFarmObject* o = bought[static_cast<std::size_t>(pick(static_cast<int>(bought.size())))];
                    const TCoord2D at = CentreOnScreen(o);
                    dragX = at.x;
                    dragY = at.y;
                    toX = pick(game.m_nGameWidth);
                    toY = pick(game.m_nGameHeight);
                    dragLeft = 2 + pick(30);
                    Touch(XPOINTER_PRESS, dragX, dragY);
                } else if (action == 5) {
                    const TCoord2D at =
                        CentreOnScreen(bought[static_cast<std::size_t>(pick(static_cast<int>(bought.size())))]);
                    Tap(at.x, at.y);
                }
            }
            game.RunProcess();
            if (game.m_pFarmWindow == nullptr) {
                // A dialog or a switch took the screen away: the yard opens again.
                ASSERT_NE(Open(yardId), nullptr);
            }
        }
        ++yards;
    }

    readback::CExtremes seen;
    long long yards = 0, yardFrames = 0, records = 0, refusals = 0, changed = 0;
};

TEST_F(YardReadBackTest, EverySavedFrameOfABusyYardReadsBackAndSavesTheSameBytes) {
    const int frames = LongForm() ? 20000 : 2500;
    const std::uint32_t seeds = LongForm() ? 4 : 1;
    for (std::uint32_t k = 0; k < seeds; ++k) {
        RunYard("yard1", 900 + k, frames);
        if (HasFatalFailure()) return;
    }
    std::printf("yard read-back: %lld yards, %lld frames, %lld records (%lld refused, %lld changed on a second save)\n",
                yards, yardFrames, records, refusals, changed);
    if (LongForm()) seen.Print("extremes play wrote:");
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(changed, 0);
    // What the run must have shown.
    for (int state : {kChickenIdle, kChickenWalk, kChickenVisit, kChickenDragged})
        EXPECT_TRUE(seen.Saw("creature state " + std::to_string(state))) << "a creature in state " << state;
    ASSERT_TRUE(seen.Saw("decor mirrored"));
    EXPECT_EQ(seen.Max("decor mirrored"), 1);
    ASSERT_TRUE(seen.Saw("creature timer"));
    EXPECT_LE(seen.Min("creature timer"), 0) << "a timer run out";
}

// What the player data's reader admits makes a yard that reads back. A player's global.opt whose
// completed yards hold stars past what a yard gives at both ends, whose quest states name quests
// and yards no table has beside real ones, and whose bought objects include ones no yard sells is
// read by the player data's reader; the yard that player then opens, busy as above, saves records
// that read back at every frame.
TEST_F(YardReadBackTest, AYardOfAPlayerTheProfileReaderAdmitsReadsBack) {
    const Bytes bytes = PlayerDataBytes("Sam", [](TUserProfile& sam) {
        for (const auto& [yard, stars] : {std::pair{"yard1", 99}, std::pair{"yard2", -7}, std::pair{"yard3", 2}})
            ASSERT_TRUE(sam.AppendCompletedYard(CommonString(yard), stars));
        for (const char* quest : {"q1_feed", "q1_water", "q1_unknown"})
            sam.MiniQuestCompleted(CommonString("yard1"), CommonString(quest));
        sam.MiniQuestUnlocked(CommonString("yard1"), CommonString("q1_frog"));
        sam.MiniQuestUnlocked(CommonString("yard9"), CommonString("q9_gone"));
        for (const char* object : {"grain_feeder", "bird1", "no_such_object", "bird1"})
            ASSERT_TRUE(sam.FarmObjectPurchased(CommonString("yard1"), CommonString(object)));
        for (int hint : {kHintYardPurchase, kHintYardQuests, kHintYardProgress}) sam.m_HintFlags[hint] = true;
    });
    ASSERT_FALSE(bytes.empty());

    CApplicationData& data = *game.GetAppData();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(data.ReadAppDataFromBytes(bytes, "global.opt"), 1);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("the stars of the completed yard yard1 99 outside 0 .. 3, read as 3"), std::string::npos)
        << told;
    player = game.GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetNumStarsInCompletedYard(CommonString("yard1")), 3);
    EXPECT_EQ(player->GetNumStarsInCompletedYard(CommonString("yard2")), 0);
    EXPECT_EQ(player->GetNumStarsInCompletedYard(CommonString("yard3")), 2);

    RunYard("yard1", 950, LongForm() ? 20000 : 800);
    if (HasFatalFailure()) return;
    std::printf("profile yard read-back: %lld frames, %lld records (%lld refused, %lld changed on a second save)\n",
                yardFrames, records, refusals, changed);
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_GT(records, 800);
}

}  // namespace
