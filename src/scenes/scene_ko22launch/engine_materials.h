#pragma once

#include <memory>

class Material;
class Texture;

// The see-through, unlit materials of the flames and smoke, fed every frame with the newest fire
// pictures.
namespace ko22launch {

// "Flame material <node>": glowing, blended, unlit.
void style_flame_material(Material& flame, int node);
// "Main Rocket Smoke <i>": white, blended, unlit.
void style_smoke_material(Material& smoke, int i);

// A lit flame shows the fire picture and glows with the glow picture. An unlit one turns black
// and fully transparent with no glow, so it vanishes whatever pictures it still holds.
void show_flame(Material& flame, bool lit, const std::shared_ptr<Texture>& picture,
                const std::shared_ptr<Texture>& glow);

// Smoke shows and glows with the same picture.
void feed_smoke(Material& smoke, const std::shared_ptr<Texture>& picture);

}  // namespace ko22launch
