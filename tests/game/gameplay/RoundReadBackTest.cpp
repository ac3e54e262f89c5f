// Every state a round is saved in reads back. Seeded rounds on the real pak are played by a
// simple player and a finger, and at every frame the round's own writer saves the body; a fresh
// reader, set up as the game sets up the screen it resumes into, must take it, and written again
// it must give the same bytes. The floating texts are read back on their own too. The rounds
// cover the three arenas, sound on and off, lives lost with and without extra lives (the burst
// frame, the last life, the game over), the power-ups set off and left to run out, bombs and rays,
// combos, a crowded field, paths drawn, cut and dropped, every boost at its top and high levels.
//
// The short form runs in a few seconds; COBBLE_READBACK_LONG=1 runs every round with several
// seeds and for tens of thousands of frames, and prints the extremes play wrote into each bounded
// field (the reader's bounds beside them).
//
// Also: a round saved on the frame its life-lost pause bursts its marbles resumes through the game
// object and plays on as the round that was never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/MemFile.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/gameplay/MarblePowerup.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ResumeRecord.h"
#include "game/progress/UpgradeManager.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/JumpString.h"
#include "game/widgets/RecordReading.h"
#include "platform/Pcm.h"
#include "testsupport/MemoryFiles.h"
#include "testsupport/ReadBack.h"
#include "testsupport/ScratchSaveFolder.h"
#include "testsupport/SeededRound.h"
#include "ui/XElement.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using readback::CExtremes;
using readback::LongForm;
using readback::PlayerDataBytes;
using readback::ReadWhole;
using readback::Written;

// With COBBLE_WRITE_FUZZ_SEEDS naming the fuzz corpus folder, a record of a kind of state is kept
// there once as a seed of the record fuzz targets (target/name.bin).
void KeepSeedOnce(const char* target, const char* name, const Bytes& bytes) {
    static std::map<std::string, bool> kept;
    const char* dir = std::getenv("COBBLE_WRITE_FUZZ_SEEDS");
    const std::string path = dir == nullptr ? std::string() : std::string(dir) + "/" + target + "/" + name + ".bin";
    if (dir == nullptr || bytes.empty() || kept[path]) return;
    kept[path] = true;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        (void)std::fwrite(bytes.data(), 1, bytes.size(), f);
        (void)std::fclose(f);
    }
}

// Keeps the states worth a seed: a marble run out on the burst frame, bombs and rays in flight
// with a path being drawn, a power-up on the frame it ran out, a hop under way, texts in the air.
void KeepSeeds(CXGameplaySurvival& round, const Bytes& body) {
    if (std::getenv("COBBLE_WRITE_FUZZ_SEEDS") == nullptr) return;
    bool ranOut = false;
    for (int i = 0; i < round.m_Marbles.count; ++i)
        ranOut = ranOut || round.m_Marbles.data[i]->m_nActivationCountdown == CMarble::kCountdownRanOut;
    if (ranOut) {
        KeepSeedOnce("arena_record_fuzz", "round_saved_on_the_burst_frame", body);
        KeepSeedOnce("marble_record_fuzz", "marbles_bursting_one_run_out", Written([&](IFile* f) {
                         return CMarble::SerializeList(f, true, round.m_Marbles, nullptr, nullptr);
                     }));
    }
    if ((round.m_Bombs.count > 0 || round.m_Rays.count > 0) && round.m_PathPoints.count > 1)
        KeepSeedOnce("arena_record_fuzz", "round_with_a_blast_and_a_path_being_drawn", body);
    for (int i = 0; i < round.m_Marbles.count; ++i) {
        if (!round.m_Marbles.data[i]->IsPowerUp()) continue;
        auto* p = static_cast<CMarblePowerup*>(round.m_Marbles.data[i]);
        const auto record = [&] {
            Bytes b{static_cast<std::uint8_t>(p->GetKind())};
            const Bytes r = Written([&](IFile* f) { return p->Serialize(f, true); });
            b.insert(b.end(), r.begin(), r.end());
            return b;
        };
        if (p->m_nLife == 0)
            KeepSeedOnce("powerup_record_fuzz", ("run_out_of_kind_" + std::to_string(p->GetKind())).c_str(), record());
        if (p->m_bHopping) KeepSeedOnce("powerup_record_fuzz", "coin_hopping_in_play", record());
    }
    if (round.m_pJumpStrings != nullptr && round.m_pJumpStrings->m_Texts.count >= 3)
        KeepSeedOnce("jump_string_record_fuzz", "texts_of_a_round_in_play",
                     Written([&](IFile* f) { return round.m_pJumpStrings->Serialize(f, true); }));
}

