#pragma once

// Draws one whole frame from the catalogue and the scene state, then presents it.
void display();
