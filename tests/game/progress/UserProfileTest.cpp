// The profile list of the player data and the operations on one profile, as tables of the edge
// cases that matter.
#include "game/progress/UserProfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ProgressFakeGame.h"
#include "testsupport/RefusedAllocation.h"

namespace {

CommonString S(const char* text) { return CommonString(text); }

// Fresh player data starts with no current profile (-1); the first AddUserProfile returns index 0,
// makes it current, and fills it from the game: slot 0, tutorial on, yard from GetFirstYardName,
// empty arena, and a back pointer to this game.
TEST(ProfileList, ANewProfileIsResetWithTheLowestFreeSlotAndTheFirstYard) {
    CProgressTestGame game;
    CApplicationData& data = game.Data();
    EXPECT_EQ(data.m_nCurrentProfile, -1);
    ASSERT_EQ(data.AddUserProfile(), 0);
    EXPECT_EQ(data.m_nCurrentProfile, 0) << "the first profile becomes current";
    const TUserProfile& p = *data.m_Profiles.data[0];
    EXPECT_TRUE(p.m_bTutorialOn);
    EXPECT_EQ(p.m_nStorageSlotId, 0);
    EXPECT_EQ(Str(p.m_CurrentYard), "yard1");
    EXPECT_EQ(p.m_CurrentArena.Length(), 0);
    EXPECT_EQ(p.m_pGame, &game);

    // GetFirstYardName now returns an empty string, so the next profile starts with no yard.
    game.firstYard = "";
    ASSERT_EQ(data.AddUserProfile(), 1);
    EXPECT_EQ(data.m_Profiles.data[1]->m_CurrentYard.Length(), 0) << "a farm without yards";
    EXPECT_EQ(data.m_nCurrentProfile, 0) << "an existing current profile stays";
}

// The list holds six profiles and a seventh AddUserProfile returns -1. Storage slots stay with
// their profiles when others go, and a new profile takes the lowest slot no profile holds.
TEST(ProfileList, SixProfilesAtMostAndSlotsFillTheLowestGap) {
    CProgressTestGame game;
    CApplicationData& data = game.Data();
    for (int i = 0; i < 6; ++i) ASSERT_EQ(data.AddUserProfile(), i);
    EXPECT_EQ(data.AddUserProfile(), -1) << "a seventh";
    EXPECT_EQ(data.m_Profiles.count, 6);

    // Slots 0 and 2 left: the next one gets 1.
    data.RemoveUserProfile(5);
    data.RemoveUserProfile(4);
    data.RemoveUserProfile(3);
    data.RemoveUserProfile(1);
    ASSERT_EQ(data.m_Profiles.count, 2);
    EXPECT_EQ(data.FindUnusedStorageSlotsId(), 1);
    // AddUserProfile returns the new index, used straight away to reach the profile; slots 0 and 2
    // are taken, so it gets 1.
    EXPECT_EQ(data.m_Profiles.data[data.AddUserProfile()]->m_nStorageSlotId, 1);
    while (data.m_Profiles.count > 0) data.RemoveUserProfile(0);
    EXPECT_EQ(data.m_nCurrentProfile, -1) << "no profile left";
    // With every slot free again, the lowest is 0.
    EXPECT_EQ(data.m_Profiles.data[data.AddUserProfile()]->m_nStorageSlotId, 0);
}

// Each case builds a fresh list, sets the current index, removes one profile and checks the new
// current index. For example, with three profiles, current 2 and profile 0 removed, the player at
// index 2 slides down to index 1.
TEST(ProfileList, TheCurrentIndexFollowsItsPlayerWhenOthersAreRemoved) {
    struct TCase {
        const char* why;
        int profiles, current, removed;
        int currentAfter;
    } cases[] = {
        {"an earlier profile goes", 3, 2, 0, 1},    {"a later profile goes", 3, 0, 2, 0},
        {"the current, last one goes", 3, 2, 2, 1}, {"the only profile goes", 1, 0, 0, -1},
        {"out of range: nothing", 2, 1, 5, 1},      {"negative: nothing", 2, 1, -1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CProgressTestGame game;
        CApplicationData& data = game.Data();
        // Each profile gets a distinct name from 'A' + i, so the player at the current index can
        // still be recognized after the list shifts.
        for (int i = 0; i < c.profiles; ++i) data.SetUserName(data.AddUserProfile(), CommonString('A' + i));
        data.m_nCurrentProfile = c.current;
        const std::string player = Str(data.GetUserName(c.current));
        data.RemoveUserProfile(c.removed);
        EXPECT_EQ(data.m_nCurrentProfile, c.currentAfter);
        // The name is checked only when another profile went and one remains; when the current
        // profile itself is removed, the index moves to a different player.
        if (c.removed != c.current && c.currentAfter >= 0) {
            EXPECT_EQ(Str(data.GetUserName(c.currentAfter)), player);
        }
    }
}

TEST(ProfileList, NamesAreElevenBytesTerminatedByTheReservedByte) {
    CProgressTestGame game;
    CApplicationData& data = game.Data();
    ASSERT_EQ(data.AddUserProfile(), 0);
    TUserProfile& p = *data.m_Profiles.data[0];
    struct TCase {
        const char* name;
        const char* stored;  // the 11 bytes of the field
        const char* read;
    } cases[] = {
        {"Longername1", "Longername1", "Longername1"},
        {"Ann", "Ann\0ername1", "Ann"},  // bytes after the terminator keep their content
        {"Muchlongername", "Muchlongern", "Muchlongern"},
        {"", "\0\0\0\0\0\0\0\0\0\0", ""},
    };
    // The cases run in order on one profile and build on each other. "Ann" overwrites only three
    // letters and a zero, so "ername1" from the longer name before it stays. The 14-byte name is
    // cut to 11 with no zero inside the field, so the zero in m_Reserved1 is what ends it. The
    // empty name expects all eleven bytes zero: ten written out plus the literal's own terminator.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        data.SetUserName(0, S(c.name));
        EXPECT_EQ(std::memcmp(p.m_Name, c.stored, 11), 0);
        EXPECT_EQ(p.m_Reserved1, 0);
        EXPECT_EQ(Str(data.GetUserName(0)), c.read);
    }
    // Indices 3 and -1 hold no profile: both read back as an empty name, even right after a set at
    // 3.
    data.SetUserName(3, S("nobody"));
    EXPECT_EQ(data.GetUserName(3).Length(), 0);
    EXPECT_EQ(data.GetUserName(-1).Length(), 0);
}

// A level keeps the higher of its stored and its new score, in a single entry. Here arena1 keeps
// 500 over 300, and arena2 takes 41 over 40.
TEST(Profile, BestScoresKeepTheHighestPerLevel) {
    TUserProfile p;
    int score = -1;
    EXPECT_FALSE(p.GetMyScoreOnLevel(S("arena1"), score));
    // A miss returns false and leaves the out value untouched.
    EXPECT_EQ(score, -1);
    p.UpdateMyScoreOnLevel(S("arena1"), 500);
    p.UpdateMyScoreOnLevel(S("arena1"), 300);
    p.UpdateMyScoreOnLevel(S("arena2"), 40);
    p.UpdateMyScoreOnLevel(S("arena2"), 41);
    ASSERT_TRUE(p.GetMyScoreOnLevel(S("arena1"), score));
    EXPECT_EQ(score, 500);
    ASSERT_TRUE(p.GetMyScoreOnLevel(S("arena2"), score));
    EXPECT_EQ(score, 41);
    EXPECT_EQ(p.m_BestScores.count, 2);
}

TEST(Profile, CompletedYardsKeepTheMostStarsInStepWithTheirNames) {
    TUserProfile p;
    p.AddCompletedYardId(S("yard1"), 2);
    p.AddCompletedYardId(S("yard1"), 1);
    p.AddCompletedYardId(S("yard2"), 1);
    p.AddCompletedYardId(S("yard2"), 3);
    EXPECT_EQ(p.GetNumStarsInCompletedYard(S("yard1")), 2) << "fewer stars keep the stored ones";
    EXPECT_EQ(p.GetNumStarsInCompletedYard(S("yard2")), 3);
    EXPECT_EQ(p.GetNumStarsInCompletedYard(S("yard9")), 0);
    EXPECT_EQ(p.GetNumCompletedYards(), 2);

    // The stars list cannot grow: neither list takes the yard.
    p.m_CompletedYardStars.growBy = INT_MAX;
    p.m_CompletedYardStars.capacity = p.m_CompletedYardStars.count;
    EXPECT_FALSE(p.AppendCompletedYard(S("yard3"), 1));
    EXPECT_EQ(p.m_CompletedYardNames.count, 2);
    EXPECT_EQ(p.m_CompletedYardStars.count, 2);
}

// States are 0 locked, 1 unlocked and 2 completed, and a quest is never taken back from completed
// to an earlier state.
TEST(Profile, QuestStatesMoveFromLockedToUnlockedToCompletedOnly) {
    TUserProfile p;
    const CommonString yard("yard1"), quest("q1_feed");
    struct TStep {
        const char* why;
        int op;  // 1 unlock, 2 complete
        int state;
        int unlocked, completed;
    } steps[] = {
        {"unlocked", 1, 1, 1, 0},
        {"unlocked twice", 1, 1, 1, 0},
        {"completed from unlocked", 2, 2, 0, 1},
        {"unlocking a completed quest changes nothing", 1, 2, 0, 1},
        {"completed twice", 2, 2, 0, 1},
    };
    // An unknown quest reads 0, and the query itself creates the yard's record, so
    // GetMiniQuestStatesInfo below has a record to return.
    EXPECT_EQ(p.GetMiniQuestState(yard, quest), 0);
    EXPECT_EQ(p.m_MiniQuestStates.count, 1) << "the yard's record is made by the query";
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.op == 1)
            p.MiniQuestUnlocked(yard, quest);
        else
            p.MiniQuestCompleted(yard, quest);
        EXPECT_EQ(p.GetMiniQuestState(yard, quest), s.state);
        // The two counts show that a quest sits in at most one list: completing it moves it out of
        // the unlocked list.
        EXPECT_EQ(p.GetMiniQuestStatesInfo(yard)->m_Unlocked.count, s.unlocked);
        EXPECT_EQ(p.GetMiniQuestStatesInfo(yard)->m_Completed.count, s.completed);
    }
    EXPECT_EQ(p.GetMiniQuestState(S("yard2"), quest), 0) << "states are per yard";
}

