#pragma once

#include <memory>
#include <span>

#include "scenes/scene_track_defaults.h"

class Music;
class Scene;
class ScopedWorkDir;

// A track file without keys for each track, where the music looks for it below dir: every track
// plays its default until a test holds a value.
void WriteKeylessTrackFiles(const ScopedWorkDir& dir, std::span<const TrackDefault> tracks);
void WriteKeylessTrackFiles(const ScopedWorkDir& dir, std::span<const char* const> names);

// A music on the silent clock with the common tracks registered without files, as the scene
// manager registers them before any scene's own.
std::unique_ptr<Music> MakeMusicWithCommonTracks();

// The scene given its music, initialised from the default GL state and reshaped to the target's
// size, the way the scene manager starts it before its first frame.
void StartSceneLikeTheManager(Scene& scene, Music& music, int width, int height);
