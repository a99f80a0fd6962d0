#pragma once
// The game's characters as figures: the enemy, the visitors at the door, the stranger by the shed,
// the gas station's cashiers and the cat. Each figure is made the same way every time.
#include <string>
#include <vector>

#include "tools/figuregen/FigureBuilder.h"

namespace murkel::figures {

// The enemy: about 2.1 m, stooped, long arms with claws, four glowing eyes, a mouth and a mouth in
// the chest. Its blend shapes are those its face routines drive, in their order: mouth_open,
// brow_left, brow_right, snarl, chest_heave, chest_teeth, eye_1 to eye_4; each moves only the
// region of the same name (the eyes: eye_1 to eye_4, the mouth: jaw). After them come the walk's
// stride_left and stride_right (that leg forward, the other back, the arms swinging against the
// legs), which move only the limbs' regions: thigh_, shin_, arm_ and forearm_ left and right.
Figure Enemy();
// The names of the enemy's face and chest shapes, in order, and the region each one moves.
struct ShapeRegion {
  const char* shape;
  const char* region;
};
const std::vector<ShapeRegion>& EnemyShapeRegions();

// Every figure, named by its file name under meshes/figures/ (without ".json").
std::vector<Figure> AllFigures();

}  // namespace murkel::figures
