#pragma once

#include "task/FallToGround.h"

namespace task {

/** A controlled fall while falling to the right, ending on the back. Plays "RFTL". */
class RightFallToLie : public FallToGround {
public:
    explicit RightFallToLie(Task* parent) : FallToGround("RFTL", parent) {}
};

}  // namespace task
