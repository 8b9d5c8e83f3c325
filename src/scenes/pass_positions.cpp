/*
 * For every pass, records which chain positions it can take: before the last pass or as the last
 * one. Each stretch holds one switch span per pass. Flags are only ever set, never cleared, so the
 * result combines all stretches.
 */
#include "scenes/pass_positions.h"

#include <algorithm>
#include <cstddef>

namespace {

// When several passes are on and any of their values moves, their order can change, so every pass
// that is on is marked for both positions.
void MarkStretch(const std::vector<ValueSpan>& switches, std::vector<PassPositions>& positions) {
    std::vector<size_t> on;
    bool any_moves = false;
    for (size_t i = 0; i < switches.size(); ++i) {
        // NaN compares false: off.
        if (!(switches[i].high >= 0.0f)) continue;
        on.push_back(i);
        any_moves = any_moves || switches[i].moves;
    }
    if (on.empty()) return;
    if (on.size() > 1 && any_moves) {
        for (const size_t i : on) positions[i] = PassPositions{true, true};
        return;
    }
    // Worked case: passes 0 and 2 are on with low values 2 and 0.5. They sort as 2, 0, so pass 2
    // is marked in the chain and pass 0 as last. The stable sort keeps index order on ties.
    std::stable_sort(on.begin(), on.end(), [&switches](size_t a, size_t b) { return switches[a].low < switches[b].low; });
    for (size_t k = 0; k + 1 < on.size(); ++k) positions[on[k]].in_chain = true;
    positions[on.back()].last = true;
}

}  // namespace

std::vector<PassPositions> reachable_pass_positions(const std::vector<std::vector<ValueSpan>>& stretches,
                                                    size_t pass_count) {
    std::vector<PassPositions> positions(pass_count);
    // Each stretch may hold at most pass_count spans, since the spans index positions directly.
    for (const std::vector<ValueSpan>& switches : stretches) MarkStretch(switches, positions);
    return positions;
}
