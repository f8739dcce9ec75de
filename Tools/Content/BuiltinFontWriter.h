#pragma once
#include <string>
#include <vector>

class Object;
class SerializedFileWriter;

// The built-in "Arial.ttf": a dynamic font with DejaVu Sans embedded as its
// font data (its line metrics and the kerning of its Latin characters taken
// from the face), its glyph-atlas texture and its material over the text
// shader "Font.shader", each at its row of the built-in resource table.

// Where DejaVu Sans is installed (fonts-dejavu-core).
const char* DejaVuSansPath();

// Adds the three objects; the objects made are appended to made (the caller
// destroys them after writing). False with the reason in error.
bool AddBuiltinFont(SerializedFileWriter& writer, std::vector<Object*>& made, std::string& error);
