#pragma once

#include "picture_assertions.h"
#include "scene/body_catalogue.h"
#include "scene/scene_state.h"

// Where the scene puts things, worked out independently of GL from the catalogue and a state.
struct Point {
    double x, y, z;
};

// A body's centre in scene coordinates.
Point centreOf(BodyId body, const SceneState& state);

// Where a point of the scene lands in a window of the given size, in pixels from the top left.
struct ScreenPoint {
    int x, y;
};
ScreenPoint project(Point p, const SceneState& state, int width, int height);

// How many pixels a body's disc spans from its centre, seen from the camera.
double projectedRadius(BodyId body, const SceneState& state, int height);

// The catalogue row of a body.
const BodySpec& catalogueRow(BodyId body);