void NoteMarble(CExtremes& x, const CXGameplaySurvival& r, const CMarble& m) {
    const std::string kind = m.IsPowerUp() ? "power-up " : "marble ";
    if (m.m_nActivationCountdown != CMarble::kNoCountdown)
        x.Note(kind + "countdown (running)", m.m_nActivationCountdown);
    if (m.m_nActivationCountdown < 1) x.Note(kind + "countdown run out, removed flag", m.m_bRemoved ? 1 : 0);
    x.Note(kind + "danger", m.m_nDanger);
    x.Note(kind + "speed, % of twice the level's top",
           100LL * m.m_nSpeed / std::max(1LL, 2LL * r.Difficulty_GetRollingSpeedOnCurrentLevel()));
    x.Note(kind + "combo", m.m_nCollected);
    x.Note(kind + "path time", m.m_nPathFrames);
    x.Note(kind + "score factor", m.m_nScoreFactor);
    x.Note(kind + "entry indicator", m.m_nEntryIndicator);
    x.Note(kind + "scale", m.m_nScale);
    x.Note(kind + "glow angle", m.m_nGlowAngle);
    x.Note(kind + "angle offset", m.m_nAngleOffset);
    x.Note(kind + "direction", std::max(std::llabs(m.m_Direction.x), std::llabs(m.m_Direction.y)));
    x.Note(kind + "position x px", m.m_Position.x >> 16);
    x.Note(kind + "position y px", m.m_Position.y >> 16);
    x.Note(kind + "removed and not yet swept", m.m_bRemoved ? 1 : 0);
    for (int k = 0; k < m.m_Path.GetNumSegments(); ++k)
        for (const TVector2D& p : m.m_Path.GetSegment(k)->m_Points) {
            x.Note("path point x px", p.x >> 8);
            x.Note("path point y px", p.y >> 8);
        }
    if (!m.IsPowerUp()) return;
    const auto& p = static_cast<const CMarblePowerup&>(m);
    x.Note("power-up of kind " + std::to_string(p.GetKind()), 1);
    x.Note("power-up frame step", p.m_nFrameStep);
    x.Note("power-up frame", p.m_nFrame);
    x.Note("power-up radius", p.m_nBaseRadius);
    x.Note("power-up ray angle", p.m_nRayAngle);
    x.Note("power-up life", p.m_nLife);
    if (p.m_bHopping) {
        x.Note("power-up hop height", p.m_nHopHeight);
        x.Note("power-up hop step", p.m_nHopStep);
        x.Note("power-up hop lift", p.m_nHopLift);
    }
}

