/*
 * Boils the scene state down to the first planet's angles, a start flag, and the eye's distance
 * and side, leaving the state unchanged.
 */
#include "scene/scene_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/body_catalogue.h"

SceneView viewOf(const SceneState& state)
{
    const auto zero = [](std::int32_t angle) { return angle == 0; };
    // Angles stay within -359 … 359, so a body is turned as it began only at 0.
    const bool atStart = std::all_of(std::begin(state.spinDeg), std::end(state.spinDeg), zero) &&
                         std::all_of(std::begin(state.orbitDeg), std::end(state.orbitDeg), zero);
    const auto distance = static_cast<double>(state.cameraDistance);
    // The size test comes first, so the sign picks a side only once the eye is at or beyond the
    // sun's surface; exactly on it counts as outside.
    const CameraSide side = std::fabs(distance) < kBodyCatalogue[Sun].radius ? CameraSide::Inside
                            : distance > 0                                   ? CameraSide::InFront
                                                                             : CameraSide::Behind;
    return {state.spinDeg[Planet1], state.orbitDeg[Planet1], atStart, std::fabs(state.cameraDistance), side};
}
