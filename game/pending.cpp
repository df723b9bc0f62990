// Activities whose screens are still to come: each says so and returns.
#include "door/console.h"
#include "game/game.h"

namespace zw::game {
namespace {
void NotYet(Game& game, const char* what) {
  door::Door& d = game.door;
  door::SetColour(d, 7);
  door::ClearScreen(d);
  door::PrintLine(d, std::string(what) + " is not available yet. Hit a key to continue.");
  door::WaitKey(d);
}
}  // namespace

void UploadPuzzle(Game& game) { NotYet(game, "Uploading"); }
void DownloadMaker(Game& game) { NotYet(game, "Downloading"); }

}  // namespace zw::game
