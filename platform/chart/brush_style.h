#pragma once

// How an area is filled: with its brush colour, or not at all (only its outline is drawn).
enum TBrushStyle { bsSolid, bsClear };
