/*
 * Setup helpers for scene tests. They write a keyless sync track file for each name, make a Music
 * with the common sync tracks registered, and start a scene with the music pointer, a GL reset,
 * Init and Reshape in that order.
 */
#include "support/scene_tracks.h"

#include <string>
#include <vector>

#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene.h"
#include "support/scoped_work_dir.h"
#include "util/music/music.h"
#include "util/music/sync/track_file.h"

namespace {

void WriteKeylessTrackFile(const ScopedWorkDir& dir, const char* name) {
    // An empty key list encodes a track file that exists but holds no keys.
    const std::vector<char> bytes = EncodeTrackFile({});
    // The string is built from the byte range, so any zero bytes in the encoding are kept.
    dir.Write(TrackFilePath("data/sync_tracker/", name), std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void WriteKeylessTrackFiles(const ScopedWorkDir& dir, std::span<const TrackDefault> tracks) {
    for (const TrackDefault& track : tracks) WriteKeylessTrackFile(dir, track.name);
}

void WriteKeylessTrackFiles(const ScopedWorkDir& dir, std::span<const char* const> names) {
    for (const char* name : names) WriteKeylessTrackFile(dir, name);
}

std::unique_ptr<Music> MakeMusicWithCommonTracks() {
    auto music = std::make_unique<Music>();
    for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
    return music;
}

void StartSceneLikeTheManager(Scene& scene, Music& music, int width, int height) {
    // The music pointer is set and the GL state reset before Init, so Init runs with both in
    // place; Reshape then gives the size.
    scene._music = &music;
    reset_gl_state();
    scene.Init();
    scene.Reshape(width, height);
}
