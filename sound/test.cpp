/*
 * Plays one fixed key directly on the object's own SoundPlayer, bypassing SoundManager.
 */
#include "sound/test.h"

#include "sound/SoundPlayer.h"

namespace Tallwick::EasterEgg {

void test::OnFirstFrame() {
  if (SoundPlayer* player = GetComponent<SoundPlayer>()) player->Play("aa");
}

}  // namespace Tallwick::EasterEgg