void NoteRound(CExtremes& x, const CXGameplaySurvival& r) {
    x.Note("round lives", r.m_nLives);
    x.Note("round level", r.m_nLevel);
    x.Note("round level target", r.m_nLevelTarget);
    x.Note("round cleared", r.m_nCleared);
    x.Note("round cleared minus target", r.m_nCleared - r.m_nLevelTarget);
    x.Note("round easing counter", r.m_nEasingCounter);
    x.Note("round spawn interval", r.m_nSpawnInterval);
    x.Note("round spawn counter", r.m_nSpawnCounter);
    x.Note("round pause counter", r.m_nPauseCounter);
    x.Note("round drag highlight", r.m_nDragHighlightAlpha);
    x.Note("round marbles on paths", r.m_nMarblesOnPath);
    x.Note("round marbles", r.m_Marbles.count);
    x.Note("round path points drawn", r.m_PathPoints.count);
    x.Note("round drawing curve segments", r.m_DrawingCurve.GetNumSegments());
    x.Note("round score", r.m_nScore);
    x.Note("round coins picked up", r.m_nCoinsPickedUp);
    for (int i = 0; i < kUpgradeTypeCount; ++i) x.Note("round boost level " + std::to_string(i), r.m_BoostLevels[i]);
    for (int i = 0; i < r.m_Marbles.count; ++i) NoteMarble(x, r, *r.m_Marbles.data[i]);
    for (int i = 0; i < r.m_Explosions.count; ++i) {
        x.Note("explosion clock", r.m_Explosions.data[i].clock);
        x.Note("explosion angle", r.m_Explosions.data[i].angle);
    }
    for (int i = 0; i < r.m_Rays.count; ++i) {
        const CRay& ray = r.m_Rays.data[i];
        x.Note("ray position x px", ray.position.x >> 16);
        x.Note("ray position y px", ray.position.y >> 16);
        x.Note("ray step's larger component", std::max(std::llabs(ray.step.x), std::llabs(ray.step.y)));
    }
    for (int i = 0; i < r.m_Bombs.count; ++i) {
        x.Note("bomb counter", r.m_Bombs.data[i].counter);
        x.Note("bomb duration", r.m_Bombs.data[i].duration);
        x.Note("bomb radius", r.m_Bombs.data[i].radius);
    }
    x.Note("explosions", r.m_Explosions.count);
    x.Note("rays", r.m_Rays.count);
    x.Note("bombs", r.m_Bombs.count);
    const CJumpStringManager* texts = r.m_pJumpStrings;
    if (texts == nullptr) return;
    x.Note("floating texts", texts->m_Texts.count);
    for (int i = 0; i < texts->m_Texts.count; ++i) {
        const CJumpString& t = *texts->m_Texts.data[i];
        x.Note("text state", t.m_nState);
        x.Note("text hold counter", t.m_nHoldCounter);
        x.Note("text delay", t.m_nDelay);
        x.Note("text scale x", t.m_nScaleX);
        x.Note("text scale y", t.m_nScaleY);
        x.Note("text alpha", t.m_nAlpha);
        x.Note("text velocity", std::max(std::llabs(t.m_Velocity.x), std::llabs(t.m_Velocity.y)));
        x.Note("text position y px", t.m_Position.y >> 16);
    }
}

// A screen as the game makes one to resume into: the arena and play area its initialisation
// sets, the floating texts' manager, nothing else of the round it will read.
struct TFreshReader {
    explicit TFreshReader(const CXGameplaySurvival& like) {
        screen.m_pArena = like.m_pArena;
        screen.m_nArenaIndex = like.m_nArenaIndex;
        screen.m_PlayRect = like.m_PlayRect;
        screen.m_nFullFillWidth = like.m_nFullFillWidth;
        screen.m_pJumpStrings = new CJumpStringManager(nullptr, &screen);
    }
    CXGameplaySurvival screen{nullptr};
};

// The counts a read-back run reports.
struct TTally {
    long long rounds = 0, frames = 0, records = 0, refusals = 0, changedOnSecondSave = 0;
    long long textRecords = 0, textRefusals = 0, textChanged = 0, texts = 0;
};

// What one read-back round is made of.
struct TScenario {
    const char* name;
    const char* arena;
    int extraLives;
    bool botPlays;        // the simple player gives paths
    int botStopsAtLevel;  // ... until this level (-1: never stops)
    bool finger;          // a finger draws paths, drops and cuts them
    bool taps;            // a finger taps the power-ups it may set off
    bool topBoosts;       // every boost at the top of its table
    int startLevel;       // levels advanced before the first frame
    bool soundOn;
    int frames;
};

// A finger on the field: taps power-ups that a finger sets off (some are left to run out), and
// presses a marble and draws towards another of its colour over some frames; now and then it
// wanders off anywhere or lets go early, and the path it drew is cut short.
class CFinger {
public:
    CFinger(CSeededRoundGame& game, std::uint64_t seed, bool draws, bool taps)
        : m_Game(game), m_Random(static_cast<std::uint32_t>(seed)), m_bDraws(draws), m_bTaps(taps) {}

