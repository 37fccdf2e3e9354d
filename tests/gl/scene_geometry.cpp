/*
 * Works out on the CPU where a body's centre lies, which pixel it lands on and how large its disc
 * looks, so that tests can compare GL's picture with an independent answer. centreOf applies the
 * catalogue's offsets and the state's angles; project and projectedRadius then go through toEye
 * and the same focal length. Angles are in degrees and pixels count from the top left.
 */
#include "scene_geometry.h"

#include <cmath>
#include <numbers>

#include "shell/reshape.h"

namespace {

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point scale(Point a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Point a) { return std::sqrt(dot(a, a)); }
Point normalised(Point a) { return scale(a, 1.0 / length(a)); }
Point toPoint(Vec3 v) { return {double(v.x), double(v.y), double(v.z)}; }

// Rodrigues' rotation of v by angle degrees about axis (any length).
Point rotated(Point v, std::int32_t angleDeg, Vec3 axis)
{
    // The axis must not be zero, since its length is divided by.
    const Point k = normalised(toPoint(axis));
    const double a = angleDeg * std::numbers::pi / 180.0;
    // Turns are right-handed, as in GL: (1, 0, 0) by 90 degrees about +Y gives (0, 0, -1).
    return add(add(scale(v, std::cos(a)), scale(cross(k, v), std::sin(a))), scale(k, dot(k, v) * (1.0 - std::cos(a))));
}

// The point in eye coordinates. The eye at (0, 0, d) looks at the origin with +Y up: down -Z from the front,
// and down +Z from behind, where +X turns to the left.
Point toEye(Point p, const SceneState& state)
{
    const auto d = static_cast<double>(state.cameraDistance);
    const double side = d < 0 ? -1.0 : 1.0;
    // From behind, x and z both change sign, a half turn about Y. The origin seen from d = -5 gets
    // z = -1 * (0 + 5) = -5, in front of the eye just as from d = 5.
    return {side * p.x, p.y, side * (p.z - d)};
}

double focal() { return 1.0 / std::tan(kFieldOfViewDeg * std::numbers::pi / 360.0); }

}  // namespace

const BodySpec& catalogueRow(BodyId body)
{
    for (const BodySpec& row : kBodyCatalogue) {
        if (row.body == body) {
            return row;
        }
    }
    // A body without a row gets the first row.
    return kBodyCatalogue[0];
}

Point centreOf(BodyId body, const SceneState& state)
{
    const BodySpec& row = catalogueRow(body);
    // Returns before any turn, so the orbit axis of a body without a parent is never normalised.
    if (row.parent == kNoParent) {
        return {0, 0, 0};
    }
    if (!isMoon(row)) {
        return rotated(toPoint(row.offset), state.orbitDeg[body], row.orbitAxis);
    }
    // A moon rides in its planet's spun frame.
    const BodySpec& planet = catalogueRow(row.parent);
    const Point inPlanet = rotated(toPoint(row.offset), state.orbitDeg[body], row.orbitAxis);
    const Point spun = rotated(inPlanet, state.spinDeg[planet.body], planet.spinAxis);
    // The planet's offset is added after its spin, so the spin swings the moon around the planet
    // without moving the planet; the planet's orbit then carries both. Another order would put the
    // moon elsewhere.
    return rotated(add(toPoint(planet.offset), spun), state.orbitDeg[planet.body], planet.orbitAxis);
}

ScreenPoint project(Point p, const SceneState& state, int width, int height)
{
    const Point eye = toEye(p, state);
    const double aspect = aspectRatio(width, height);
    // The point must lie in front of the eye, where -eye.z is positive.
    const double ndcX = focal() / aspect * eye.x / -eye.z;
    const double ndcY = focal() * eye.y / -eye.z;
    // floor keeps points just off the left or top edge negative, where a cast alone would round
    // them to pixel 0.
    return {static_cast<int>(std::floor((ndcX + 1.0) / 2.0 * width)),
            static_cast<int>(std::floor((1.0 - ndcY) / 2.0 * height))};
}

double projectedRadius(BodyId body, const SceneState& state, int height)
{
    const double depth = -toEye(centreOf(body, state), state).z;
    const double r = catalogueRow(body).radius;
    // The outline is where sight lines touch the sphere, so it is wider than r / depth: r = 3 at
    // depth 5 gives 3 / 4, not 3 / 5. The depth must exceed r, and the sphere is treated as if it
    // lay straight ahead.
    return focal() * r / std::sqrt(depth * depth - r * r) * height / 2.0;
}
