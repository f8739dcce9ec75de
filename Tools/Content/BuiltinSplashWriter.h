#pragma once
#include <vector>

#include "Tools/Content/GameImages.h"

class Object;
class SerializedFileWriter;

// The splash screen's built-in images, drawn in code (RGBA, bottom row first):
//   "KestuSplash-cube.png"   512 x 128, the engine logo: a cube of three
//                            shaded faces and the word KESTU, white on
//                            transparent (the splash tints it)
//   "KestuWaterMark-dev.png" 192 x 20, "DEVELOPMENT BUILD" in white on a
//                            translucent dark plate
std::vector<GameImage> MakeBuiltinSplashImages();

// The engine logo's texture and its sprite (the whole image) and the
// watermark's texture, at their rows of the built-in resource table. The
// writer reads the objects when it writes the file: the caller destroys
// them after that.
void AddBuiltinSplashImages(SerializedFileWriter& writer, std::vector<Object*>& made);
