/*
 * Hands the row's four references to the field visitor by name.
 */
#include "chores/TaskObject.h"

namespace murkel {

void TaskObject::Fields(FieldVisitor& v) {
  v("taskText", taskText);
  v("taskBody", taskBody);
  v("taskButton", taskButton);
  v("selectedBall", selectedBall);
}

}  // namespace murkel
