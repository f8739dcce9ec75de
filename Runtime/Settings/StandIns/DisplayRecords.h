#pragma once
// Stand-in: the shell's records of displays other than the main one, until
// the display manager brings them. No secondary display is connected: the
// size stays untouched and the answer is false.
bool GetDisplayRenderingSize(int displayIndex, int& width, int& height);
