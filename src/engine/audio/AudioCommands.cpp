/*
 * Adds the driver's "audio" command, which answers with a JSON snapshot of sound. It walks the
 * live objects first, collecting an entry for each listed AudioSource, then reads the master
 * values from the AudioSystem.
 */
#include "engine/audio/AudioCommands.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPath.h"
#include "engine/driver/Driver.h"

namespace rb {

void registerAudioCommands(Driver& driver) {
  driver.addCommand("audio", [](const Json& c) {
    CommandArgs a(c);
    bool all = false;
    if (!a.flag("all", all, "true to list sources that are not sounding", false)) return a.fail();
    Json sources = Json::array();
    engine().forEachLiveObject([&](GameObject* o) {
      for (AudioSource* s : o->getComponents<AudioSource>()) {
        const bool playing = s->isPlaying();
        if (!playing && !all) continue;
        // Volume and pitch are the raw fields, not what is heard: a volume of 6 is listed as 6,
        // though the source plays it at 4.
        sources.push_back(Json{{"object", addressOf(*o)},
                               {"clip", s->clip},
                               {"playing", playing},
                               {"volume", s->volume},
                               {"pitch", s->pitch},
                               {"loop", s->loop},
                               {"mute", s->mute},
                               {"enabled", s->isActiveAndEnabled()}});
      }
    });
    // Opens a system when none is open yet, so asking can itself open the sound device.
    const AudioSystem& system = audio();
    return Driver::ok(Json{{"masterVolume", system.masterVolume()},
                           {"muted", system.masterVolume() <= 0},
                           {"silent", system.silent()},
                           {"sources", sources}});
  });
}

}  // namespace rb
