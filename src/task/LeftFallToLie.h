#pragma once

#include "task/FallToGround.h"

namespace task {

/** A controlled fall while falling to the left, ending on the back. Plays "LFTL". */
class LeftFallToLie : public FallToGround {
public:
    explicit LeftFallToLie(Task* parent) : FallToGround("LFTL", parent) {}
};

}  // namespace task
