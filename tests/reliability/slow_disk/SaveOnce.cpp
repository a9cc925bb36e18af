// One game's save, as the game makes it when the player leaves a game:
//
//   brimvex_save_once SCORE LEVEL
//
// saves that best score and level in the working directory with
// Game::writeSave, then prints the best score and level the game holds after
// the save (the disk's where it had a better one) as "SCORE LEVEL".
#include <cstdio>
#include <cstdlib>

#include "app/Game.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brimvex_save_once SCORE LEVEL\n");
        return 2;
    }
    Game game(false, 0.0125f);
    game.hiscore = std::atoi(argv[1]);
    game.hilevel = std::atoi(argv[2]);
    game.writeSave();
    std::printf("%d %d\n", static_cast<int>(game.hiscore), static_cast<int>(game.hilevel));
    return 0;
}
