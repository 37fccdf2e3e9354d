#pragma once

// The perspective through which the scene is seen.
inline constexpr double kFieldOfViewDeg = 60.0;  // degrees, vertical
inline constexpr double kNearPlane = 0.1;        // scene units in front of the eye
inline constexpr double kFarPlane = 20.0;        // scene units in front of the eye

// Width over height, with a height of 0 taken as 1 so that a collapsed window stays finite.
double aspectRatio(int width, int height);

// The toolkit's resize callback: fits the viewport and projection to the window, leaving the modelview matrix current.
void reshape(int width, int height);
