// The shell's link check: the shell leaves the game object to the program that links it, so this
// program stands in for the game with no game at all. Never run, as LinkCheckMain.cpp.
class CGameBase;
CGameBase* CreateGameObject() { return nullptr; }
int main() { return 0; }
