#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/postproc/postproc.h"
#include "scenes/avi_dump.h"
#include "scenes/input_state.h"
#include "scenes/pass_positions.h"
#include "scenes/scene.h"
#include "util/letterbox/letterbox.h"

class FBO;
class Music;

// The scene manager: owns the running production (music, framebuffers, post-processing passes,
// scenes and the optional video dump), keeps the picture letterboxed to the production's aspect
// ratio, holds the loading screen until the music starts, and composes every frame.
class Scenes {
public:
    static constexpr size_t kCompositionBuffers = 3;

    Scenes();
    ~Scenes();
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    void Reshape(int width, int height);
    void WaitAndStartMusic();
    void DrawFrame();

    // Builds the running production's scene list, in order; throws for a production that has none
    // or whose scene classes the engine does not all have.
    void LoadProduction();
    // Appends a scene to the production's list: its index is the next free one. The scene gets the
    // shared objects, is initialised and reshaped to the render size at once.
    void AddScene(std::unique_ptr<Scene> scene);
    // Appends a pass behind the eleven and registers its sync tracks.
    void AddPostProc(std::unique_ptr<Effects::PostProc> pass);
    // Composes the frame of the clock's present position as DrawFrame would, hidden 3D nodes
    // included, draws the scenes it does not select and runs every pass in each position the
    // show gives it, all into one pixel of the targets; presents nothing and clears what it drew.
    // The driver makes a program's machine code for a drawing state at the first draw that uses
    // them, which takes seconds in software: done here, before the music starts, the show's first
    // frame does not stall while the music already plays.
    // WaitAndStartMusic calls it. The scenes leave their state as they found it (the run-time
    // generator is kept here), so that the show starts as it would without it. As the whole takes
    // seconds, waiting messages are handed on after each scene, pass and 3D node: false when a quit
    // came, and what was left was not drawn.
    bool Prewarm();
    // For tests that compare the show with and without the rehearsal; on by default.
    void SetRehearsal(bool on) { _rehearsal = on; }

    int RenderWidth() const { return _render.width; }
    int RenderHeight() const { return _render.height; }
    const Letterbox& GetLetterbox() const { return _render; }
    uint32_t FrameCounter() const { return _frame_counter; }
    Music& GetMusic() { return *_music; }
    FBO& GetCommonFbo() { return *_common_fbo; }
    FBO& GetCompositionFbo(size_t index) { return *_composition_fbos[index]; }
    size_t SceneCount() const { return _scenes.size(); }
    const std::vector<std::unique_ptr<Effects::PostProc>>& PostProcs() const { return _postprocs; }
    bool QuitPosted() const { return _quit_posted; }

private:
    // The scene indices the four scene-selection tracks hold now, first to fourth.
    using SceneSelection = std::array<int32_t, 4>;

    struct ActivePass {
        size_t index;
        float order;
    };

    void RegisterSyncTracks();
    void RegisterPostProcTracks(const Effects::PostProc& pass);
    bool IsSceneIndex(int32_t index) const;
    void DrawSelectedScene(int32_t index);
    // The picture of composition buffer 0 into buffer 1, single-sampled.
    void Resolve();
    std::vector<ActivePass> ActivePasses();
    void RunPasses(const std::vector<ActivePass>& active);
    // One pass from the picture in `from`: into `to`, or letterboxed into the window without one.
    void DrawPass(Effects::PostProc& pass, FBO& from, FBO* to);
    void DrawOverlay(int32_t fourth);
    void SetLetterboxViewport() const;
    // Everything of a frame from the window's clear to the overlay: no presentation, no dump.
    void ComposeFrame();
    SceneSelection SelectedScenes();
    // For Prewarm: every scene the present frame does not select, drawn into the scenes' buffer;
    // every pass into a buffer and into the window, as far as the show does either. False when a
    // quit cut them short.
    bool RehearseUnselectedScenes(const SceneSelection& selected);
    bool RehearsePasses();
    // Per pass, the positions its switch track can give it in the show; every position for a
    // sync-tracker client, whose editor may change the tracks at any time.
    std::vector<PassPositions> ReachablePassPositions();

    std::array<bool, 512> _keys{};
    InputState _input{};
    float _aspect = 1.0f;
    int _window_width = 0;
    int _window_height = 0;
    // The picture area in the window, kept by Reshape.
    Letterbox _render{0, 0, 0, 0};
    std::unique_ptr<Music> _music;
    float _volume = 1.0f;
    std::unique_ptr<FBO> _common_fbo;
    std::array<std::unique_ptr<FBO>, kCompositionBuffers> _composition_fbos;
    std::vector<std::unique_ptr<Effects::PostProc>> _postprocs;
    std::vector<std::unique_ptr<Scene>> _scenes;
    uint32_t _frame_counter = 0;
    bool _avi_dump_on = false;
    int32_t _avi_width = 0;
    int32_t _avi_height = 0;
    AviDump _avi;
    bool _quit_posted = false;
    bool _rehearsal = true;
    // While Prewarm runs: scenes and passes draw into one pixel.
    bool _rehearsing = false;
};
