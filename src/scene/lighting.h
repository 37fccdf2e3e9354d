#pragma once

// Sets, once, the background, shading, culling, light and material every frame relies on.
void initRendering();
