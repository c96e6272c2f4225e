/*
 * Draws a textured surface by running only the base class's colour step, whose own bind would
 * switch texturing off, and then binding the texture.
 */
#include "robot/draw/ImageMaterial.h"

namespace glServer {

ImageMaterial::ImageMaterial(const std::string& name) : Material(name), mTexture(name) {}

ImageMaterial::ImageMaterial(const Material& material, const std::string& texture)
    : Material(material), mTexture(texture) {}

void ImageMaterial::bind() const {
    setup();
    mTexture.bind();
}

void ImageMaterial::bindBlend(float alpha) const {
    setupBlend(alpha);
    mTexture.bind();
}

}  // namespace glServer