    void Frame() {
        CXGameplaySurvival& r = *m_Game.m_pGameplayScreen;
        if (m_nLeft > 0) {
            --m_nLeft;
            const double t = 1.0 - static_cast<double>(m_nLeft) / m_nSteps;
            const int x = static_cast<int>(m_FromX + (m_ToX - m_FromX) * t) + Pick(5) - 2;
            const int y = static_cast<int>(m_FromY + (m_ToY - m_FromY) * t) + Pick(5) - 2;
            (void)m_Game.NotifyPointerEvent(x, y, m_nLeft == 0 ? XPOINTER_RELEASE : XPOINTER_MOVE);
            return;
        }
        if (!r.IsInPlay()) return;
        std::vector<CMarble*> free, taps;
        for (int i = 0; i < r.m_Marbles.count; ++i) {
            CMarble* m = r.m_Marbles.data[i];
            if (m->m_bRemoved || !r.IsMarbleFullyVisible(m)) continue;
            if (m->IsPowerUp()) {
                if (static_cast<CMarblePowerup*>(m)->m_bSetOffByFinger) taps.push_back(m);
            } else if (!m->m_bOnPath) {
                free.push_back(m);
            }
        }
        if (m_bTaps && !taps.empty() && Pick(40) == 0) {
            const CMarble* m = taps[static_cast<std::size_t>(Pick(static_cast<int>(taps.size())))];
            (void)m_Game.NotifyPointerEvent(m->m_Position.x >> 16, m->m_Position.y >> 16, XPOINTER_PRESS);
            (void)m_Game.NotifyPointerEvent(m->m_Position.x >> 16, m->m_Position.y >> 16, XPOINTER_RELEASE);
            return;
        }
        if (!m_bDraws || free.empty() || r.m_nMarblesOnPath > 0 || Pick(12) != 0) return;
        const CMarble* a = free[static_cast<std::size_t>(Pick(static_cast<int>(free.size())))];
        m_FromX = a->m_Position.x >> 16;
        m_FromY = a->m_Position.y >> 16;
        bool mate = false;
        for (const CMarble* b : free)
            if (b != a && b->m_nColorType == a->m_nColorType) {
                m_ToX = b->m_Position.x >> 16;
                m_ToY = b->m_Position.y >> 16;
                mate = true;
                break;
            }
        const bool wander = Pick(8) == 0;
        if (!mate && !wander) return;
        if (wander) {
            m_ToX = (r.m_PlayRect.x >> 8) + Pick(r.m_PlayRect.width >> 8);
            m_ToY = (r.m_PlayRect.y >> 8) + Pick(r.m_PlayRect.height >> 8);
        }
        m_nSteps = m_nLeft = 3 + Pick(20);
        (void)m_Game.NotifyPointerEvent(m_FromX, m_FromY, XPOINTER_PRESS);
    }

private:
    int Pick(int n) { return n < 2 ? 0 : static_cast<int>(m_Random() % static_cast<std::uint32_t>(n)); }

    CSeededRoundGame& m_Game;
    std::mt19937 m_Random;
    bool m_bDraws, m_bTaps;
    int m_nLeft = 0, m_nSteps = 1;
    int m_FromX = 0, m_FromY = 0, m_ToX = 0, m_ToY = 0;
};

class RoundReadBackTest : public ::testing::Test {
protected:
    void SetUp() override { platform::PcmUseBackend(platform::PcmBackendKind::None); }
    void TearDown() override { platform::PcmUseBackend(platform::PcmBackendKind::Auto); }

