#pragma once

// Where the program's commands sit, as the user sees them: menus counted along the menu bar,
// items down their menu, both from 0. The Diagram menu's items are the loaded series in turn.
inline constexpr int kFileMenu = 0;
inline constexpr int kDiagramMenu = 1;
inline constexpr int kLoadSeries = 0;
inline constexpr int kFreeAllSeries = 1;
