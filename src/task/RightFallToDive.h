#pragma once

#include "task/FallToGround.h"

namespace task {

/** A controlled fall while falling to the right, ending on the front. Plays "RFTLP". */
class RightFallToDive : public FallToGround {
public:
    explicit RightFallToDive(Task* parent) : FallToGround("RFTLP", parent) {}
};

}  // namespace task
