#pragma once

#include <map>
#include <string>

namespace glServer {

/**
 * A 2D OpenGL texture loaded from an image file through DevIL, found by its file name in the
 * texture folders: "textures/" below the working directory, then "textures/" below the server's
 * data directory. Each file name is loaded at most once per process, and a name that failed is
 * reported once and never tried again. Textures are never deleted; a Texture is a plain copyable
 * number, 0 for no texture.
 *
 * Loading and binding need a current OpenGL context, on the one thread that draws.
 */
class Texture {
public:
    /** No texture: binds as nothing. */
    Texture() = default;
    /**
     * The texture of that file name, loaded now unless an earlier Texture loaded (or failed to
     * load) it. A name that does not load, or whose path would leave the texture folders, gives
     * one "[OpenGL Error]" line and no texture.
     */
    explicit Texture(const std::string& name);

    /** Texture unit 0, 2D texturing enabled, this texture bound; nothing for no texture. */
    void bind() const;

    /** The OpenGL texture name; 0 for no texture. */
    unsigned int getId() const { return mTextureId; }

private:
    unsigned int mTextureId = 0;

    /** The OpenGL texture of each file name tried so far, 0 where it failed. */
    static std::map<std::string, unsigned int> mLoadedTex;
};

}  // namespace glServer
