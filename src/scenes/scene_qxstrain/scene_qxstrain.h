#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "effects/radialblur/radialblur.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/fft_snapshots.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "util/ascii/asciiengine.h"
#include "util/ascii/asciifire.h"

class FBO;
class RawLoader;
class RotoZoom;
class SceneNode;
class Text;

// The acts QXSTrain is built with. The product builds every act; a test leaves acts out to build
// the stage with only what it looks at.
struct QXSTrainActs {
    bool fft_ring = true;
};

// A stage holding many independent acts at once, each switched by its own enable track: the acts
// only show or hide their nodes and rewrite instance lists, and the scene draws everything with
// two containers, the main one with shadows and glow and an overlay without. Each act's Init and
// Draw live in a source file of their own. Beside the stage an ASCII picture is kept for screens.
class QXSTrain : public Scene {
public:
    static constexpr const char* kCubeFile = "data/models/quelmark/cube_flat/cube_flat.glb";
    // The typewriter's picture.
    static constexpr int32_t kTextWidth = 800;
    static constexpr int32_t kTextHeight = 600;

    explicit QXSTrain(QXSTrainActs acts = {});
    // The members go in reverse order of declaration.
    ~QXSTrain() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    Objects3D _objects3d;
    // Shares the main container's camera.
    Objects3D _objects3d_overlay;
    std::unique_ptr<FBO> _text_fbo;
    AsciiEngine _ascii;
    std::unique_ptr<AsciiFire> _ascii_fire;
    std::unique_ptr<RotoZoom> _roto_zoom;
    std::unique_ptr<RawLoader> _raw_sprite;
    std::vector<qxstrain::FftSnapshot> _fft_snapshots;
    std::shared_ptr<SceneNode> _floor_node;
    // The cube of the second load of the cube file.
    std::shared_ptr<SceneNode> _light_box_node;
    // The cube of the fire's load of the cube file.
    std::shared_ptr<SceneNode> _fire_node;
    // The parent of the recycling bin's boxes.
    std::shared_ptr<SceneNode> _recycling_node;
    // The sprite planes of the overlay, one per picture in picture order.
    std::vector<std::shared_ptr<SceneNode>> _sprite_nodes;
    // The emission lists of the keyboard's four key groups, in group order; each belongs to the
    // material of its group's carrier node.
    std::vector<std::vector<glm::vec3>*> _key_glow_lists;
    qxstrain::KeySet _black_keys;
    qxstrain::KeySet _white_keys_cefb;
    qxstrain::KeySet _white_keys_dga;
    std::unique_ptr<Text> _text;
    std::unique_ptr<Effects::RadialBlur> _radial_blur;
    std::vector<std::string> _greetings;

private:
    // The two containers drawn with the stage's settings, the overlay over the stage.
    void DrawContainers();
    void RehearseLaterLooks();

    // The stage (stage_acts.cpp).
    void CreateFloor();
    void UpdateCamera();
    void UpdateLight();
    void DrawLightBox();

    // The spectrogram (fft_ring_act.cpp).
    void InitFftRing();
    void DrawFftRing();

    // The clowns, the CRT monitor and the train (clown_crt_train_acts.cpp).
    void InitClowns();
    void DrawClowns();
    void InitCrtMonitor();
    void DrawCrtMonitor();
    void LightCrtScreen(qxstrain::CrtPicture picture);
    void InitTrain();
    void DrawTrain();

    // The keyboard (keyboard_act.cpp).
    // Turns the numbered nodes first..last into instances of node first, each kept in its place;
    // the excluded numbers are hidden without joining.
    void MergeNodeSeries(const std::string& prefix, int32_t width, int32_t first, int32_t last,
                         qxstrain::KeySet excluded);
    // Gives each instance of the node an emission entry, dark, and keeps the list for the glow.
    void RegisterKeyGlow(const std::string& name);
    qxstrain::KeySlot KeyToKeySet(int32_t key) const;
    void InitKeyboard();
    void DrawKeyboard();

    // The ASCII picture and the fire (ascii_acts.cpp).
    void InitSpriteText();
    void InitFire();
    // The roto-zoom with the sprite over it, or the fire, by "asciiScene".
    void FillAsciiCells();
    void UpdateAsciiFire();
    void DrawFire();

    // The typewriter and the laser (text_acts.cpp).
    void InitText();
    void DrawText();
    void DrawLaserText();

    // The recycling bins and the sprite field (recycling_sprite_acts.cpp).
    void InitRecycling();
    void DrawRecycling();
    void InitSpriteField();
    void AddSpriteImage(const glm::mat4& m, const std::string& file);
    void DrawSpriteField();

    QXSTrainActs _acts;
};
