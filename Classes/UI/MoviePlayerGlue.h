#pragma once

// Gives the full-screen movie players the application controller's root
// view, top-most controller and root orientations, and the shell's
// view-controller observer. Installed by the application controller.
void InstallShellMoviePlayerHooks();
void RemoveShellMoviePlayerHooks();
