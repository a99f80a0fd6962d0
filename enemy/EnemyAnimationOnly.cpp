/*
 * Starts the shared eye and mouth routines side by side; each has its own eye state, so neither
 * upsets the other's stored weights, but both draw from one generator.
 */
#include "enemy/EnemyAnimationOnly.h"

#include "platform/core/Engine.h"

namespace murkel {

void EnemyAnimationOnly::Start() {
  StartRoutine(face::EyeRoutine(*this, engine().time, eyes_, random_));
  StartRoutine(face::MouthRoutine(*this, engine().time, mouthEyes_, random_));
}

void EnemyAnimationOnly::Fields(FieldVisitor& v) {
  v("murkelSkinnedMesh", murkelSkinnedMesh);
  v("isTalking", isTalking);
  v("chestJiggleTime", chestJiggleTime);
  v("chestTeethJiggleTime", chestTeethJiggleTime);
  v("talkTime", talkTime);
  v("eyeJitterTime", eyeJitterTime);
}

}  // namespace murkel
