/*
 * Sends a material's colours to OpenGL's fixed-function state and builds materials from .mtl text.
 * The opaque path runs through setup, which sets every colour, and the blended one through
 * setupBlend, which sets only the current colour; both bind methods then switch texturing off.
 * createFromMtl gathers a block's values in locals first, so the material is built once, at the
 * end.
 */
#include "robot/draw/Material.h"

#include <GL/gl.h>

#include <iostream>
#include <sstream>

#include "lib/NumberText.h"
#include "robot/draw/ImageMaterial.h"

namespace glServer {

namespace {

const Material::Color OPAQUE_BLACK{0, 0, 0, 1};

/** The first three values of rgb, opaque. */
Material::Color opaque(const float* rgb) {
    return Material::Color{rgb[0], rgb[1], rgb[2], 1};
}

/** Reads count numbers from the rest of a line into out; out stays as it was unless all are good. */
bool readNumbers(std::istream& words, float* out, int count) {
    // Room for three values, so count must not exceed 3. Reading into this copy first means that
    // "Kd 0.5 x 1" leaves the old colour whole instead of changing only its red.
    float values[3];
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(words >> word) || !parser::toFloatStrict(word, values[i]))
            return false;
    }
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

void warnBadValues(const std::string& keyword) {
    std::cerr << "[OpenGL WARNING] skip bad values of .mtl keyword: " << keyword << std::endl;
}

}  // namespace

Material::Material(const std::string& name)
    : mName(name),
      mAmbient{0.2f, 0.2f, 0.2f, 1},
      mDiffuse{1, 1, 1, 1},
      mSpecular(OPAQUE_BLACK),
      mEmission(OPAQUE_BLACK) {}

// The value a becomes the diffuse colour's fourth value only; mAlpha keeps its default of 1.
Material::Material(const std::string& name, float r, float g, float b, float a) : Material(name) {
    mDiffuse = Color{r, g, b, a};
}

// The given alpha is only stored: every colour gets a fourth value of 1, so a block with "d 0.5"
// still binds opaque.
Material::Material(const std::string& name, const float* ambient, const float* diffuse, const float* specular,
                   const float* emission, float shininess, float alpha)
    : mName(name),
      mAmbient(opaque(ambient)),
      mDiffuse(opaque(diffuse)),
      mSpecular(opaque(specular)),
      mEmission(opaque(emission)),
      mShininess(shininess),
      mAlpha(alpha) {}

void Material::setup() const {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, mAmbient.data());
    // Drawing without lighting takes this current colour; the material colours count only under
    // lighting.
    glColor4fv(mDiffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, mDiffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mSpecular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, mEmission.data());
}

void Material::bind() const {
    setup();
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void Material::setupBlend(float alpha) const {
    glColor4f(mDiffuse[0], mDiffuse[1], mDiffuse[2], alpha);
}

void Material::bindBlend(float alpha) const {
    setupBlend(alpha);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

boost::shared_ptr<Material> Material::createFromMtl(const std::string& name, std::istream& in) {
    // A block without Ka or Kd ends up black there, unlike the name-only material with its grey
    // and white.
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    const float emission[3] = {0, 0, 0};
    float shininess = 0;
    float alpha = 1;
    std::string texture;

    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        // A line of spaces or a lone carriage return is blank too, since >> skips whitespace.
        if (!(words >> keyword))
            break;  // a blank line closes the block
        bool good = true;
        if (keyword == "Ka")
            good = readNumbers(words, ambient, 3);
        else if (keyword == "Kd")
            good = readNumbers(words, diffuse, 3);
        else if (keyword == "Ks")
            good = readNumbers(words, specular, 3);
        else if (keyword == "Ns")
            good = readNumbers(words, &shininess, 1);
        else if (keyword == "d")
            good = readNumbers(words, &alpha, 1);
        else if (keyword == "map_Kd")
            good = static_cast<bool>(words >> texture);
        else
            std::cerr << "[OpenGL WARNING] skip keyword of .mtl file: " << keyword << std::endl;
        if (!good)
            warnBadValues(keyword);
        if (in.eof())
            break;
    }

    boost::shared_ptr<Material> material(
        new Material(name, ambient, diffuse, specular, emission, shininess, alpha));
    if (texture.empty())
        return material;
    // Copies the finished colours and then loads the texture, so only a block with map_Kd needs
    // the OpenGL context.
    return boost::shared_ptr<Material>(new ImageMaterial(*material, texture));
}

}  // namespace glServer