    // Saves the round, reads it back with a fresh reader and saves it again; the same for its
    // floating texts alone. A failure names the round, the frame and the value refused.
    void CheckFrame(const TScenario& s, std::uint64_t seed, int frame, CXGameplaySurvival& round) {
        const std::string where =
            std::string(s.name) + ", seed " + std::to_string(seed) + ", frame " + std::to_string(frame);
        const Bytes once = Written([&](IFile* f) { return round.SaveResume(f, kResumeVersion) ? 1 : 0; });
        ++tally.records;
        if (once.empty()) {
            ++tally.refusals;
            ADD_FAILURE() << where << ": the round's writer failed";
            return;
        }
        KeepSeeds(round, once);
        TFreshReader reader(round);
        gameplay::ClearValueRefusal();
        if (!ReadWhole(once, [&](IFile* f) { return reader.screen.LoadResume(f, kResumeVersion) ? 1 : 0; })) {
            ++tally.refusals;
            ADD_FAILURE() << where
                          << ": the record the round wrote was refused: " << gameplay::WithValueRefusal("the body");
            return;
        }
        const Bytes twice = Written([&](IFile* f) { return reader.screen.SaveResume(f, kResumeVersion) ? 1 : 0; });
        if (twice != once) {
            ++tally.changedOnSecondSave;
            ADD_FAILURE() << where << ": read back and saved again, the record changed (" << once.size()
                          << " bytes, then " << twice.size() << ")";
        }

        // The floating texts alone, through a manager of their own.
        const Bytes texts = Written([&](IFile* f) { return round.m_pJumpStrings->Serialize(f, true); });
        ++tally.textRecords;
        tally.texts += round.m_pJumpStrings->m_Texts.count;
        CJumpStringManager fresh(nullptr, nullptr);
        gameplay::ClearValueRefusal();
        if (!ReadWhole(texts, [&](IFile* f) { return fresh.Serialize(f, false); })) {
            ++tally.textRefusals;
            ADD_FAILURE() << where << ": the floating texts were refused: " << gameplay::WithValueRefusal("the texts");
            return;
        }
        if (Written([&](IFile* f) { return fresh.Serialize(f, true); }) != texts) {
            ++tally.textChanged;
            ADD_FAILURE() << where << ": the floating texts changed on a second save";
        }
    }

    // A scenario's round; with a stored level, from a global.opt whose player holds every boost
    // level as that byte, read by the game as at start-up (the scenario's extra lives are then
    // the profile's).
    void PlayAndReadBack(const TScenario& s, std::uint64_t seed, std::optional<int> storedLevel = std::nullopt) {
        SCOPED_TRACE(std::string(s.name) + ", seed " + std::to_string(seed));
        CScratchSaveFolder saves;
        if (storedLevel) WritePlayerWithLevels(saves.Path("global.opt"), *storedLevel);
        CSeededRoundGame game(COBBLE_PAK, seed);
        game.m_pArena = s.arena;
        ASSERT_TRUE(StartSeededRound(game, storedLevel ? -1 : s.extraLives));
        CXGameplaySurvival* round = game.m_pGameplayScreen;
        ASSERT_NE(round, nullptr);
        if (storedLevel) ExpectLevelsHeld(game, *round, *storedLevel);
        game.GetAppData()->m_bSoundOn = s.soundOn;
        if (s.topBoosts)
            for (int i = 0; i < kUpgradeTypeCount; ++i)
                round->m_BoostLevels[i] = static_cast<std::uint8_t>(CUpgradeManager::TableTopLevel(i));
        for (int i = 0; i < s.startLevel; ++i) round->Difficulty_AdvanceLevel();
        ++tally.rounds;
        CRoundBot bot(round);
        CFinger finger(game, seed, s.finger, s.taps);
        const int frames = LongForm() ? s.frames * 10 : s.frames;
        int frame = 0;
        for (; frame <= frames && !game.IsFinished(); ++frame) {
            // A round that is over is never saved: the game drops its record.
            if (round->m_bGameOver) break;
            NoteRound(extremes, *round);
            CheckFrame(s, seed, frame, *round);
            if (HasFailure() && tally.refusals + tally.changedOnSecondSave + tally.textRefusals + tally.textChanged > 5)
                return;
            bot.playing = s.botPlays && (s.botStopsAtLevel < 0 || round->m_nLevel < s.botStopsAtLevel);
            (void)bot.Play();
            finger.Frame();
            game.RunProcess();
            ++tally.frames;
            if (game.m_pGameplayScreen != round) break;
        }
        std::printf("  %s, seed %llu: %d frames, level %d, lives %d%s\n", s.name, static_cast<unsigned long long>(seed),
                    frame, round->m_nLevel, round->m_nLives, round->m_bGameOver ? ", over" : "");
    }

