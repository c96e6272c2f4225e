#include "robot/draw/ColorTable.h"

namespace glServer {

const Material& ColorTable::get(Color color) {
    // In the order of ColorTable::Color. "dark blue" equals "blue", and "dark red" and
    // "light blue" are these values, not shades of red and blue: the drawing has always shown
    // them so. Built on first use, so no start-up order can reach it unbuilt.
    static const Material colors[COLOR_COUNT] = {
        Material("red", 1, 0, 0, 1),
        Material("green", 0, 1, 0, 1),
        Material("white", 1, 1, 1, 1),
        Material("yellow", 1, 1, 0, 1),
        Material("blue", 0, 0, 1, 1),
        Material("grey", 0.2f, 0.2f, 0.2f, 1),
        Material("orange", 1, 0.3f, 0, 1),
        Material("magenta", 1, 0, 0.75f, 1),
        Material("dark blue", 0, 0, 1, 1),
        Material("dark grey", 0.05f, 0.05f, 0.05f, 1),
        Material("dark red", 1, 0.64f, 0.4f, 1),
        Material("light blue", 0, 0.5f, 0.5f, 1),
    };
    if (color < 0 || color >= COLOR_COUNT)
        return colors[RED];
    return colors[color];
}

}  // namespace glServer
