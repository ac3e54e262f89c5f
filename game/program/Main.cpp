// The game program: the shell's start-up, event loop and shut-down around the game object.
// Settings come from the environment (README.md, "Platform settings"); the command line only
// answers --help and --version. What the run wrote on stdout must have been written, or the status
// says it was not.
#include <new>

#include "game/app/TheGame.h"
#include "platform/CommandLine.h"
#include "shell/Program.h"

CGameBase* CreateGameObject() { return new (std::nothrow) CTheGame(); }

int main(int argc, char** argv) {
    // Help, the version or a refusal end the program before anything of the game starts.
    if (const auto status = platform::AnswerCommandLine(argc, argv)) return *status;
    // A desktop keyboard types into the name entry (README.md, "The window").
    SetTypedKeyHandler([](int character) {
        if (auto* game = dynamic_cast<CTheGame*>(g_pGame)) (void)game->OnTypedKey(character);
    });
    // One running game per save folder: a second start on a folder in use ends at once.
    SetSaveFolderClaimedAtStart(true);
    return platform::FinishStandardOutput(RunProgram());
}