    // global.opt with one player, "Ada", whose six boost levels are all stored as `level` (the
    // writer stores each byte as it stands), with the quests of the first two yards done, whose
    // bonuses the rounds of the first two arenas take, and one of a yard no table has.
    static void WritePlayerWithLevels(const std::string& path, int level) {
        const Bytes bytes = PlayerDataBytes("Ada", [level](TUserProfile& ada) {
            for (signed char& stored : ada.m_BoostLevels) stored = static_cast<signed char>(level);
            const std::pair<const char*, const char*> done[] = {
                {"yard1", "q1_feed"}, {"yard1", "q1_water"}, {"yard1", "q1_frog"}, {"yard1", "q1_orchard"},
                {"yard2", "q2_warm"}, {"yard2", "q2_music"}, {"yard9", "q9_gone"}};
            for (const auto& [yard, quest] : done) ada.MiniQuestCompleted(CommonString(yard), CommonString(quest));
        });
        ASSERT_FALSE(bytes.empty());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The game read the levels as the nearest the boost table has (its tops, as designed: combo
    // 4, extra lives 3, double coins 4, ray bomb 4, colour bomb 4, fire ball 5), told it, and the
    // round took them: one life and the extra ones.
    static void ExpectLevelsHeld(CSeededRoundGame& game, const CXGameplaySurvival& round, int stored) {
        const int tops[kUpgradeTypeCount] = {4, 3, 4, 4, 4, 5};
        const bool inside = stored >= 0 && stored <= 3;
        EXPECT_EQ(game.GetAppData()->LastLoad(), inside ? kAppDataLoaded : kAppDataHeldValues);
        for (int type = 0; type < kUpgradeTypeCount; ++type) {
            const int held = stored < 0 ? 0 : std::min(stored, tops[type]);
            EXPECT_EQ(round.m_BoostLevels[type], held) << type;
            EXPECT_EQ(game.GetCurrentProfile()->m_BoostLevels[type], held) << type;
        }
        EXPECT_EQ(round.m_nLives, 1 + (stored < 0 ? 0 : std::min(stored, 3)));
    }

    static TTally tally;
    static CExtremes extremes;
};

TTally RoundReadBackTest::tally;
CExtremes RoundReadBackTest::extremes;

const TScenario kScenarios[] = {
    // The player stops after the first level; the field fills and lives go, the last one too.
    {"arena 1, three extra lives, the player stops after level 1", "arena1", 3, true, 1, false, false, false, 0, true,
     6000},
    {"arena 1, no extra life, left alone", "arena1", 0, false, -1, false, false, false, 0, true, 2000},
    {"arena 2, three extra lives, a finger drawing and tapping", "arena2", 3, true, -1, true, true, false, 0, true,
     4000},
    {"arena 3, every boost at its top, player and taps", "arena3", 3, true, -1, false, true, true, 0, true, 4000},
    {"arena 1, sound off, from level 12, player, finger and taps", "arena1", 3, true, -1, true, true, false, 12, false,
     3000},
    {"arena 2, crowded: the player takes combos only, taps", "arena2", 2, true, -1, false, true, true, 0, true, 4000},
};

TEST_F(RoundReadBackTest, EverySavedFrameOfSeededRoundsReadsBackAndSavesTheSameBytes) {
    const std::uint64_t seeds = LongForm() ? 6 : 1;
    for (std::uint64_t k = 0; k < seeds; ++k)
        for (const TScenario& s : kScenarios) {
            PlayAndReadBack(s, 7100 + 31 * k);
            if (HasFatalFailure()) return;
        }
    std::printf(
        "round read-back: %lld rounds, %lld frames, %lld records (%lld refused, %lld changed on a second "
        "save); floating texts: %lld records with %lld texts (%lld refused, %lld changed)\n",
        tally.rounds, tally.frames, tally.records, tally.refusals, tally.changedOnSecondSave, tally.textRecords,
        tally.texts, tally.textRefusals, tally.textChanged);
    extremes.Print("extremes play wrote:");
    EXPECT_EQ(tally.refusals, 0);
    EXPECT_EQ(tally.changedOnSecondSave, 0);
    EXPECT_EQ(tally.textRefusals, 0);
    EXPECT_EQ(tally.textChanged, 0);
    // What the rounds must have shown to cover what play makes.
    EXPECT_GT(tally.records, 10000);
    EXPECT_TRUE(extremes.Saw("marble countdown run out, removed flag")) << "a burst frame saved";
    EXPECT_EQ(extremes.Min("marble countdown (running)"), CMarble::kCountdownRanOut) << "the burst frame's -1";
    EXPECT_EQ(extremes.Max("marble countdown run out, removed flag"), 1);
    EXPECT_EQ(extremes.Min("round lives"), 1) << "the last life";
    EXPECT_GT(extremes.Max("round pause counter"), CXGameplaySurvival::kPauseBurstFrame) << "a pause bursting";
    ASSERT_TRUE(extremes.Saw("bomb counter") && extremes.Saw("ray position x px") && extremes.Saw("explosion clock"));
    for (int kind = 0; kind < kPowerUpKindCount; ++kind)
        EXPECT_TRUE(extremes.Saw("power-up of kind " + std::to_string(kind))) << kind;
    ASSERT_TRUE(extremes.Saw("power-up life"));
    EXPECT_EQ(extremes.Min("power-up life"), 0) << "a power-up saved on the frame it ran out";
    EXPECT_GE(extremes.Max("marble combo"), 2);
    EXPECT_GT(extremes.Max("round path points drawn"), 1) << "a path being drawn was saved";
    EXPECT_GT(extremes.Max("round drawing curve segments"), 0);
    EXPECT_GE(extremes.Max("round level"), 13);
    EXPECT_GT(extremes.Max("floating texts"), 0);
}

// What the player data's reader admits makes rounds that read back: players whose boost levels lie
// past the boost table at either end (damaged, edited by hand, from another build) start rounds
// with the levels held to the table, and every frame those rounds are saved on reads back.
TEST_F(RoundReadBackTest, RoundsOfPlayersTheProfileReaderAdmitsReadBack) {
    const TScenario base = {"", "arena1", -1, true, -1, true, true, false, 0, true, 1200};
    const struct {
        int stored;
        const char* arena;
        const char* name;
    } rows[] = {
        {9, "arena1", "arena 1, every level stored as 9 (extra lives 9)"},
        {127, "arena3", "arena 3, every level stored as 127"},
        {-1, "arena2", "arena 2, every level stored as -1"},
        {-128, "arena1", "arena 1, every level stored as -128"},
        {3, "arena2", "arena 2, every level stored as 3 (inside every table)"},
    };
    const TTally before = tally;
    for (const auto& row : rows) {
        TScenario s = base;
        s.name = row.name;
        s.arena = row.arena;
        PlayAndReadBack(s, 7300 + static_cast<std::uint64_t>(row.stored + 128), row.stored);
        if (HasFatalFailure()) return;
    }
    std::printf("profile read-back: %lld rounds, %lld records (%lld refused, %lld changed on a second save)\n",
                tally.rounds - before.rounds, tally.records - before.records, tally.refusals - before.refusals,
                tally.changedOnSecondSave - before.changedOnSecondSave);
    EXPECT_EQ(tally.refusals, before.refusals);
    EXPECT_EQ(tally.changedOnSecondSave, before.changedOnSecondSave);
    EXPECT_GT(tally.records - before.records, 5000);
}

// What a player sees of a round, frame by frame.
struct TSeen {
    int score = 0, lives = 0, level = 0, cleared = 0, pause = 0, coins = 0;
    std::vector<std::int64_t> marbles;  // type, x, y of each
    bool operator==(const TSeen&) const = default;
};

TSeen SeenOf(const CXGameplaySurvival& r) {
    TSeen s{r.m_nScore, r.m_nLives, r.m_nLevel, r.m_nCleared, r.m_nPauseCounter, r.m_nCoinsPickedUp, {}};
    for (int i = 0; i < r.m_Marbles.count; ++i) {
        const CMarble* m = r.m_Marbles.data[i];
        s.marbles.insert(s.marbles.end(), {m->m_nColorType, m->m_Position.x, m->m_Position.y});
    }
    return s;
}

// Plays a seeded round with three extra lives, the player stopping after the first level, to the
// frame the first lost life's pause bursts its marbles (pause counter at the burst frame).
bool PlayToTheBurstFrame(CSeededRoundGame& game) {
    if (!StartSeededRound(game, 3)) return false;
    CXGameplaySurvival* round = game.m_pGameplayScreen;
    CRoundBot bot(round);
    for (int frame = 0; frame < 20000; ++frame) {
        if (round->m_nPauseCounter == CXGameplaySurvival::kPauseBurstFrame) return true;
        bot.playing = round->m_nLevel < 1;
        (void)bot.Play();
        game.RunProcess();
    }
    return false;
}

// Left by the pause panel's menu button on the burst frame, the round comes back through the game
// object with its marbles bursting and plays on as the round that was never left.
TEST_F(RoundReadBackTest, ARoundSavedOnTheBurstFrameResumesAndPlaysOnAsItWould) {
    constexpr std::uint64_t kSeed = 20261212;
    constexpr int kAfter = 400;
    CScratchSaveFolder playedSaves;
    CSeededRoundGame played(COBBLE_PAK, kSeed);
    ASSERT_TRUE(PlayToTheBurstFrame(played));
    CXGameplaySurvival* straight = played.m_pGameplayScreen;
    ASSERT_EQ(straight->m_nLives, 3) << "one of four lives lost";
    ASSERT_GT(straight->m_Marbles.count, 1);
    ASSERT_TRUE(straight->m_Marbles.data[0]->m_bRemoved);
    ASSERT_EQ(straight->m_Marbles.data[0]->m_nActivationCountdown, CMarble::kCountdownRanOut)
        << "the first marble ran out on this frame and waits to be swept";
    const std::uint64_t randomAtSave = played.m_nRandomState;
    std::vector<TSeen> expected{SeenOf(*straight)};
    for (int i = 0; i < kAfter; ++i) {
        played.RunProcess();
        expected.push_back(SeenOf(*straight));
    }
    ASSERT_EQ(expected.back().pause, -1) << "the pause is over and the round plays on";
    ASSERT_EQ(expected.back().lives, 3);

    CScratchSaveFolder saves;
    CSeededRoundGame game(COBBLE_PAK, kSeed);
    ASSERT_TRUE(PlayToTheBurstFrame(game));
    ASSERT_EQ(SeenOf(*game.m_pGameplayScreen), expected.front()) << "the same seed plays the same round";
    CXGameplaySurvival* round = game.m_pGameplayScreen;
    const CommonString arena("arena1");
    ASSERT_EQ(round->OnMessage(round, XMSG_CLICK, XIdParam("btn_pause_menu"), 0), 1);
    ASSERT_TRUE(RunGameFramesUntil(
        game, 600, [&] { return game.m_pGameplayScreen == nullptr && game.IsCurrentScreenSettled(); }, false));
    ASSERT_TRUE(game.SR_IsResumeAvailable_Arena(arena));
    (void)game.SendMessage(&game, MSG_RESUME_ARENA, 0, 0, true);
    ASSERT_TRUE(RunGameFramesUntil(
        game, 600, [&] { return game.m_pGameplayScreen != nullptr; }, false));
    CXGameplaySurvival* resumed = game.m_pGameplayScreen;
    EXPECT_EQ(SeenOf(*resumed), expected.front()) << "resumed as it was left, its bursting marbles too";
    ASSERT_TRUE(RunGameFramesUntil(
        game, 600, [&] { return game.IsCurrentScreenSettled(); }, false));
    ASSERT_EQ(SeenOf(*resumed), expected.front()) << "the round stands still while its screen opens";
    game.m_nRandomState = randomAtSave;
    for (int i = 1; i <= kAfter; ++i) {
        game.RunProcess();
        ASSERT_EQ(SeenOf(*resumed), expected[static_cast<std::size_t>(i)]) << "frame " << i << " after the burst frame";
    }
}

}  // namespace
