#pragma once

#include <string>

#include "robot/draw/Material.h"
#include "robot/draw/Texture.h"

namespace glServer {

/**
 * A material with a 2D texture. Its texture is loaded (or found among the loaded ones) when the
 * material is built, so it must be built on the thread that holds the OpenGL context. Binding it
 * leaves texturing enabled; a texture that failed to load binds as nothing, and the surface is
 * drawn in the material's colours alone.
 */
class ImageMaterial : public Material {
public:
    /** The name-only material, whose name is also the texture's file name. */
    explicit ImageMaterial(const std::string& name);
    /** A copy of material, with the texture of that file name. */
    ImageMaterial(const Material& material, const std::string& texture);

    /** setup(), then the texture; the polygon mode is left as it is. */
    void bind() const override;
    /** setupBlend(alpha), then the texture. */
    void bindBlend(float alpha) const override;

    const Texture& getTexture() const { return mTexture; }

private:
    Texture mTexture;
};

}  // namespace glServer
