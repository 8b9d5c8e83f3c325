#pragma once

class Music;
class Objects3D;

// Copies the global look of the 3D renderer from the common sync tracks into one container: its
// ambient, image light, exposure and F0, gizmos, glow and sky box placement. scale is the scene's
// unit of size, which the gizmo size follows. Call once per frame before drawing the container.
void apply_common_scene_tracks(Objects3D& content, float scale, Music& music);
