#include "robot/draw/Texture.h"

#include <GL/gl.h>
#define ILUT_USE_OPENGL
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <filesystem>
#include <iostream>

#include "lib/FilePath.h"

namespace glServer {

std::map<std::string, unsigned int> Texture::mLoadedTex;

namespace {

/** True when name, joined to a texture folder, stays inside it: no ".." component, no NUL. */
bool staysInTextureFolder(const std::string& name) {
    return name.find('\0') == std::string::npos && !filepath::climbsOutOfFolder(name);
}

/** Starts DevIL and points its utility library at OpenGL, once per process. */
void readyDevIL() {
    static const bool ready = [] {
        ilInit();
        iluInit();
        ilutRenderer(ILUT_OPENGL);
        return true;
    }();
    (void)ready;
}

/** Drops what DevIL has noted about the last load; its error stack is not read elsewhere. */
void clearDevILErrors() {
    for (int i = 0; i < 64 && ilGetError() != IL_NO_ERROR; ++i) {
    }
}

/** The texture of one image file; 0 when it is not a regular file or does not load. */
unsigned int loadImage(const std::string& path) {
    std::error_code ignored;
    // A folder or a pipe would stall or confuse the image loader: only plain files are read.
    if (!std::filesystem::is_regular_file(path, ignored))
        return 0;
    std::string text = path;
    const GLuint id = ilutGLLoadImage(text.data());
    clearDevILErrors();
    return id;
}

}  // namespace

Texture::Texture(const std::string& name) {
    const auto known = mLoadedTex.find(name);
    if (known != mLoadedTex.end()) {
        mTextureId = known->second;
        return;
    }
    if (!staysInTextureFolder(name)) {
        std::cerr << "[OpenGL Error] refused image name outside the texture folders: " << name << std::endl;
        mLoadedTex[name] = 0;
        return;
    }
    if (!glGetString(GL_VERSION)) {
        // Not remembered: the same name may load once a context is current.
        std::cerr << "[OpenGL Error] no current OpenGL context to load image: " << name << std::endl;
        return;
    }
    readyDevIL();
    mTextureId = loadImage("textures/" + name);
    if (mTextureId == 0)
        mTextureId = loadImage(std::string(QOR_SERVER_DATA_DIR) + "textures/" + name);
    if (mTextureId == 0)
        std::cerr << "[OpenGL Error] failed to load image: " << name << std::endl;
    mLoadedTex[name] = mTextureId;
}

void Texture::bind() const {
    if (mTextureId == 0)
        return;
    // The core name of the multitexture call: every OpenGL library exports it.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTextureId);
}

}  // namespace glServer
