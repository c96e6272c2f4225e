/*
 * Supplies the watch values that the constructor hands to the ExtendingGetUp base.
 */
#include "task/MantodeaUpDirectly.h"

namespace task {

const ExtendingGetUp::Watch MantodeaUpDirectly::kWatch = {"mantodea_lied2", 0.11f, 0.17f, 100.0f, 26.0f,
                                                          "mantodea_lied1"};

}  // namespace task
