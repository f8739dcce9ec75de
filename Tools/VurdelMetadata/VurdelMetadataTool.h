#pragma once

// The metadata tool: writes "global-metadata.dat" for the declarations linked
// into the executable, then loads it back the way the player does, so a
// declaration that the runtime would refuse fails the build instead.
//   <tool> --out <folder>
// Answers the process's exit status (0 written and loaded, 1 otherwise).
int VurdelMetadataToolMain(int argc, char** argv);
