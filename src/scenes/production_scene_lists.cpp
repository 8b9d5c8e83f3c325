/*
 * Builds the list of scene classes for each production from a table of names and turns each name
 * into a factory through a fixed name-to-factory map. Scenes::LoadProduction then makes one scene
 * per entry of the running production's list. production_scene_lists returns the built lists
 * unless a ScopedSceneLists has put others in place through a file-scope pointer, and
 * find_scene_list searches whichever set is in force. Overrides nest: each one remembers the
 * pointer it replaced and puts it back when destroyed, so they must end in the reverse order of
 * their construction.
 */
#include "scenes/production_scene_lists.h"

#include <map>
#include <stdexcept>

#include "quellsystem/quellsystem.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_box_grid/scene_box_grid.h"
#include "scenes/scene_cubeformers/scene_cubeformers.h"
#include "scenes/scene_discotiles/scene_discotiles.h"
#include "scenes/scene_glowblobs/scene_glowblobs.h"
#include "scenes/scene_glowtext/scene_glowtext.h"
#include "scenes/scene_greetspinner/scene_greetspinner.h"
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"
#include "scenes/scene_image/scene_image.h"
#include "scenes/scene_ko22launch/scene_ko22launch.h"
#include "scenes/scene_ko22models/ko22_dazozur.h"
#include "scenes/scene_ko22models/ko22_launch_pad.h"
#include "scenes/scene_ko22models/ko22_probe.h"
#include "scenes/scene_lwballs/scene_lwballs.h"
#include "scenes/scene_lwglowshapes/scene_lwglowshapes.h"
#include "scenes/scene_modulators/scene_modulators.h"
#include "scenes/scene_oscilloscope/scene_oscilloscope.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_text/scene_text.h"
#include "scenes/scenes.h"
#include "system/os_linux/clock.h"
#include "util/log/log.h"

namespace {

// The scene classes the engine has. A class joins every list that names it by its line here.
const std::map<std::string, SceneFactory>& scene_factories() {
    // A function-local static is built on the first call, so the map exists before any list is
    // made, whatever order the files' static objects are initialised in.
    static const std::map<std::string, SceneFactory> factories = {
        {"CubeFormers", &make_scene<CubeFormers>},
        {"DiscoTiles", &make_scene<DiscoTiles>},
        {"GlowBlobs", &make_scene<GlowBlobs>},
        {"GlowText", &make_scene<GlowText>},
        {"GreetSpinner", &make_scene<GreetSpinner>},
        {"HypnoTunnel", &make_scene<HypnoTunnel>},
        {"ImageDisplay", &make_scene<ImageDisplay>},
        {"Ko22LaunchPad", &make_scene<Ko22LaunchPad>},
        {"Ko22dazozur", &make_scene<Ko22dazozur>},
        {"Ko22launch", &make_scene<Ko22launch>},
        {"Ko22probe", &make_scene<Ko22probe>},
        {"Ko22text", &make_scene<Ko22text>},
        {"LwBalls", &make_scene<LwBalls>},
        {"LwBoxes", &make_scene<LwBoxes>},
        {"LwGlowShapes", &make_scene<LwGlowShapes>},
        {"Modulators", &make_scene<Modulators>},
        {"Murrel22", &make_scene<Murrel22>},
        {"Oscilloscope", &make_scene<Oscilloscope>},
        {"QXSTrain", &make_scene<QXSTrain>},
        {"TD20Text", &make_scene<TD20Text>},
        {"VizizaText", &make_scene<VizizaText>},
    };
    return factories;
}

std::vector<ProductionSceneList> make_production_lists() {
    // Each production number is paired with its class names in the order its scenes are added. A
    // name may appear in several productions (Modulators is in 5 and 8), and each list gets its
    // own entry for it.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> names = {
        {0, {"Ko22launch"}},
        {3, {"LwGlowShapes", "LwBoxes", "VizizaText"}},
        {4, {"LwGlowShapes", "LwBoxes", "VizizaText", "HypnoTunnel", "LwBalls"}},
        {5, {"Murrel22", "LwGlowShapes", "LwBoxes", "Oscilloscope", "Modulators"}},
        {6, {"CubeFormers"}},
        {7, {"QXSTrain", "ImageDisplay", "TD20Text"}},
        {8,
         {"Ko22text", "Ko22LaunchPad", "Ko22probe", "GreetSpinner", "Ko22dazozur", "Modulators", "Oscilloscope",
          "DiscoTiles", "HypnoTunnel"}},
        {9, {"GlowBlobs", "GlowText"}},
    };
    std::vector<ProductionSceneList> lists;
    for (const auto& [production, classes] : names) {
        // The reference stays valid for this pass because the inner loop only grows list.scenes,
        // never lists itself.
        ProductionSceneList& list = lists.emplace_back(ProductionSceneList{production, {}});
        for (const std::string& name : classes) {
            const auto found = scene_factories().find(name);
            // A name missing from the map gets a null factory rather than an error here;
            // LoadProduction refuses any list holding one.
            list.scenes.push_back(SceneListEntry{name, found == scene_factories().end() ? nullptr : found->second});
        }
    }
    return lists;
}

// Null means the productions' own lists are in force; otherwise it points at the _lists of the
// innermost live ScopedSceneLists.
const std::vector<ProductionSceneList>* scene_lists_override = nullptr;

}  // namespace

const std::vector<ProductionSceneList>& production_scene_lists() {
    // Built once, on the first call, even while an override is active, and kept unchanged through
    // every override.
    static const std::vector<ProductionSceneList> lists = make_production_lists();
    return scene_lists_override != nullptr ? *scene_lists_override : lists;
}

// Linear search, and the first match wins. A pointer into an override's lists dangles once that
// ScopedSceneLists is destroyed.
const ProductionSceneList* find_scene_list(int32_t production) {
    for (const ProductionSceneList& list : production_scene_lists()) {
        if (list.production == production) return &list;
    }
    return nullptr;
}

ScopedSceneLists::ScopedSceneLists(std::vector<ProductionSceneList> lists)
    : _lists(std::move(lists)), _previous(scene_lists_override) {
    // Points at the member itself; with the copy operations deleted and a destructor declared, the
    // class has no move either, so this address cannot go stale while the object lives.
    scene_lists_override = &_lists;
}

ScopedSceneLists::~ScopedSceneLists() { scene_lists_override = _previous; }

void Scenes::LoadProduction() {
    const RunSettings& settings = GetRunSettings();
    const ProductionSceneList* list = find_scene_list(settings.production);
    // A list with a class the engine does not have yet cannot be built either: nothing stands in
    // for a missing scene.
    bool complete = list != nullptr;
    // Example: production 8 names nine classes, all of them in the map, so complete stays true; a
    // single null factory makes it false.
    if (complete) {
        for (const SceneListEntry& entry : list->scenes) complete = complete && entry.factory != nullptr;
    }
    // The message uses the run's title, not its number, for a missing list and for an incomplete
    // one alike.
    if (!complete) throw std::runtime_error("Unrecognized production " + settings.title);

    // The log gives each scene's index, name and wall-clock time just before its factory runs, so
    // the gaps between lines show how long each construction takes.
    for (size_t i = 0; i < list->scenes.size(); ++i) {
        const SceneListEntry& entry = list->scenes[i];
        const os::SYSTEMTIME now = os::GetLocalTime();
        LogVerbose("   {:02}: {:32} ({:02}:{:02}:{:02}:{:03})\n", i, entry.name, now.wHour, now.wMinute, now.wSecond,
                   now.wMilliseconds);
        AddScene(entry.factory());
    }
}
