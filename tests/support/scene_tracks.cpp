#include "support/scene_tracks.h"

#include <string>
#include <vector>

#include "scenes/common_sync_tracks.h"
#include "support/scoped_work_dir.h"
#include "util/music/music.h"
#include "util/music/sync/track_file.h"

void WriteKeylessTrackFiles(const ScopedWorkDir& dir, std::span<const TrackDefault> tracks) {
    const std::vector<char> bytes = EncodeTrackFile({});
    for (const TrackDefault& track : tracks) {
        dir.Write(TrackFilePath("data/sync_tracker/", track.name), std::string(bytes.begin(), bytes.end()));
    }
}

std::unique_ptr<Music> MakeMusicWithCommonTracks() {
    auto music = std::make_unique<Music>();
    for (const CommonSyncTrack& track : common_sync_tracks()) music->AddSyncTrack(track.name, track.default_value, false);
    return music;
}
