#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include <boost/shared_ptr.hpp>

namespace glServer {

/**
 * A named surface appearance for OpenGL: ambient, diffuse, specular and emission colours. The
 * shininess and the dissolve value of a material file are kept as data but never sent to OpenGL.
 *
 * Building, copying or destroying a material touches no OpenGL state; only bind, bindBlend and
 * their setup steps do, and those need a current OpenGL context on the calling thread. Materials
 * read from a file are shared through boost::shared_ptr; the drawing builds short-lived ones on
 * the stack.
 */
class Material {
public:
    using Color = std::array<float, 4>;

    /** Ambient 0.2 grey, diffuse white, specular and emission black; all opaque. */
    explicit Material(const std::string& name);
    /** As the name-only material, with the diffuse colour (r, g, b, a). */
    Material(const std::string& name, float r, float g, float b, float a);
    /**
     * Each colour from the first three values of its array, opaque; shininess and alpha as
     * given. Every array must hold at least three values.
     */
    Material(const std::string& name, const float* ambient, const float* diffuse, const float* specular,
             const float* emission, float shininess, float alpha);
    virtual ~Material() = default;

    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    /**
     * For front and back faces: the ambient material colour, the current colour (the diffuse
     * one), then the diffuse, specular and emission material colours.
     */
    void setup() const;
    /** setup(), untextured, filled polygons on both faces. */
    virtual void bind() const;

    /** Only the current colour: the diffuse red, green and blue with the given alpha. */
    void setupBlend(float alpha) const;
    /** setupBlend(alpha), untextured, filled polygons on both faces. */
    virtual void bindBlend(float alpha) const;

    /**
     * Reads one material block of a material library (.mtl) from the stream's current position,
     * up to and including the first blank line or the end of the stream; the lines after that
     * blank line stay unread. The block's own name line ("newmtl ...") has been read by the
     * caller, who passes the name. A block that names a diffuse texture map gives an
     * ImageMaterial. Unknown keywords and bad values are reported on standard error and skipped.
     */
    static boost::shared_ptr<Material> createFromMtl(const std::string& name, std::istream& in);

    const std::string& getName() const { return mName; }
    const Color& getAmbient() const { return mAmbient; }
    const Color& getDiffuse() const { return mDiffuse; }
    const Color& getSpecular() const { return mSpecular; }
    const Color& getEmission() const { return mEmission; }
    float getShininess() const { return mShininess; }
    float getAlpha() const { return mAlpha; }

private:
    std::string mName;
    Color mAmbient;
    Color mDiffuse;
    Color mSpecular;
    Color mEmission;
    /** The material file's specular exponent (Ns). */
    float mShininess = 0;
    /** The material file's dissolve value (d). */
    float mAlpha = 1;
};

}  // namespace glServer
