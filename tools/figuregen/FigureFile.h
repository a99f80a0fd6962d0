#pragma once
// A figure written as a mesh file (the format of platform/render/Mesh.h): compact, with vertex
// colours, normals, and each blend shape listing only the vertices it moves.
#include <string>

#include "tools/figuregen/FigureBuilder.h"

namespace murkel::figures {

std::string FigureJson(const Figure& figure);
// Writes the file; false with `error` naming the file when it cannot.
bool WriteFigure(const Figure& figure, const std::string& path, std::string& error);

}  // namespace murkel::figures
