// Scenes::ReachablePassPositions: what the post-processing passes' switch tracks allow.
#include <string>

#include "scenes/scenes.h"

std::vector<PassPositions> Scenes::ReachablePassPositions() {
    std::vector<std::string> switches;
    // Each pass has one switch track, named "pp" plus the pass's name, as RegisterPostProcTracks
    // registers it.
    for (const auto& pass : _postprocs) switches.push_back("pp" + pass->GetName());
    const auto stretches = show_value_spans(*_music, switches);
    // With no spans (a sync-tracker client), every pass may run both in the chain and last.
    if (!stretches) return std::vector<PassPositions>(_postprocs.size(), PassPositions{true, true});
    return reachable_pass_positions(*stretches, _postprocs.size());
}
