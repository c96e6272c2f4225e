// Materials: their colours, what binding them sets in OpenGL, and reading them from material
// library blocks.

#include "robot/draw/Material.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GLProbe.h"
#include "robot/draw/ColorTable.h"
#include "robot/draw/ImageMaterial.h"

using drawtest::Color;
using drawtest::expectColor;
using glServer::ColorTable;
using glServer::ImageMaterial;
using glServer::Material;

namespace {

// The expected value for colours that a constructor or a block leaves unset. The alpha of 1
// matters, because expectColor compares all four components.
const Color OPAQUE_BLACK{0, 0, 0, 1};

/** Reads one block from text, with what it wrote on standard error. */
struct ReadBlock {
    // The stream is a member declared before the results, so it is ready when the body parses from
    // it. The capture spans just the parse, because Google Test allows one stderr capture at a
    // time.
    ReadBlock(const std::string& name, const std::string& text) : in(text) {
        testing::internal::CaptureStderr();
        material = Material::createFromMtl(name, in);
        errors = testing::internal::GetCapturedStderr();
    }
    // Kept after parsing so that a test can check where the reader stopped.
    std::istringstream in;
    boost::shared_ptr<Material> material;
    std::string errors;
};

/** The rest of the stream, line by line. */
std::string rest(std::istream& in) {
    // Reads on from the current position and uses the stream up. Each line gets a newline back, so
    // a last line that had none gains one.
    std::string text;
    std::string line;
    while (std::getline(in, line))
        text += line + "\n";
    return text;
}

}  // namespace

