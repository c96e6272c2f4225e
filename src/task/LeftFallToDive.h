#pragma once

#include "task/FallToGround.h"

namespace task {

/** A controlled fall while falling to the left or forward, ending on the front. Plays "LFTLP". */
class LeftFallToDive : public FallToGround {
public:
    explicit LeftFallToDive(Task* parent) : FallToGround("LFTLP", parent) {}
};

}  // namespace task