TEST(Profile, FarmObjectsCountEveryCopyBought) {
    TUserProfile p;
    const CommonString yard("yard1"), radio("radio");
    p.FarmObjectPurchased(yard, radio);
    p.FarmObjectPurchased(yard, radio);
    p.FarmObjectPurchased(yard, S("swing"));
    // Two radios bought and one removed leaves a count of 1. Removals at zero are ignored, and
    // counts are kept per yard.
    p.FarmObjectRemoved(yard, radio);
    EXPECT_EQ(p.GetNumFarmObjectPurchased(yard, radio), 1);
    EXPECT_TRUE(p.IsFarmObjectPurchased(yard, radio));
    p.FarmObjectRemoved(yard, radio);
    p.FarmObjectRemoved(yard, radio);
    EXPECT_EQ(p.GetNumFarmObjectPurchased(yard, radio), 0) << "removing an absent object does nothing";
    EXPECT_TRUE(p.IsFarmObjectPurchased(yard, S("swing")));
    EXPECT_FALSE(p.IsFarmObjectPurchased(S("yard2"), S("swing")));
}

// A copy that could not be listed (no memory for its entry) says so, so that the undo of its
// purchase takes back nothing, never the entry of an earlier purchase of the same object.
TEST(Profile, AFarmObjectThatCannotBeListedSaysSoAndAnUndoLeavesEarlierCopies) {
    TUserProfile p;
    const CommonString yard("yard1"), radio("radio");
    EXPECT_TRUE(p.FarmObjectPurchased(yard, radio));
    bool listed = true;
    {
        // While refusal lives, an allocation of sizeof(CommonString) is refused, which is the size
        // of the new copy's list entry.
        const CRefusedAllocation refusal(sizeof(CommonString));
        listed = p.FarmObjectPurchased(yard, radio);
        EXPECT_FALSE(refusal.Pending()) << "the entry's allocation was the one refused";
    }
    EXPECT_FALSE(listed);
    EXPECT_EQ(p.GetNumFarmObjectPurchased(yard, radio), 1);
    // The undo runs only when the purchase reports that it listed a copy. Here it is skipped, so
    // the first purchase's entry keeps the count at 1.
    if (listed) p.FarmObjectRemoved(yard, radio);  // the trade's undo
    EXPECT_EQ(p.GetNumFarmObjectPurchased(yard, radio), 1) << "the earlier purchase stays listed";
}

}  // namespace