TEST(MaterialTest, ConstructorsFillTheColours) {
    const Material plain("plain");
    expectColor(plain.getAmbient(), {0.2f, 0.2f, 0.2f, 1}, "ambient");
    expectColor(plain.getDiffuse(), {1, 1, 1, 1}, "diffuse");
    expectColor(plain.getSpecular(), OPAQUE_BLACK, "specular");
    expectColor(plain.getEmission(), OPAQUE_BLACK, "emission");

    // This constructor sets the diffuse colour alone, and here the fourth value is kept as its
    // alpha, unlike in the array constructor below.
    const Material tinted("tinted", 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(tinted.getName(), "tinted");
    expectColor(tinted.getAmbient(), {0.2f, 0.2f, 0.2f, 1}, "ambient");
    expectColor(tinted.getDiffuse(), {0.1f, 0.2f, 0.3f, 0.4f}, "diffuse");

    // The fourth array values are ignored: every colour is opaque.
    const float a[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    // The fourth value 0.5 differs from the expected 1, so an alpha copied from an array would
    // fail the test.
    const float d[4] = {0.4f, 0.5f, 0.6f, 0.5f};
    const float s[4] = {0.7f, 0.8f, 0.9f, 0.5f};
    const float e[4] = {0.01f, 0.02f, 0.03f, 0.5f};
    // The last two arguments are shininess and alpha. The alpha of 0.25 is stored apart from the
    // colours, which stay at alpha 1.
    const Material full("full", a, d, s, e, 96, 0.25f);
    expectColor(full.getAmbient(), {0.1f, 0.2f, 0.3f, 1}, "ambient");
    expectColor(full.getDiffuse(), {0.4f, 0.5f, 0.6f, 1}, "diffuse");
    expectColor(full.getSpecular(), {0.7f, 0.8f, 0.9f, 1}, "specular");
    expectColor(full.getEmission(), {0.01f, 0.02f, 0.03f, 1}, "emission");
    EXPECT_FLOAT_EQ(full.getShininess(), 96);
    EXPECT_FLOAT_EQ(full.getAlpha(), 0.25f);
}

TEST(MaterialTest, ColorTableHoldsTheTwelveColours) {
    const struct {
        ColorTable::Color color;
        const char* name;
        Color diffuse;
    } cases[] = {
        {ColorTable::RED, "red", {1, 0, 0, 1}},
        {ColorTable::GREEN, "green", {0, 1, 0, 1}},
        {ColorTable::WHITE, "white", {1, 1, 1, 1}},
        {ColorTable::YELLOW, "yellow", {1, 1, 0, 1}},
        {ColorTable::BLUE, "blue", {0, 0, 1, 1}},
        {ColorTable::GREY, "grey", {0.2f, 0.2f, 0.2f, 1}},
        {ColorTable::ORANGE, "orange", {1, 0.3f, 0, 1}},
        {ColorTable::MAGENTA, "magenta", {1, 0, 0.75f, 1}},
        {ColorTable::DARK_BLUE, "dark blue", {0, 0, 1, 1}},
        {ColorTable::DARK_GREY, "dark grey", {0.05f, 0.05f, 0.05f, 1}},
        {ColorTable::DARK_RED, "dark red", {1, 0.64f, 0.4f, 1}},
        {ColorTable::LIGHT_BLUE, "light blue", {0, 0.5f, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        const Material& m = ColorTable::get(c.color);
        // The name is compared as well because blue and dark blue share the diffuse colour (0, 0,
        // 1, 1), so the colour alone could not tell a swapped entry.
        EXPECT_EQ(m.getName(), c.name);
        expectColor(m.getDiffuse(), c.diffuse, c.name);
        expectColor(m.getAmbient(), {0.2f, 0.2f, 0.2f, 1}, c.name);
        expectColor(m.getSpecular(), OPAQUE_BLACK, c.name);
        expectColor(m.getEmission(), OPAQUE_BLACK, c.name);
    }
    // COLOR_COUNT names no entry of its own; get answers it with the red one.
    EXPECT_EQ(ColorTable::get(ColorTable::COLOR_COUNT).getName(), "red");
}

TEST(MaterialTest, ReadsTheKeywordsOfABlock) {
    const ReadBlock block("metal",
                          "Ka 0.01 0.02 0.03\n"
                          "Kd 0.5 0.6 0.7\n"
                          "Ks 0.1 0.2 0.3\n"
                          "Ns 96.078431\n"
                          "d 0.5\n");
    const Material& m = *block.material;
    EXPECT_EQ(m.getName(), "metal");
    // The block's "d 0.5" goes to getAlpha() alone: the colours read from Ka, Kd and Ks keep an
    // alpha of 1.
    expectColor(m.getAmbient(), {0.01f, 0.02f, 0.03f, 1}, "ambient");
    expectColor(m.getDiffuse(), {0.5f, 0.6f, 0.7f, 1}, "diffuse");
    expectColor(m.getSpecular(), {0.1f, 0.2f, 0.3f, 1}, "specular");
    expectColor(m.getEmission(), OPAQUE_BLACK, "emission");
    EXPECT_FLOAT_EQ(m.getShininess(), 96.078431f);
    EXPECT_FLOAT_EQ(m.getAlpha(), 0.5f);
    // A block that names no texture gives a plain Material; the cast tells the two kinds apart.
    EXPECT_EQ(dynamic_cast<const ImageMaterial*>(&m), nullptr);
    EXPECT_EQ(block.errors, "");
}

TEST(MaterialTest, ABlockStartsBlackAndOpaque) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty stream", ""},
        {"blank first line", "\nKd 1 1 1\n"},
        {"only other keywords", "Ns 10\n"},
    };
    // These defaults differ from the name-only constructor, which gives a 0.2 grey ambient and a
    // white diffuse. In the second case the blank line ends the block at once, so its Kd line is
    // not read and the diffuse stays black.
    for (const auto& c : cases) {
        const ReadBlock block("m", c.text);
        const Material& m = *block.material;
        expectColor(m.getAmbient(), OPAQUE_BLACK, c.what);
        expectColor(m.getDiffuse(), OPAQUE_BLACK, c.what);
        expectColor(m.getSpecular(), OPAQUE_BLACK, c.what);
        EXPECT_FLOAT_EQ(m.getAlpha(), 1) << c.what;
    }
}

TEST(MaterialTest, ABlankLineEndsTheBlockAndTheEndOfTheStreamTakesTheLastLine) {
    // A line of spaces counts as blank too. The block is not const because rest() goes on reading
    // its stream.
    ReadBlock first("first", "Kd 0.1 0.1 0.1\n   \nnewmtl second\nKd 0.9 0.9 0.9\n");
    expectColor(first.material->getDiffuse(), {0.1f, 0.1f, 0.1f, 1}, "first");
    // The reader consumes the blank line but nothing after it, so a caller's next getline finds
    // the following newmtl header.
    EXPECT_EQ(rest(first.in), "newmtl second\nKd 0.9 0.9 0.9\n");

    const ReadBlock last("last", "Ka 0 0 0\nKd 0.3 0.4 0.5");
    expectColor(last.material->getDiffuse(), {0.3f, 0.4f, 0.5f, 1}, "last line without newline");
}

TEST(MaterialTest, UnknownKeywordsAndBadValuesAreReportedAndSkipped) {
    // A bad line is dropped whole: "Kd 0.9 oops 0.9" does not even change red. A newmtl inside a
    // block is skipped like an unknown keyword and does not end it, so the Ks after it still
    // counts, and the surplus word "extra" is ignored silently.
    const ReadBlock block("m",
                          "# a comment\n"
                          "Kd 0.2 0.3 0.4\n"
                          "Kd 0.9 oops 0.9\n"
                          "Ka 0.5 0.5\n"
                          "Ks nan 0 0\n"
                          "d\n"
                          "illum 2\n"
                          "newmtl other\n"
                          "Ks 0.6 0.6 0.6 extra\n");
    const Material& m = *block.material;
    expectColor(m.getDiffuse(), {0.2f, 0.3f, 0.4f, 1}, "a bad line keeps the earlier value");
    expectColor(m.getAmbient(), OPAQUE_BLACK, "too few numbers");
    expectColor(m.getSpecular(), {0.6f, 0.6f, 0.6f, 1}, "a later line of the same kind");
    EXPECT_FLOAT_EQ(m.getAlpha(), 1);
    // The exact comparison fixes the order and number of messages: seven for nine lines, as the
    // first Kd and the last Ks are accepted.
    EXPECT_EQ(block.errors,
              "[OpenGL WARNING] skip keyword of .mtl file: #\n"
              "[OpenGL WARNING] skip bad values of .mtl keyword: Kd\n"
              "[OpenGL WARNING] skip bad values of .mtl keyword: Ka\n"
              "[OpenGL WARNING] skip bad values of .mtl keyword: Ks\n"
              "[OpenGL WARNING] skip bad values of .mtl keyword: d\n"
              "[OpenGL WARNING] skip keyword of .mtl file: illum\n"
              "[OpenGL WARNING] skip keyword of .mtl file: newmtl\n");
}

TEST_F(DrawTest, ReadsEveryBlockOfTheServersNaoMaterials) {
    // The folder and the path are simply joined, so QOR_SERVER_DATA_DIR has to end with a slash.
    const std::string file = std::string(QOR_SERVER_DATA_DIR) + "materials/nao.mtl";
    std::ifstream in(file);
    if (!in)
        GTEST_SKIP() << "the server's material file " << file << " is not installed (QOR_SERVER_DATA_DIR)";
    std::map<std::string, boost::shared_ptr<Material>> materials;
    int blocks = 0;
    std::string line;
    testing::internal::CaptureStderr();
    // This loop looks for headers only. createFromMtl takes the lines of the block from the same
    // stream, so the next getline here starts after that block.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string name;
        if (words >> keyword >> name && keyword == "newmtl") {
            materials[name] = Material::createFromMtl(name, in);
            ++blocks;
        }
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(blocks, 18);
    // A repeated name would overwrite its entry, so 18 blocks and 18 entries together show that
    // the names are distinct. The size is asserted because operator[] below would add an empty
    // pointer for an unknown name.
    ASSERT_EQ(materials.size(), 18u);
    expectColor(materials["naowhite"]->getDiffuse(), {0.8f, 0.8f, 0.8f, 1}, "naowhite");
    expectColor(materials["matLeft"]->getDiffuse(), {0, 0, 1, 1}, "matLeft");
    expectColor(materials["naoblack"]->getSpecular(), {0.5f, 0.5f, 0.5f, 1}, "naoblack");
    EXPECT_FLOAT_EQ(materials["matTeam"]->getShininess(), 96.078431f);
    EXPECT_EQ(dynamic_cast<const ImageMaterial*>(materials["matNum"].get()), nullptr);
    // Ni and illum are not kept: each block says so.
    EXPECT_NE(errors.find("[OpenGL WARNING] skip keyword of .mtl file: Ni\n"), std::string::npos);
    EXPECT_NE(errors.find("[OpenGL WARNING] skip keyword of .mtl file: illum\n"), std::string::npos);

    // The shirt numbers carry their images, found below the server's data folder.
    const auto* number = dynamic_cast<const ImageMaterial*>(materials["matNum7"].get());
    // The pointer is borrowed from the map's shared pointer, and a failed cast must stop the test
    // before it is dereferenced.
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getName(), "matNum7");
    // The image can be absent although the material file is there, so the texture is checked only
    // when its file exists.
    if (std::filesystem::exists(std::string(QOR_SERVER_DATA_DIR) + "textures/num7.png")) {
        EXPECT_NE(number->getTexture().getId(), 0u);
        // Only the error prefix is searched for, since the Ni and illum warnings are expected in
        // the same text.
        EXPECT_EQ(errors.find("[OpenGL Error]"), std::string::npos) << errors;
    }
}

TEST_F(DrawTest, BindSetsTheColoursUntexturedAndFilled) {
    // Three values per colour are enough, as the constructor takes no fourth from them.
    const float a[3] = {0.1f, 0.2f, 0.3f};
    const float d[3] = {0.4f, 0.5f, 0.6f};
    const float s[3] = {0.7f, 0.8f, 0.9f};
    const float e[3] = {0.01f, 0.02f, 0.03f};
    const Material m("m", a, d, s, e, 0, 1);
    // Both states are set to the opposite of what bind should leave; with OpenGL's defaults, a
    // bind that ignored them would pass.
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    m.bind();
    // glGetMaterialfv accepts one face at a time, so front and back are queried separately.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        expectColor(drawtest::materialColor(face, GL_AMBIENT), {0.1f, 0.2f, 0.3f, 1}, "ambient");
        expectColor(drawtest::materialColor(face, GL_DIFFUSE), {0.4f, 0.5f, 0.6f, 1}, "diffuse");
        expectColor(drawtest::materialColor(face, GL_SPECULAR), {0.7f, 0.8f, 0.9f, 1}, "specular");
        expectColor(drawtest::materialColor(face, GL_EMISSION), {0.01f, 0.02f, 0.03f, 1}, "emission");
    }
    expectColor(drawtest::currentColor(), {0.4f, 0.5f, 0.6f, 1}, "current colour");
    EXPECT_FALSE(drawtest::textureEnabled());
    EXPECT_EQ(drawtest::polygonMode(), (std::array<GLint, 2>{GL_FILL, GL_FILL}));
}

TEST_F(DrawTest, BindBlendSetsOnlyTheCurrentColour) {
    // Gives the material a known white diffuse, so that a bindBlend that touched it would show as
    // orange below.
    ColorTable::get(ColorTable::WHITE).bind();
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    ColorTable::get(ColorTable::ORANGE).bindBlend(0.25f);
    // The alpha is the argument 0.25, not the 1 of the orange entry.
    expectColor(drawtest::currentColor(), {1, 0.3f, 0, 0.25f}, "current colour");
    expectColor(drawtest::materialColor(GL_FRONT, GL_DIFFUSE), {1, 1, 1, 1}, "diffuse stays");
    EXPECT_FALSE(drawtest::textureEnabled());
    EXPECT_EQ(drawtest::polygonMode(), (std::array<GLint, 2>{GL_FILL, GL_FILL}));
}
