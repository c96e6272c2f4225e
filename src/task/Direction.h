#pragma once

namespace task {

/** A side to fall to: the goalkeeper's dives and the hold after them. DIR_NULL names no side. */
enum Direction { DIR_RIGHT = 0, DIR_LEFT = 1, DIR_NULL = 2 };

}  // namespace task
