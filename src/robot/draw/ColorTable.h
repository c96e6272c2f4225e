#pragma once

#include "robot/draw/Material.h"

namespace glServer {

/**
 * The twelve fixed colours the drawing picks from. Each is a Material with that diffuse colour,
 * ambient 0.2 grey, specular and emission black. The table is built during start-up, touches no
 * OpenGL state while being built (on first use), and is only read afterwards.
 */
class ColorTable {
public:
    enum Color {
        RED,
        GREEN,
        WHITE,
        YELLOW,
        BLUE,
        GREY,
        ORANGE,
        MAGENTA,
        DARK_BLUE,
        DARK_GREY,
        DARK_RED,
        LIGHT_BLUE,
        COLOR_COUNT,
    };

    ColorTable() = delete;

    /** The material of a colour; RED for a value outside the table. */
    static const Material& get(Color color);
};

}  // namespace glServer
