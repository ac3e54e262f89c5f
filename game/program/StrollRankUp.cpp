// A helper of `make run`'s headless stroll (scripts/run.sh), not part of the game: it gives the
// current player of the save folder named on its command line the first rank-up a round would
// give her (the experience points of the second rank, the boost point earned with it and the
// mark that the play screen unlocks the boosts on her next visit), so that the stroll, which
// plays no round, can go on to the boosts. The player data is read and saved by the game's own
// code (a temporary file, flushed and closed with its result checked, renamed over global.opt).
// Status 0 when it was written, 1 with the file and the reason on stderr.
#include <cstdio>
#include <string>

#include "app/BasicApplicationData.h"
#include "game/app/TheGame.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"

namespace {

// The game object as the save code's host (its disk and memory files), with the folder named on
// the command line as its save folder. It is never started, so it saves nothing of its own.
class CSaveFolderGame : public CTheGame {
public:
    explicit CSaveFolderGame(const std::string& folder) : m_Folder((folder + "/").c_str()) {}
    CommonString GetSaveDirectory() override { return m_Folder; }

private:
    CommonString m_Folder;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <save folder>\n", argv[0]);
        return 1;
    }
    CSaveFolderGame game(argv[1]);
    const CommonString file = CBasicApplicationData::FilePath(&game);
    CApplicationData data;
    if (data.ReadAppData(&game) != 1) {
        const EAppDataLoad found = data.LastLoad();
        std::fprintf(stderr, "%s: %s cannot be read (%s)\n", argv[0], file.GetData(),
                     found == kAppDataMissing   ? "there is no player data"
                     : found == kAppDataDamaged ? "it is damaged"
                                                : "see above");
        return 1;
    }
    TUserProfile* player = data.GetCurrentProfile();
    if (player == nullptr) {
        std::fprintf(stderr, "%s: %s holds no current player\n", argv[0], file.GetData());
        return 1;
    }
    if (CTheGame::GetXP_Points2Rank(player->m_uExperiencePoints) == 1) {
        player->m_uExperiencePoints = static_cast<unsigned int>(CTheGame::GetXP_Rank2Points(2));
        player->m_nBoostPoints += 1;
        player->m_nBoostPointsEarned += 1;
        player->m_bFirstRankUpSeen = true;
    }
    // The reason of a failure is on stderr already.
    return data.WriteAppData(&game) == 1 ? 0 : 1;
}
